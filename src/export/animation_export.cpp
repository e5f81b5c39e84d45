#include "export/animation_export.h"

#include "export/export_reasons.h"
#include "export/gif_encoder.h"
#include "export/output_file.h"
#include "export/palette.h"
#include "export/video_encoder.h"
#include "export/webp_encoder.h"
#include "format/save_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>

#include <cmath>
#include <map>
#include <memory>
#include <new>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tarvo {

namespace {

// The frame as an encoder takes it: `format` (RGB32 or RGBX8888) of `size`,
// opaque. A frame with transparent pixels is drawn over black first; an opaque
// one (the effects paint their background everywhere) is taken as it is when
// the encoder reads RGB32, reordered otherwise. Given the only reference to
// the drawn picture, nothing is copied. A format with alpha (ARGB32 or
// RGBA8888, a transparent export's) takes the frame's alpha as it is.
QImage encodable(QImage drawn, QSize size, QImage::Format format)
{
    QImage frame = drawn.size() == size ? std::move(drawn)
                                        : drawn.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (frame.isNull())
        return frame;
    if (format == QImage::Format_ARGB32 || format == QImage::Format_RGBA8888)
        return std::move(frame).convertToFormat(format);
    if (frame.hasAlphaChannel()) {
        bool opaque = false;
        if (frame.format() == QImage::Format_ARGB32_Premultiplied || frame.format() == QImage::Format_ARGB32) {
            opaque = true;
            const int w = frame.width(), h = frame.height();
            for (int y = 0; y < h && opaque; ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    if (qAlpha(line[x]) != 255) {
                        opaque = false;
                        break;
                    }
                }
            }
            // Alpha 255 everywhere: the same bytes read as RGB32 (in place,
            // when the encoder takes RGB32), or converted straight from the
            // drawn picture (which its maker may share, so that reinterpreting
            // it in place would copy it first).
            if (opaque && format == QImage::Format_RGB32) {
                frame.reinterpretAsFormat(QImage::Format_RGB32);
                return frame;
            }
            if (opaque)
                return QImage(frame.constBits(), w, h, frame.bytesPerLine(), QImage::Format_RGB32)
                    .convertToFormat(format);
        }
        if (!opaque) {
            QImage black(size, QImage::Format_RGB32);
            if (black.isNull())
                return black;
            black.fill(Qt::black);
            QPainter painter(&black);
            painter.drawImage(0, 0, frame);
            painter.end();
            frame = black;
        }
    }
    return std::move(frame).convertToFormat(format);
}

// One format's encoder, frames numbered from 0.
class Encoder {
public:
    virtual ~Encoder() = default;
    virtual bool start() { return true; }
    virtual bool add(const QImage &frame, int index) = 0;
    virtual bool finish() = 0;
    virtual QString error() const = 0;
    virtual bool writeFailed() const = 0;
    // The bytes of the changed rectangles that frames after the first hold
    // while they wait (WebP's palette groups); all of them so far.
    virtual qint64 changedBytes() const { return 0; }
};

class GifFrames : public Encoder {
public:
    GifFrames(QSize size, int fps, ByteSink &sink, GifOptions options) : m_gif(size, sink, options), m_fps(fps) {}
    bool add(const QImage &frame, int i) override
    {
        // Hundredths of a second, each frame to where the next begins.
        return m_gif.addFrame(frame, frameStart(i + 1, m_fps, 100) - frameStart(i, m_fps, 100));
    }
    bool finish() override { return m_gif.finish(); }
    QString error() const override { return m_gif.error(); }
    bool writeFailed() const override { return m_gif.writeFailed(); }

private:
    GifEncoder m_gif;
    int m_fps;
};

class WebPFrames : public Encoder {
public:
    WebPFrames(QSize size, int fps, int count, WebPOptions options, ByteSink &sink)
        : m_webp(size, options), m_fps(fps), m_count(count), m_sink(sink)
    {
    }
    bool add(const QImage &frame, int i) override { return m_webp.addFrame(frame, frameStart(i, m_fps, 1000)); }
    bool finish() override { return m_webp.finish(frameStart(m_count, m_fps, 1000), m_sink); }
    QString error() const override { return m_webp.error(); }
    bool writeFailed() const override { return m_webp.writeFailed(); }
    qint64 changedBytes() const override { return m_webp.changedBytes(); }

private:
    WebPEncoder m_webp;
    int m_fps, m_count;
    ByteSink &m_sink;
};

class VideoFrames : public Encoder {
public:
    VideoFrames(VideoKind kind, QSize size, int fps, ByteSink &sink, bool alpha)
        : m_video(kind, size, fps, sink, alpha)
    {
    }
    bool start() override { return m_video.open(); }
    bool add(const QImage &frame, int i) override { return m_video.addFrame(frame, i); }
    bool finish() override { return m_video.finish(); }
    QString error() const override { return m_video.error(); }
    bool writeFailed() const override { return m_video.writeFailed(); }

private:
    VideoEncoder m_video;
};

// Returns the memory freed within the process to the system. The encoders
// allocate and free buffers of a frame's size at every frame; the C library
// keeps freed ones of that size for reuse, and the holes they leave between
// live allocations add up (at 2048 x 2048 an animated PNG grew past a
// gigabyte), so a large export gives them back after each frame.
void giveBackFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// The layout of the frames the request's encoder reads: the WebP encoder's
// RGBX8888, the others' RGB32 (as the engine draws them); transparent, the
// same with alpha, not multiplied in (ARGB32 as the engine draws a scene
// without its background).
QImage::Format frameFormatOf(const ExportRequest &request)
{
    const bool webp = exportFormatOf(request.path) == ExportFormat::WebP;
    if (request.transparent)
        return webp ? QImage::Format_RGBA8888 : QImage::Format_ARGB32;
    return webp ? QImage::Format_RGBX8888 : QImage::Format_RGB32;
}

WebPOptions webpOptionsOf(const ExportRequest &request)
{
    WebPOptions options;
    options.lossless = request.lossless;
    if (request.quality >= 0)
        options.quality = request.quality;
    options.alpha = request.transparent;
    return options;
}

GifOptions gifOptionsOf(const ExportRequest &request)
{
    GifOptions options;
    options.transparent = request.transparent;
    // Without a matte, white: the background the effects have unless told another.
    options.matte = (request.matte.isValid() ? request.matte : QColor(Qt::white)).rgb() & 0xFFFFFF;
    return options;
}

// The encoder of the request's format writing `count` frames to `sink`.
std::unique_ptr<Encoder> encoderFor(const ExportRequest &request, int count, ByteSink &sink)
{
    switch (exportFormatOf(request.path)) {
    case ExportFormat::Gif:
        return std::make_unique<GifFrames>(request.size, request.fps, sink, gifOptionsOf(request));
    case ExportFormat::WebP:
        return std::make_unique<WebPFrames>(request.size, request.fps, count, webpOptionsOf(request), sink);
    case ExportFormat::Apng:
        return std::make_unique<VideoFrames>(VideoKind::Apng, request.size, request.fps, sink, request.transparent);
    case ExportFormat::Mp4:
        return std::make_unique<VideoFrames>(VideoKind::Mp4, request.size, request.fps, sink, false);
    case ExportFormat::WebM:
        return std::make_unique<VideoFrames>(VideoKind::WebM, request.size, request.fps, sink, request.transparent);
    case ExportFormat::Mov:
        return std::make_unique<VideoFrames>(VideoKind::Mov, request.size, request.fps, sink, request.transparent);
    case ExportFormat::None:
        break;
    }
    return nullptr;
}

ExportResult failed(const QString &why)
{
    ExportResult result;
    result.error = why;
    return result;
}

QString megabytes(qint64 bytes) { return QString::number(double(bytes) / (1 << 20), 'f', bytes < (10 << 20) ? 1 : 0); }

// Why a frame source gave no picture: memory when a picture of the size
// cannot be had, else the source itself.
QString undrawnReason(QSize size, int index)
{
    const QImage probe(size, QImage::Format_RGB32);
    if (probe.isNull())
        return noMemoryReason();
    return QStringLiteral("frame %1 could not be drawn").arg(index + 1);
}

// The frames that wait together for their palette in a lossy WebP.
int paletteGroupFrames(const ExportRequest &request)
{
    return request.lossless ? 1 : std::min(exportFrameCount(request), framesPerPalette(request.size));
}

// The memory a WebP export needs besides its coded frames and the changed
// rectangles that wait for their palette, in whole frames. Lossy: the drawn
// frame and its conversion, four pictures of the encoder (the last frame
// added, the last coded, the same in its palette's colours, the canvas) and,
// while a group's first frame is coded whole, its palette indices and the
// picture coded (a quarter and one frame); measured at 7.25 frames from
// 1024 x 1024 to 4096 x 4096 (bench/bench_engine_export --webp-memory).
// Lossless: the drawn frame and its conversion, the canvas, the frame's
// colours and the library's picture and its coder's tables, measured at 7.1
// to 7.5 frames.
constexpr double kWebPLossyFrames = 7.25;
constexpr double kWebPLosslessFrames = 8;
// Each coded frame keeps some of the heap's pages in use beside its bytes
// (the frame's buffers were freed around it): measured at 8 to 14 KiB a frame.
constexpr qint64 kWebPBytesPerFrame = 16 << 10;

// The memory of a WebP export whose frames code to `fileBytes` and whose
// frames after the first change `changedPerFrame` bytes of pixels each: the
// coded frames (kept until the file is written, then written straight from
// where they are) with the pages they keep, the rectangles of a palette group
// but the one being coded, and the rest.
qint64 webpMemoryBytes(const ExportRequest &request, qint64 fileBytes, double changedPerFrame)
{
    const qint64 frame = frameBytes(request.size);
    const double fixed = (request.lossless ? kWebPLosslessFrames : kWebPLossyFrames) * double(frame);
    const double waiting = request.lossless ? 0 : changedPerFrame * (paletteGroupFrames(request) - 1);
    return fileBytes + kWebPBytesPerFrame * exportFrameCount(request) + qint64(std::llround(fixed + waiting));
}

constexpr int kSampleFrames = 3;

// The picture of frame i.
QImage frameAt(const FrameSource &frames, const ExportRequest &request, int i)
{
    return frames(i * 1000.0 / request.fps);
}

ExportEstimate estimateFrom(const ExportRequest &request, const FrameSource &frames)
{
    ExportEstimate estimate;
    const int count = exportFrameCount(request);
    const int samples = std::min(count, kSampleFrames);
    QElapsedTimer timer;
    timer.start();
    // The first frame alone, then all of the samples: the difference is what
    // a frame after the first adds. One encoder is held at a time, and beside
    // the picture in hand only the first, until the second encoder has taken
    // it (the export draws the frames again).
    qint64 first = 0, all = 0, changed = 0;
    QImage firstFrame;
    for (int n : {1, samples}) {
        CountingSink sink;
        const std::unique_ptr<Encoder> encoder = encoderFor(request, n, sink);
        bool ok = encoder && encoder->start();
        for (int i = 0; ok && i < n; ++i) {
            QImage frame = firstFrame;
            if (i > 0 || frame.isNull()) {
                QImage drawn = frameAt(frames, request, i);
                frame = drawn.isNull() ? drawn : encodable(std::move(drawn), request.size, frameFormatOf(request));
            }
            if (frame.isNull())
                return estimate;
            if (i == 0)
                firstFrame = n == samples ? QImage() : frame; // the second encoder has it now
            ok = encoder->add(frame, i);
        }
        changed = encoder->changedBytes();
        if (!ok || !encoder->finish())
            return estimate;
        (n == 1 ? first : all) = sink.size();
        if (n == samples)
            break;
    }
    const double perFrame = samples > 1 ? double(all - first) / (samples - 1) : 0;
    estimate.known = true;
    estimate.fileBytes = first + qint64(std::llround(perFrame * (count - 1)));
    estimate.seconds = timer.nsecsElapsed() / 1e9 / samples * count;
    if (exportFormatOf(request.path) == ExportFormat::WebP) {
        const double changedPerFrame = samples > 1 ? double(changed) / (samples - 1) : 0;
        estimate.memoryBytes = webpMemoryBytes(request, estimate.fileBytes, changedPerFrame);
    }
    return estimate;
}

// A WebP request whose encoder could not possibly need more than its budget,
// even if no frame were coded any smaller than its pixels and every one
// changed everywhere.
bool webpSurelyFits(const ExportRequest &request)
{
    const qint64 frame = frameBytes(request.size);
    return webpMemoryBytes(request, frame * exportFrameCount(request), double(frame)) <= request.webpMemoryBudget;
}

ExportResult exportFrames(const ExportRequest &request, const FrameSource &frames, const ExportProgress &progress)
{
    const QString problem = exportRequestProblem(request);
    if (!problem.isEmpty())
        return failed(problem);
    if (!frames)
        return failed(QStringLiteral("There is no animation to save."));

    // Whatever makes the target unwritable is told before any frame is drawn.
    const QString unwritable = exportTargetProblem(request);
    if (!unwritable.isEmpty())
        return failed(unwritable);
    OutputFile file;
    if (!file.open(request.nativePath.isEmpty() ? QFile::encodeName(request.path) : request.nativePath))
        return failed(notSaved(request.path, file.error()));

    const int count = exportFrameCount(request);
    const bool webp = exportFormatOf(request.path) == ExportFormat::WebP;
    if (exportIsLarge(request) || (webp && !webpSurelyFits(request))) {
        const ExportEstimate estimate = estimateFrom(request, frames);
        if (estimate.known && webp && estimate.memoryBytes > request.webpMemoryBudget) {
            return failed(QStringLiteral("A WebP file of this animation would need about %1 MB of memory to "
                                         "make, more than the %2 MB allowed: make it shorter or smaller, or save "
                                         "it as GIF, animated PNG, MP4, WebM or MOV, which need far less.")
                              .arg(megabytes(estimate.memoryBytes), megabytes(request.webpMemoryBudget)));
        }
        const qint64 free = file.freeSpace();
        if (estimate.known && free >= 0 && free < estimate.fileBytes) {
            return failed(notSaved(request.path, QStringLiteral("the file would take about %1 MB and only %2 MB are "
                                                           "free there")
                                                .arg(megabytes(estimate.fileBytes), megabytes(free))));
        }
    }

    const auto encoderFailed = [&request](const Encoder &encoder) {
        return failed(encoder.writeFailed() ? notSaved(request.path, encoder.error()) : notMade(encoder.error()));
    };
    const std::unique_ptr<Encoder> encoder = encoderFor(request, count, file);
    const bool trim = qint64(request.size.width()) * request.size.height() >= kLargeFramePixels;
    if (!encoder->start())
        return encoderFailed(*encoder);
    for (int i = 0; i < count; ++i) {
        QImage drawn = frameAt(frames, request, i);
        if (drawn.isNull())
            return failed(notMade(undrawnReason(request.size, i)));
        // Handed over when the encoder reads the drawn layout (nothing is
        // copied); kept until the frame is encoded when it is converted, so
        // that its memory goes back to the next frame's picture and is not
        // given back to the system and asked for again at every frame.
        const QImage::Format format = frameFormatOf(request);
        const QImage frame
            = encodable(format == QImage::Format_RGB32 ? std::move(drawn) : drawn, request.size, format);
        if (frame.isNull())
            return failed(notMade(noMemoryReason()));
        if (!encoder->add(frame, i))
            return encoderFailed(*encoder);
        if (trim)
            giveBackFreedMemory();
        if (progress && !progress(i + 1, count)) {
            ExportResult result;
            result.cancelled = true;
            return result;
        }
    }
    if (!encoder->finish())
        return encoderFailed(*encoder);
    if (!file.commit())
        return failed(notSaved(request.path, file.error()));
    ExportResult result;
    result.ok = true;
    return result;
}

} // namespace

ExportEstimate estimateExport(const ExportRequest &request, const FrameSource &frames)
{
    if (!exportRequestProblem(request).isEmpty() || !frames)
        return ExportEstimate();
    try {
        return estimateFrom(request, frames);
    } catch (const std::bad_alloc &) {
        return ExportEstimate();
    }
}

ExportResult exportAnimation(const ExportRequest &request, const FrameSource &frames,
                             const ExportProgress &progress)
{
    // Whatever allocation fails on the way (a frame, an encoder's buffers,
    // the frame source's own), the export ends with a message and the
    // temporary file goes with the stack.
    try {
        return exportFrames(request, frames, progress);
    } catch (const std::bad_alloc &) {
        return failed(notMade(noMemoryReason()));
    }
}

} // namespace tarvo
