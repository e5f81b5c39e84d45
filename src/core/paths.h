// Path and file name routines. The separator is a parameter, so the backslash
// paths of project files and settings made elsewhere work as well as ours.
// Positions are 1-based; 0 means nothing was found.
#pragma once

#include <QChar>
#include <QString>

namespace tarvo {

inline constexpr QChar kPathSeparator = QLatin1Char('/');

// The two joined with exactly one separator between them (skip-on-failure).
QString JoinPath(const QString &folder, const QString &name, QChar separator = kPathSeparator);

// True when path names a regular file that can be opened for reading; false
// for an empty path, a folder, a special file (a FIFO, a device: never opened,
// so nothing blocks), a missing or unreadable file (skip-on-failure).
bool FileExists(const QString &path);

// The part after the last separator; empty when the path ends with one
// (TrapErrors rule).
QString GetFileName(const QString &path, QChar separator = kPathSeparator);

// The part before the first dot (TrapErrors rule).
QString StripExtension(const QString &name);

// Position of the last occurrence of find in text at or before start (start 0:
// from the last position find can begin at), or 0. The position is a 16-bit
// number: a start or a text too long for it is a failure, which ends the
// routine with 0 while TrapErrors is off and passes to the caller while it is on.
int FindLast(qint64 start, const QString &text, const QString &find);

} // namespace tarvo
