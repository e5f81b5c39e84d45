#include "format/save_file.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo {

namespace {

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// A write past the file-size limit fails with EFBIG instead of ending the
// process, so that it can be reported like any other failed write.
void ignoreFileSizeSignal()
{
    static const bool ignored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

// The termination signals a save holds back, what was in place for each
// before the first holder came, and which of them arrived meanwhile.
constexpr int kHeldSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kHeldCount = int(sizeof kHeldSignals / sizeof kHeldSignals[0]);
struct sigaction heldPrevious[kHeldCount];
volatile std::sig_atomic_t heldArrived[kHeldCount];
std::mutex heldMutex;
int heldHolders = 0;

extern "C" void noteHeldSignal(int signal)
{
    for (int i = 0; i < kHeldCount; ++i)
        if (kHeldSignals[i] == signal)
            heldArrived[i] = 1;
}

// Follows symbolic links to the file they end at (which may not exist yet).
// False, with errno set, for a loop or an unreadable link.
bool resolveLinks(QByteArray &path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return false;
        target.truncate(int(n));
        path = target.startsWith('/') ? target : nativeFolderOf(path) + '/' + target;
    }
    errno = ELOOP;
    return false;
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool writeAll(int fd, const QByteArray &bytes, int &code)
{
    const char *p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            code = errno;
            return false;
        }
        if (n == 0) {
            code = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool readAll(int fd, QByteArray &out, int &code)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            code = errno;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buffer, int(n));
    }
}

// Where no temporary file can be made beside it (a folder the user may not
// write), an existing writable file is written in place: its old bytes are
// kept in memory and put back when any write fails.
bool writeInPlace(const QByteArray &target, const QByteArray &bytes, QString *error)
{
    const int fd = ::open(target.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return fail(error, systemError(errno));
    QByteArray old;
    int code = 0;
    bool ok = readAll(fd, old, code);
    if (!ok) {
        ::close(fd);
        return fail(error, systemError(code));
    }
    auto replace = [fd](const QByteArray &with, int &why) {
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
            why = errno;
            return false;
        }
        if (!writeAll(fd, with, why))
            return false;
        if (::fsync(fd) != 0) {
            why = errno;
            return false;
        }
        return true;
    };
    ok = replace(bytes, code);
    if (!ok) {
        int restoreCode = 0;
        replace(old, restoreCode); // the best that can be done; the failure is reported either way
    }
    if (::close(fd) != 0 && ok) {
        code = errno;
        ok = false;
    }
    return ok || fail(error, systemError(code));
}

// What a save refuses, for a target whose links are followed already; `old`
// and `exists` tell what is there.
QString refusalOf(const QByteArray &target, struct stat &old, bool &exists)
{
    exists = ::stat(target.constData(), &old) == 0;
    if (!exists)
        return errno == ENOENT ? QString() : systemError(errno);
    if (S_ISDIR(old.st_mode))
        return systemError(EISDIR);
    if (!S_ISREG(old.st_mode))
        return QStringLiteral("it is not a regular file");
    if ((old.st_mode & 0222) == 0)
        return QStringLiteral("the file is read-only");
    if (::access(target.constData(), W_OK) != 0)
        return systemError(errno);
    return QString();
}

} // namespace

TerminationHeld::TerminationHeld()
{
    const std::lock_guard<std::mutex> lock(heldMutex);
    if (heldHolders++ > 0)
        return;
    struct sigaction note = {};
    note.sa_handler = noteHeldSignal;
    sigemptyset(&note.sa_mask);
    note.sa_flags = SA_RESTART; // the save's system calls go on where they were
    for (int i = 0; i < kHeldCount; ++i) {
        heldArrived[i] = 0;
        ::sigaction(kHeldSignals[i], &note, &heldPrevious[i]);
    }
}

TerminationHeld::~TerminationHeld()
{
    bool arrived[kHeldCount] = {};
    {
        const std::lock_guard<std::mutex> lock(heldMutex);
        if (--heldHolders > 0)
            return;
        for (int i = 0; i < kHeldCount; ++i)
            ::sigaction(kHeldSignals[i], &heldPrevious[i], nullptr);
        for (int i = 0; i < kHeldCount; ++i) {
            arrived[i] = heldArrived[i] != 0;
            heldArrived[i] = 0;
        }
    }
    // Delivered now, to what was in place before.
    for (int i = 0; i < kHeldCount; ++i)
        if (arrived[i])
            ::raise(kHeldSignals[i]);
}

QString saveRefusal(const QString &path) { return saveRefusalAt(QFile::encodeName(path)); }

QString saveRefusalAt(const QByteArray &nativePath, QByteArray *resolved)
{
    QByteArray target = nativePath;
    if (!resolveLinks(target))
        return systemError(errno);
    if (resolved)
        *resolved = target;
    struct stat old;
    bool exists = false;
    return refusalOf(target, old, exists);
}

QByteArray nativeFolderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray temporaryNameBeside(const QByteArray &target)
{
    const QByteArray folder = nativeFolderOf(target);
    const int slash = target.lastIndexOf('/');
    QByteArray name = target.mid(slash + 1);
    const long longest = ::pathconf(folder.constData(), _PC_NAME_MAX);
    const int room = int((longest > 0 ? longest : 255) - 8); // "." before, ".XXXXXX" after
    if (name.size() > room)
        name.truncate(qMax(0, room));
    return folder + "/." + name + ".XXXXXX";
}

QString folderRefusal(const QString &folder)
{
    return folderRefusalAt(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder));
}

QString folderRefusalAt(const QByteArray &nativeFolder)
{
    const QByteArray path = nativeFolder.isEmpty() ? QByteArrayLiteral(".") : nativeFolder;
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return systemError(errno);
    if (!S_ISDIR(st.st_mode))
        return systemError(ENOTDIR);
    if ((st.st_mode & 0222) == 0)
        return QStringLiteral("the folder is read-only");
    if (::access(path.constData(), W_OK | X_OK) != 0)
        return systemError(errno);
    return QString();
}

bool isSpecialFile(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool saveWholeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    return saveWholeFileAt(QFile::encodeName(path), bytes, error);
}

namespace {

// What writeTemporary made of a target.
enum class TempOutcome { Written, OwnerNotKept, NotMade, Failed };

// Writes `bytes` into a new temporary file beside `target` (a name whose links
// are resolved as the caller wants), with the mode of the old file (`old`,
// when `exists`) or the one a new file gets, and flushes it to disk. Written:
// *temp names it. OwnerNotKept: it was written, but could not be given the
// old file's owner and group, and is removed again. NotMade: no temporary
// file could be made (*code says why). Failed: a write failed; nothing is left.
TempOutcome writeTemporary(const QByteArray &target, const QByteArray &bytes, const struct stat &old, bool exists,
                           QByteArray *temp, int *code)
{
    *temp = temporaryNameBeside(target);
    const int fd = ::mkostemp(temp->data(), O_CLOEXEC);
    if (fd < 0) {
        *code = errno;
        return TempOutcome::NotMade;
    }
    bool ok = writeAll(fd, bytes, *code);
    if (ok) {
        mode_t mode;
        if (exists) {
            mode = old.st_mode & 07777;
            if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid())
                && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
                ::close(fd);
                ::unlink(temp->constData());
                return TempOutcome::OwnerNotKept;
            }
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd, mode) != 0) {
            *code = errno;
            ok = false;
        }
    }
    if (ok && ::fsync(fd) != 0) {
        *code = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        *code = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp->constData());
        return TempOutcome::Failed;
    }
    return TempOutcome::Written;
}

} // namespace

bool saveWholeFileAt(const QByteArray &nativePath, const QByteArray &bytes, QString *error)
{
    ignoreFileSizeSignal();
    const TerminationHeld held; // no temporary or half-written file is left behind
    if (nativePath.isEmpty())
        return fail(error, QStringLiteral("no file name"));
    QByteArray target = nativePath;
    if (!resolveLinks(target))
        return fail(error, systemError(errno));

    struct stat old;
    bool exists = false;
    const QString refused = refusalOf(target, old, exists);
    if (!refused.isEmpty())
        return fail(error, refused);

    // The temporary file lies beside the target, so that the rename replaces
    // it in one step on the same file system. Where none can be made there (a
    // folder the user may not write), or the new file could not keep the old
    // one's owner and group (a file of another user that this user may
    // write), an existing file is written in place instead.
    QByteArray temp;
    int code = 0;
    switch (writeTemporary(target, bytes, old, exists, &temp, &code)) {
    case TempOutcome::Written:
        break;
    case TempOutcome::OwnerNotKept:
        return writeInPlace(target, bytes, error);
    case TempOutcome::NotMade:
        if (exists && (code == EACCES || code == EPERM))
            return writeInPlace(target, bytes, error);
        return fail(error, systemError(code));
    case TempOutcome::Failed:
        return fail(error, systemError(code));
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        code = errno;
        ::unlink(temp.constData());
        return fail(error, systemError(code));
    }
    return true;
}

bool saveWholeFilesAt(const std::vector<WholeFile> &files, QString *error, QByteArray *failedPath)
{
    ignoreFileSizeSignal();
    const TerminationHeld held; // the group is put in place whole, or left as it was
    struct Step {
        QByteArray target, temp;
        bool existed = false;
        bool swapped = false; // the old file now lies under the temporary name
        bool placed = false;
    };
    std::vector<Step> steps;
    steps.reserve(files.size());
    auto removeTemporaries = [&steps] {
        for (const Step &step : steps)
            if (!step.temp.isEmpty() && !step.placed)
                ::unlink(step.temp.constData());
    };
    auto refuse = [&](const QByteArray &path, const QString &why) {
        removeTemporaries();
        if (failedPath)
            *failedPath = path;
        return fail(error, why);
    };
    for (const WholeFile &file : files) {
        if (file.nativePath.isEmpty())
            return refuse(file.nativePath, QStringLiteral("no file name"));
        Step step;
        step.target = file.nativePath;
        struct stat old;
        // The name itself, not where a link there points.
        step.existed = ::lstat(step.target.constData(), &old) == 0;
        if (step.existed && S_ISDIR(old.st_mode))
            return refuse(step.target, systemError(EISDIR));
        if (step.existed && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
            return refuse(step.target, QStringLiteral("it is not a regular file"));
        if (step.existed && S_ISREG(old.st_mode) && (old.st_mode & 0222) == 0)
            return refuse(step.target, QStringLiteral("the file is read-only"));
        const bool keepMode = step.existed && S_ISREG(old.st_mode);
        int code = 0;
        const TempOutcome outcome = writeTemporary(step.target, file.bytes, old, keepMode, &step.temp, &code);
        if (outcome == TempOutcome::OwnerNotKept) {
            // Written again as a file of this user, with the old mode.
            old.st_uid = ::geteuid();
            old.st_gid = ::getegid();
            if (writeTemporary(step.target, file.bytes, old, keepMode, &step.temp, &code) == TempOutcome::Written)
                code = 0;
            else if (code == 0)
                code = EPERM;
        } else if (outcome == TempOutcome::Written) {
            code = 0;
        }
        if (code != 0) {
            step.temp.clear();
            steps.push_back(step);
            return refuse(file.nativePath, systemError(code));
        }
        steps.push_back(step);
    }
    // Every file is written: now each takes its name. An old file is swapped
    // with its replacement where the system can, so that it can be put back.
    for (size_t i = 0; i < steps.size(); ++i) {
        Step &step = steps[i];
        int done = -1;
        if (step.existed) {
            done = ::renameat2(AT_FDCWD, step.temp.constData(), AT_FDCWD, step.target.constData(), RENAME_EXCHANGE);
            step.swapped = done == 0;
        }
        if (done != 0)
            done = ::rename(step.temp.constData(), step.target.constData());
        if (done != 0) {
            const int code = errno;
            // Back as it was: the old files in their places, the new ones gone.
            for (size_t j = 0; j < i; ++j) {
                Step &back = steps[j];
                if (back.swapped)
                    ::renameat2(AT_FDCWD, back.temp.constData(), AT_FDCWD, back.target.constData(), RENAME_EXCHANGE);
                else if (!back.existed)
                    ::unlink(back.target.constData());
                back.placed = false;
            }
            return refuse(step.target, systemError(code));
        }
        step.placed = !step.swapped;
    }
    // The old files that were kept for going back are no longer needed.
    for (const Step &step : steps)
        if (step.swapped)
            ::unlink(step.temp.constData());
    return true;
}

} // namespace tarvo
