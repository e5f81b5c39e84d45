// Writing a whole file safely, the one way every writer of the program saves:
// the bytes go to a temporary file beside the target, which replaces the
// target only when every byte was written and flushed to disk; on any failure
// the old file stays exactly as it was and no temporary file is left behind.
//
// Only a regular file is ever replaced. A symbolic link is followed: the file
// it points to is replaced and the link stays. A FIFO, a device or a folder is
// refused, and so is a file with no write permission bit (even for the
// superuser). The replacement keeps the old file's owner, group and mode.
// Where no temporary file can be made beside the target, or the new file could
// not keep the old one's owner, an existing writable file is written in place,
// its old bytes put back if any write fails.
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo {

// True when `path` now holds exactly `bytes`. False, with the reason in
// *error (when given, a sentence fragment such as "No space left on device"),
// when it could not be written.
bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The same for a name given as the system's own bytes (which need not be
// UTF-8), so that a name read from the command line names that very file.
bool saveWholeFileAt(const QByteArray &nativePath, const QByteArray &bytes, QString *error = nullptr);

// Why saveWholeFile would refuse the existing file at `path` (links followed)
// before writing anything: empty when it would go ahead, or when nothing is there yet.
QString saveRefusal(const QString &path);

// Why no file could be saved in `folder` (links followed): empty when it is a
// folder with a write permission bit that this user may write into; else
// "No such file or directory", "Not a directory", "the folder is read-only"
// (no write bit, even for the superuser) or the system's reason.
QString folderRefusal(const QString &folder);

// True when `path` exists and is not a regular file once symbolic links are
// followed (a FIFO, a device, a folder): reading it could block or never end.
bool isSpecialFile(const QString &path);

} // namespace tarvo
