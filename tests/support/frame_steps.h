// How much an animation changes from frame to frame, on the pictures a
// decoder of its own gives back: the export's tests and benchmarks judge a
// loop's seam by it (the step from the last frame to the first against the
// largest step inside).
#pragma once

#include <QImage>
#include <QList>
#include <QProcess>
#include <QString>

namespace tarvo::testsupport {

// Every frame of an animated file, as ffmpeg decodes it (one picture per
// frame of the file); empty when ffmpeg cannot read it.
inline QList<QImage> framesByFfmpeg(const QString &path, QSize size)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-fps_mode", "passthrough", "-f", "rawvideo",
                                        "-pix_fmt", "rgb24", "-"});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return {};
    const QByteArray raw = p.readAllStandardOutput();
    const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 3;
    QList<QImage> frames;
    for (qsizetype at = 0; at + frameBytes <= raw.size(); at += frameBytes) {
        frames << QImage(reinterpret_cast<const uchar *>(raw.constData() + at), size.width(), size.height(),
                         size.width() * 3, QImage::Format_RGB888)
                      .convertToFormat(QImage::Format_RGB32);
    }
    return frames;
}

// How much one picture changes into the next: the pixels that differ by more
// than a palette's or a lossy coder's noise.
inline int change(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            n += qAbs(qRed(p[x]) - qRed(q[x])) > 40 || qAbs(qGreen(p[x]) - qGreen(q[x])) > 40
                || qAbs(qBlue(p[x]) - qBlue(q[x])) > 40;
    }
    return n;
}

// The largest change between neighbouring frames, and from the last to the first.
struct Steps {
    int largest = 0;
    int wrap = 0;
};
inline Steps stepsOf(const QList<QImage> &frames)
{
    Steps s;
    for (int i = 1; i < frames.size(); ++i)
        s.largest = qMax(s.largest, change(frames[i - 1], frames[i]));
    if (!frames.isEmpty())
        s.wrap = change(frames.last(), frames.first());
    return s;
}

// The steps of an animated file as ffmpeg decodes it, frame by frame as they
// come (only the first and the last picture are kept, so a long file costs
// little memory), and how many frames it has; frames -1 when ffmpeg cannot
// read it.
struct FileSteps {
    int frames = -1;
    Steps steps;
};
inline FileSteps stepsByFfmpeg(const QString &path, QSize size)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-fps_mode", "passthrough", "-f", "rawvideo",
                                        "-pix_fmt", "rgb24", "-"});
    FileSteps out;
    if (!p.waitForStarted(60000))
        return out;
    const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 3;
    QByteArray pending;
    QImage first, previous;
    int frames = 0;
    auto take = [&] {
        while (pending.size() >= frameBytes) {
            const QImage frame = QImage(reinterpret_cast<const uchar *>(pending.constData()), size.width(),
                                        size.height(), size.width() * 3, QImage::Format_RGB888)
                                     .convertToFormat(QImage::Format_RGB32);
            pending.remove(0, frameBytes);
            if (first.isNull())
                first = frame;
            else
                out.steps.largest = qMax(out.steps.largest, change(previous, frame));
            previous = frame;
            ++frames;
        }
    };
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(1000);
        pending += p.readAllStandardOutput();
        take();
    }
    pending += p.readAllStandardOutput();
    take();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return out;
    if (!first.isNull())
        out.steps.wrap = change(previous, first);
    out.frames = frames;
    return out;
}

} // namespace tarvo::testsupport
