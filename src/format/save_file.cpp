#include "format/save_file.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

QByteArray folderOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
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
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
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

QString saveRefusal(const QString &path)
{
    QByteArray target = QFile::encodeName(path);
    if (!resolveLinks(target))
        return systemError(errno);
    struct stat old;
    bool exists = false;
    return refusalOf(target, old, exists);
}

QString folderRefusal(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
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

bool saveWholeFileAt(const QByteArray &nativePath, const QByteArray &bytes, QString *error)
{
    ignoreFileSizeSignal();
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
    // it in one step on the same file system.
    const int slash = target.lastIndexOf('/');
    QByteArray temp = folderOf(target) + "/." + target.mid(slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (exists && (code == EACCES || code == EPERM))
            return writeInPlace(target, bytes, error);
        return fail(error, systemError(code));
    }
    int code = 0;
    bool ok = writeAll(fd, bytes, code);
    if (ok) {
        mode_t mode;
        if (exists) {
            mode = old.st_mode & 07777;
            // Keep the owner and group; where the new file cannot be given to
            // them (a file of another user that this user may write), the file
            // is written in place instead.
            if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid())
                && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
                ::close(fd);
                ::unlink(temp.constData());
                return writeInPlace(target, bytes, error);
            }
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (ok && ::fchmod(fd, mode) != 0) {
            code = errno;
            ok = false;
        }
    }
    if (ok && ::fsync(fd) != 0) {
        code = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        code = errno;
        ok = false;
    }
    if (ok && ::rename(temp.constData(), target.constData()) != 0) {
        code = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.constData());
        return fail(error, systemError(code));
    }
    return true;
}

} // namespace tarvo
