// Where the encoders write: a byte sink. The export's own sink is the output
// file, a temporary file beside the target that is written piece by piece as
// the frames are encoded and renamed over the target only when the animation
// is complete; a failure, a cancel or the end of the object removes it, so the
// target is either the whole new file or what it was before. Ctrl-C, SIGTERM
// or SIGHUP while a temporary file is open remove it before the process ends.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace tarvo {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // False, with error() saying why, when the bytes could not be written.
    virtual bool write(const void *data, qint64 size) = 0;
    // Moves to an absolute position of the file (to rewrite a header).
    virtual bool seek(qint64 position) = 0;
    virtual qint64 position() const = 0;
    // The largest position written so far: the file's size.
    virtual qint64 size() const = 0;
    virtual QString error() const = 0;
    // Puts what was written into the file itself.
    virtual bool flush() { return true; }
    // A name the bytes written and flushed can be read back through (a writer
    // that moves its index to the front reads the file again); empty when none.
    virtual QByteArray readBackName() const { return QByteArray(); }
};

// Counts the bytes and keeps none: what an encoder would write.
class CountingSink : public ByteSink {
public:
    bool write(const void *, qint64 size) override;
    bool seek(qint64 position) override;
    qint64 position() const override { return m_position; }
    qint64 size() const override { return m_size; }
    QString error() const override { return QString(); }

private:
    qint64 m_position = 0, m_size = 0;
};

// Keeps the bytes in memory.
class MemorySink : public ByteSink {
public:
    bool write(const void *data, qint64 size) override;
    bool seek(qint64 position) override;
    qint64 position() const override { return m_position; }
    qint64 size() const override { return m_bytes.size(); }
    QString error() const override { return QString(); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

class OutputFile : public ByteSink {
public:
    OutputFile() = default;
    ~OutputFile() override; // removes the temporary file unless committed
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Makes the temporary file beside `target` (the system's bytes of its
    // name; symbolic links are followed to the file they name). Refuses, with
    // the reason in error(), what a save refuses: a folder, a FIFO or device,
    // a read-only file, a folder that cannot be written.
    bool open(const QByteArray &target);
    bool isOpen() const { return m_fd >= 0; }

    bool write(const void *data, qint64 size) override;
    bool seek(qint64 position) override;
    qint64 position() const override { return m_position; }
    qint64 size() const override { return m_size; }
    QString error() const override { return m_error; }
    bool flush() override;
    QByteArray readBackName() const override { return m_temp; }

    // Bytes free on the file system of the temporary file; -1 when unknown.
    qint64 freeSpace() const;

    // Writes what is left, flushes it to disk, gives it the old file's owner,
    // group and mode (a new file the usual mode) and puts it in the target's
    // place. False, with the temporary file removed, when any step fails.
    bool commit();
    // Removes the temporary file; the target stays as it was.
    void abandon();

    QByteArray temporaryName() const { return m_temp; }

private:
    bool flushBuffer();
    bool fail(int code);

    int m_fd = -1;
    QByteArray m_target, m_temp;
    bool m_exists = false;
    unsigned m_oldUid = 0, m_oldGid = 0, m_oldMode = 0;
    std::vector<char> m_buffer;
    qint64 m_bufferStart = 0; // the file position of m_buffer's first byte
    qint64 m_position = 0, m_size = 0;
    int m_slot = -1; // the entry in the list of files removed on a signal
    QString m_error;
};

} // namespace tarvo
