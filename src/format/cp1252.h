// Windows-1252, the character set of project files on every platform.
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo::cp1252 {

// Decodes bytes. The five bytes the code page leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same number, so every
// byte survives a round trip.
QString decode(const char *data, int size);
inline QString decode(const QByteArray &bytes) { return decode(bytes.constData(), int(bytes.size())); }

// Encodes text. Returns false, and the position of the first character that
// the code page cannot hold in *badIndex, when there is one.
bool encode(const QString &text, QByteArray &out, int *badIndex = nullptr);

// Encodes text into a buffer of `capacity` bytes. Returns the byte count; -1
// when a character cannot be encoded (its position in *badIndex), -2 when the
// text needs more than `capacity` bytes.
int encodeInto(QStringView text, char *buffer, int capacity, int *badIndex = nullptr);

} // namespace tarvo::cp1252
