/*
 * Converts between Windows code page 1252 bytes and QString, one byte per UTF-16 unit: decode
 * reads the bytes as Latin-1 and patches 0x80..0x9F from kHigh, and encoding maps each character
 * back through byteFor.
 */
#include "format/cp1252.h"

#include "core/text_scan.h"

namespace tarvo::cp1252 {

namespace {
// Characters of the bytes 0x80..0x9F; 0 where the code page assigns nothing
// (those bytes decode to the control character of the same number).
const char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

int byteFor(char16_t c)
{
    // Unassigned bytes decode to their own control character, so those controls map back to them;
    // an assigned one such as U+0080 gives -1, since byte 0x80 decodes to U+20AC.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    if (c >= 0x80 && c <= 0x9F)
        return kHigh[c - 0x80] == 0 ? int(c) : -1;
    // For example, U+20AC is found at index 0 and gives 0x80.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}
} // namespace

QString decode(const char *data, int size)
{
    // Latin-1 agrees with the code page everywhere but 0x80..0x9F.
    QString out = QString::fromLatin1(data, size);
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    if (textscan::isAscii(data, size))
        return out;
    // Taken only at the first replacement, so a string needing none is never detached.
    QChar *d = nullptr;
    for (int i = 0; i < size; ++i) {
        const unsigned char b = bytes[i];
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0) {
            if (!d)
                d = out.data();
            d[i] = QChar(kHigh[b - 0x80]);
        }
    }
    return out;
}

int encodeInto(QStringView text, char *buffer, int capacity, int *badIndex)
{
    // Each character takes exactly one byte, so -2 means the buffer is too small; after -1 the
    // buffer holds the bytes before badIndex.
    if (text.size() > capacity)
        return -2;
    if (textscan::isAscii(text.utf16(), text.size())) {
        textscan::narrowAscii(text.utf16(), text.size(), buffer);
        return int(text.size());
    }
    const QChar *s = text.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            buffer[i] = char(c);
            continue;
        }
        const int b = byteFor(c);
        if (b < 0) {
            if (badIndex)
                *badIndex = int(i);
            return -1;
        }
        buffer[i] = char(b);
    }
    return int(text.size());
}

bool encode(const QString &text, QByteArray &out, int *badIndex)
{
    out.resize(text.size());
    // On failure out is emptied, not left half-filled.
    if (encodeInto(text, out.data(), int(text.size()), badIndex) < 0) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace tarvo::cp1252
