/*
 * Implements the byte sinks. The counting sink tracks a position and the largest position reached
 * without keeping bytes, and the memory sink grows a QByteArray. The output file opens a temporary
 * file beside the resolved target and gathers writes in a buffer of up to 256 KiB, which it writes
 * with pwrite at the buffer's own file position; a seek only moves the position, and the next
 * write flushes the buffer if it does not continue it. commit sets the owner and mode, syncs,
 * closes and renames the file, while abandon or a failed commit unlinks it. While a temporary file
 * is open, its name sits in a fixed slot table that a handler for SIGINT, SIGTERM or SIGHUP
 * unlinks before passing the signal on.
 */
#include "export/output_file.h"

#include "format/save_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tarvo {

namespace {

// 262144 bytes; write flushes the buffer once it holds at least this many.
constexpr size_t kBufferBytes = size_t(1) << 18;

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The temporary files open now, removed by a terminating signal. Fixed slots
// of plain bytes, so that the signal handler only reads memory and unlinks.
constexpr int kSlots = 16;
char g_names[kSlots][PATH_MAX];
volatile sig_atomic_t g_used[kSlots];

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction g_previous[sizeof kCleanedSignals / sizeof kCleanedSignals[0]];

// The handler unlinks every listed name and then hands the signal to the action that was installed
// before it.
void removeOnSignal(int signal)
{
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[i]) {
            ::unlink(g_names[i]);
            g_used[i] = 0;
        }
    }
    // Then whatever was to happen before: the handler that was there, or the
    // default end of the process with this signal.
    for (size_t i = 0; i < sizeof kCleanedSignals / sizeof kCleanedSignals[0]; ++i) {
        if (kCleanedSignals[i] != signal)
            continue;
        const struct sigaction &before = g_previous[i];
        // A plain handler is called directly. Otherwise the old action is restored and the signal
        // raised again; it stays pending while this handler runs with it blocked, and it arrives
        // under the restored action once the handler returns.
        if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
            before.sa_handler(signal);
            return;
        }
        ::sigaction(signal, &before, nullptr);
        ::raise(signal);
        return;
    }
}

void installSignalCleanup()
{
    // A function-local static, so the handlers are installed only once per process however many
    // files are opened.
    static const bool installed = [] {
        // A write past the file-size limit fails with EFBIG ("File too large")
        // instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        for (size_t i = 0; i < sizeof kCleanedSignals / sizeof kCleanedSignals[0]; ++i) {
            struct sigaction now;
            std::memset(&now, 0, sizeof now);
            if (::sigaction(kCleanedSignals[i], nullptr, &g_previous[i]) != 0)
                continue;
            if (!(g_previous[i].sa_flags & SA_SIGINFO) && g_previous[i].sa_handler == SIG_IGN)
                continue; // an ignored signal stays ignored (nohup)
            now.sa_handler = removeOnSignal;
            sigemptyset(&now.sa_mask);
            // Each handler blocks all three signals, so a second signal cannot interrupt one
            // handler partway through its unlinks.
            for (int other : kCleanedSignals)
                sigaddset(&now.sa_mask, other);
            ::sigaction(kCleanedSignals[i], &now, nullptr);
        }
        return true;
    }();
    (void)installed;
}

// Returns -1 when the name does not fit or all 16 slots are taken; the file still works but is not
// removed on a signal.
int takeSlot(const QByteArray &name)
{
    if (name.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (!g_used[i]) {
            // Copies the terminating NUL as well, so the handler gets a complete C string.
            std::memcpy(g_names[i], name.constData(), size_t(name.size()) + 1);
            // The flag is set only after the name is copied, so the handler never sees a partly
            // written name.
            g_used[i] = 1;
            return i;
        }
    }
    return -1;
}

// Resets the caller's index, so a later call, such as abandon after commit, frees nothing twice.
void freeSlot(int &slot)
{
    if (slot >= 0)
        g_used[slot] = 0;
    slot = -1;
}

} // namespace

bool CountingSink::write(const void *, qint64 size)
{
    // Seeking to 10 and writing 4 bytes gives position 14 and size 14.
    m_position += size;
    m_size = std::max(m_size, m_position);
    return true;
}

bool CountingSink::seek(qint64 position)
{
    m_position = position;
    return position >= 0;
}

bool MemorySink::write(const void *data, qint64 size)
{
    // A negative size fails, and a size of zero succeeds without change.
    if (size <= 0)
        return size == 0;
    const qint64 end = m_position + size;
    // For example, with 10 bytes held, seek(4) followed by a 3-byte write overwrites bytes 4 to 6
    // without resizing.
    if (end > m_bytes.size())
        m_bytes.resize(end);
    std::memcpy(m_bytes.data() + m_position, data, size_t(size));
    m_position = end;
    return true;
}

bool MemorySink::seek(qint64 position)
{
    if (position < 0)
        return false;
    m_position = position;
    return true;
}

OutputFile::~OutputFile() { abandon(); }

bool OutputFile::fail(int code)
{
    // Keeps the first error only, so a later failure does not hide its cause.
    if (m_error.isEmpty())
        m_error = systemError(code);
    return false;
}

bool OutputFile::open(const QByteArray &target)
{
    abandon();
    m_error.clear();
    if (target.isEmpty()) {
        m_error = QStringLiteral("no file name");
        return false;
    }
    QByteArray resolved;
    // A non-empty reason refuses the save; `resolved` receives the path to write.
    const QString refused = saveRefusalAt(target, &resolved);
    if (!refused.isEmpty()) {
        m_error = refused;
        return false;
    }
    struct stat old;
    // The old owner and mode are remembered for commit.
    m_exists = ::stat(resolved.constData(), &old) == 0;
    if (m_exists) {
        m_oldUid = old.st_uid;
        m_oldGid = old.st_gid;
        m_oldMode = old.st_mode & 07777;
    }
    installSignalCleanup();
    // Beside the target, so that the rename replaces it in one step on the
    // same file system.
    QByteArray temp = temporaryNameBeside(resolved);
    // Blocked while the name is taken, so that a signal in between finds it listed.
    sigset_t block, before;
    sigemptyset(&block);
    for (int s : kCleanedSignals)
        sigaddset(&block, s);
    ::sigprocmask(SIG_BLOCK, &block, &before);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    // errno is saved before sigprocmask can change it.
    const int code = errno;
    if (fd >= 0)
        m_slot = takeSlot(temp);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0)
        return fail(code);
    m_fd = fd;
    m_target = resolved;
    m_temp = temp;
    m_position = m_size = m_bufferStart = 0;
    m_buffer.clear();
    m_buffer.reserve(kBufferBytes);
    return true;
}

bool OutputFile::flushBuffer()
{
    const char *p = m_buffer.data();
    size_t left = m_buffer.size();
    qint64 at = m_bufferStart;
    while (left > 0) {
        // A short write is resumed after the bytes already written, an EINTR is retried, and a
        // zero-byte result is reported as ENOSPC.
        const ssize_t n = ::pwrite(m_fd, p, left, off_t(at));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(ENOSPC);
        p += n;
        left -= size_t(n);
        at += n;
    }
    m_buffer.clear();
    m_bufferStart = at;
    return true;
}

bool OutputFile::write(const void *data, qint64 size)
{
    if (m_fd < 0)
        return fail(EBADF);
    // Once an error is recorded, every later write fails.
    if (!m_error.isEmpty())
        return false;
    // For example, with 100 bytes buffered from 0, seek(8) and then a 4-byte write flush bytes 0
    // to 99 and start a new buffer at 8.
    if (m_position != m_bufferStart + qint64(m_buffer.size())) {
        if (!flushBuffer())
            return false;
        m_bufferStart = m_position;
    }
    if (size <= 0)
        return size == 0;
    const char *bytes = static_cast<const char *>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
    m_position += size;
    m_size = std::max(m_size, m_position);
    return m_buffer.size() < kBufferBytes || flushBuffer();
}

// The file itself is untouched here; write decides whether the buffer must be flushed.
bool OutputFile::seek(qint64 position)
{
    if (m_fd < 0 || position < 0)
        return fail(EINVAL);
    m_position = position;
    return true;
}

bool OutputFile::flush()
{
    if (m_fd < 0)
        return fail(EBADF);
    return m_error.isEmpty() && flushBuffer();
}

qint64 OutputFile::freeSpace() const
{
    struct statvfs fs;
    if (m_fd < 0 || ::fstatvfs(m_fd, &fs) != 0)
        return -1;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize.
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

bool OutputFile::commit()
{
    if (m_fd < 0)
        return fail(EBADF);
    bool ok = m_error.isEmpty() && flushBuffer();
    if (ok) {
        mode_t mode;
        if (m_exists) {
            mode = mode_t(m_oldMode);
            // chown is tried only when the old owner differs from the effective ids, and a failure
            // fails the commit.
            if ((m_oldUid != ::geteuid() || m_oldGid != ::getegid()) && ::fchown(m_fd, m_oldUid, m_oldGid) != 0)
                ok = fail(errno);
        } else {
            // The umask can only be read by setting it, so it is restored at once; a mask of 022
            // gives mode 0644.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (ok && ::fchmod(m_fd, mode) != 0)
            ok = fail(errno);
    }
    // The data reaches the disk before the rename makes it the target.
    if (ok && ::fsync(m_fd) != 0)
        ok = fail(errno);
    // The descriptor is closed in every case, but a close error is reported only when nothing
    // failed earlier.
    if (::close(m_fd) != 0 && ok)
        ok = fail(errno);
    m_fd = -1;
    if (ok && ::rename(m_temp.constData(), m_target.constData()) != 0)
        ok = fail(errno);
    if (!ok) {
        ::unlink(m_temp.constData());
    }
    freeSlot(m_slot);
    m_temp.clear();
    return ok;
}

// Resets every field it frees, so the destructor calling it after commit or abandon does nothing
// more.
void OutputFile::abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.isEmpty()) {
        ::unlink(m_temp.constData());
        m_temp.clear();
    }
    freeSlot(m_slot);
    m_buffer.clear();
}

} // namespace tarvo
