#include "export/animation_export.h"

#include "export/gif_encoder.h"
#include "export/webp_encoder.h"
#include "format/save_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <memory>

namespace tarvo {

namespace {

enum class Format { None, Gif, WebP };

Format formatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("gif"))
        return Format::Gif;
    if (suffix == QLatin1String("webp"))
        return Format::WebP;
    return Format::None;
}

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// The frame as the encoders take it: RGBX8888 of `size`, opaque (transparent
// parts over black).
QImage encodable(const QImage &drawn, QSize size)
{
    QImage frame = drawn.size() == size ? drawn
                                        : drawn.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (frame.hasAlphaChannel()) {
        QImage opaque(size, QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, frame);
        painter.end();
        frame = opaque;
    }
    return frame.convertToFormat(QImage::Format_RGBX8888);
}

// Gathers the frames for one format.
class Encoder {
public:
    virtual ~Encoder() = default;
    virtual bool add(const QImage &frame, int index) = 0;
    virtual bool finish(QByteArray &bytes) = 0;
    virtual QString error() const = 0;
};

class GifFrames : public Encoder {
public:
    GifFrames(QSize size, int fps) : m_gif(size), m_fps(fps) {}
    bool add(const QImage &frame, int i) override
    {
        // Hundredths of a second, each frame to where the next begins.
        return m_gif.addFrame(frame, frameStart(i + 1, m_fps, 100) - frameStart(i, m_fps, 100));
    }
    bool finish(QByteArray &bytes) override { return m_gif.finish(bytes); }
    QString error() const override { return m_gif.error(); }

private:
    GifEncoder m_gif;
    int m_fps;
};

class WebPFrames : public Encoder {
public:
    WebPFrames(QSize size, int fps, int count) : m_webp(size), m_fps(fps), m_count(count) {}
    bool add(const QImage &frame, int i) override { return m_webp.addFrame(frame, frameStart(i, m_fps, 1000)); }
    bool finish(QByteArray &bytes) override { return m_webp.finish(frameStart(m_count, m_fps, 1000), bytes); }
    QString error() const override { return m_webp.error(); }

private:
    WebPEncoder m_webp;
    int m_fps, m_count;
};

ExportResult failed(const QString &why)
{
    ExportResult result;
    result.error = why;
    return result;
}

} // namespace

int exportFrameCount(const ExportRequest &request)
{
    return int(std::lround(request.seconds * request.fps));
}

int frameStart(int i, int fps, int unit)
{
    // i * unit / fps to the nearest whole unit, in integers (halves round up).
    const qint64 twice = 2 * qint64(i) * unit + fps;
    return int(twice / (2 * qint64(fps)));
}

QString exportRequestProblem(const ExportRequest &request)
{
    const Format format = formatOf(request.path);
    if (format == Format::None) {
        return QStringLiteral("An animation can be saved as a GIF file (.gif) or a WebP file (.webp); "
                              "%1 is neither.")
            .arg(shown(request.path));
    }
    const QSize s = request.size;
    if (s.width() < 1 || s.height() < 1 || s.width() > kMaxExportSide || s.height() > kMaxExportSide) {
        return QStringLiteral("The animation must be between 1 x 1 and %1 x %1 pixels; it is %2 x %3.")
            .arg(kMaxExportSide)
            .arg(s.width())
            .arg(s.height());
    }
    if (request.fps < 1 || request.fps > kMaxExportFps)
        return QStringLiteral("The frame rate must be between 1 and %1 frames per second.").arg(kMaxExportFps);
    if (format == Format::Gif && request.fps > kMaxGifFps) {
        return QStringLiteral("A GIF file shows at most %1 frames per second: choose %1 or fewer, "
                              "or save as WebP.")
            .arg(kMaxGifFps);
    }
    if (!(request.seconds > 0 && request.seconds <= kMaxExportSeconds)) // NaN fails too
        return QStringLiteral("The length must be more than 0 and at most %1 seconds.").arg(kMaxExportSeconds);
    if (exportFrameCount(request) < 1)
        return QStringLiteral("The animation is shorter than one frame: make it longer or raise the frame rate.");
    return QString();
}

ExportResult exportAnimation(const ExportRequest &request, const FrameSource &frames,
                             const ExportProgress &progress)
{
    const QString problem = exportRequestProblem(request);
    if (!problem.isEmpty())
        return failed(problem);
    if (!frames)
        return failed(QStringLiteral("There is no animation to save."));

    // What makes the write fail before any frame is drawn, told at once.
    const auto notSaved = [&request](const QString &why) {
        return QStringLiteral("The animation was not saved to %1: %2.").arg(shown(request.path), why);
    };
    const QFileInfo target(request.path);
    if (!QFileInfo(target.absolutePath()).isDir())
        return failed(notSaved(QStringLiteral("the folder %1 does not exist").arg(shown(target.absolutePath()))));
    const QString refused = saveRefusal(request.path);
    if (!refused.isEmpty())
        return failed(notSaved(refused));

    const int count = exportFrameCount(request);
    std::unique_ptr<Encoder> encoder;
    if (formatOf(request.path) == Format::Gif)
        encoder = std::make_unique<GifFrames>(request.size, request.fps);
    else
        encoder = std::make_unique<WebPFrames>(request.size, request.fps, count);

    const auto notMade = [](const QString &why) {
        return QStringLiteral("The animation could not be made: %1. Nothing was saved.").arg(why);
    };
    for (int i = 0; i < count; ++i) {
        const QImage drawn = frames(i * 1000.0 / request.fps);
        if (drawn.isNull())
            return failed(notMade(QStringLiteral("frame %1 could not be drawn").arg(i + 1)));
        if (!encoder->add(encodable(drawn, request.size), i))
            return failed(notMade(encoder->error()));
        if (progress && !progress(i + 1, count)) {
            ExportResult result;
            result.cancelled = true;
            return result;
        }
    }
    QByteArray bytes;
    if (!encoder->finish(bytes))
        return failed(notMade(encoder->error()));
    QString why;
    if (!saveWholeFile(request.path, bytes, &why))
        return failed(notSaved(why));
    ExportResult result;
    result.ok = true;
    return result;
}

} // namespace tarvo
