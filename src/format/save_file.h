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

#include <vector>

namespace tarvo {

// True when `path` now holds exactly `bytes`. False, with the reason in
// *error (when given, a sentence fragment such as "No space left on device"),
// when it could not be written.
bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// The same for a name given as the system's own bytes (which need not be
// UTF-8), so that a name read from the command line names that very file.
bool saveWholeFileAt(const QByteArray &nativePath, const QByteArray &bytes, QString *error = nullptr);

// A file of a group that is saved whole or not at all (see saveWholeFilesAt).
struct WholeFile {
    QByteArray nativePath; // the system's bytes of its name
    QByteArray bytes;
};

// Saves every file of `files` or none of them. Each one's bytes go to a
// temporary file beside it; only when all are written and flushed are they put
// in place, one after the other, and should one of those steps fail the files
// already put in place get their old contents back (or are removed again when
// they are new). A name is replaced itself, never followed: a symbolic link
// there is replaced by the file, and what it pointed to is not touched; the
// caller refuses links beforehand where one would be a surprise. A replaced
// file keeps its mode, and its owner and group where the system allows. False,
// with the reason in *error and the name it concerns in *failedPath (when
// given), when nothing was changed.
bool saveWholeFilesAt(const std::vector<WholeFile> &files, QString *error = nullptr,
                      QByteArray *failedPath = nullptr);

// The name of a temporary file beside `target` for mkstemp ("XXXXXX" at its
// end): a hidden name made of the target's own, shortened where needed so
// that it is never longer than the longest name the folder takes, so any name
// the file system takes can be saved through it.
QByteArray temporaryNameBeside(const QByteArray &target);

// While one of these lives, SIGINT, SIGTERM and SIGHUP are held back: one
// that arrives is noted, and delivered as it came (to the handler or the
// default action that was in place) when the last holder ends. A writer holds
// them from making its temporary file until the file is renamed into place or
// removed, so Ctrl-C or a termination request never leaves a temporary or
// half-written file behind; the program still ends, with the file whole.
// Any thread may hold them; holders may nest.
class TerminationHeld {
public:
    TerminationHeld();
    ~TerminationHeld();
    TerminationHeld(const TerminationHeld &) = delete;
    TerminationHeld &operator=(const TerminationHeld &) = delete;
};

// Why saveWholeFile would refuse the existing file at `path` (links followed)
// before writing anything: empty when it would go ahead, or when nothing is there yet.
QString saveRefusal(const QString &path);

// The same for a name given as the system's own bytes; *resolved (when given)
// receives the file the links end at, which is the file a save replaces.
QString saveRefusalAt(const QByteArray &nativePath, QByteArray *resolved = nullptr);

// Why no file could be saved in `folder` (links followed): empty when it is a
// folder with a write permission bit that this user may write into; else
// "No such file or directory", "Not a directory", "the folder is read-only"
// (no write bit, even for the superuser) or the system's reason.
QString folderRefusal(const QString &folder);
QString folderRefusalAt(const QByteArray &nativeFolder);

// The folder part of a name given as the system's bytes: "." when it has
// none, "/" for a name right under the root.
QByteArray nativeFolderOf(const QByteArray &nativePath);

// True when `path` exists and is not a regular file once symbolic links are
// followed (a FIFO, a device, a folder): reading it could block or never end.
bool isSpecialFile(const QString &path);

} // namespace tarvo
