// The video side of the export, through FFmpeg's libraries: frames in, an
// animated PNG (lossless, loops for ever), an MP4 (H.264, yuv420p, its index at
// the front so that playing can start before the whole file is there), a
// WebM (VP9) or a MOV (ProRes 4444, for video editing programs) out, written
// to a byte sink as the frames are encoded. Frame i starts at i / fps
// seconds, exact to the container's time base.
//
// With alpha, the frames' transparency is kept: the animated PNG's pixels are
// RGBA, the WebM's VP9 is yuva420p (the alpha coded beside the colours, the
// track marked with its alpha mode, as browsers and editing programs read it) and
// the MOV's ProRes 4444 yuva444p10le. H.264 has no alpha (hasAlpha says which).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace tarvo {

class ByteSink;

// From this many pixels a frame, the encoders hold fewer pictures at once
// (video_encoder.cpp says which options).
inline constexpr qint64 kLargeFramePixels = qint64(1) << 20;

enum class VideoKind { Apng, Mp4, WebM, Mov };

// Whether a file of the kind can keep the frames' alpha.
bool videoKeepsAlpha(VideoKind kind);

// The size of the pictures the encoder is given (even sides for MP4).
QSize videoFrameSize(VideoKind kind, QSize size);

class VideoEncoder {
public:
    // With `alpha` (a kind that keeps it), the frames' transparency is kept.
    VideoEncoder(VideoKind kind, QSize size, int fps, ByteSink &sink, bool alpha = false);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder &) = delete;
    VideoEncoder &operator=(const VideoEncoder &) = delete;

    // Starts the file. False, with error(), when the encoder or the container
    // could not start.
    bool open();
    // `frame` is RGB32 (read as it is; any other layout is converted), or
    // with alpha ARGB32 (its alpha not multiplied in), of the size given,
    // frame `index` of the animation.
    bool addFrame(const QImage &frame, int index);
    // Encodes what is held back and ends the file.
    bool finish();
    // Why the last call failed (noMemoryReason() when an allocation failed,
    // the sink's error when a write failed).
    QString error() const { return m_error; }
    bool writeFailed() const { return m_writeFailed; }

private:
    struct Private;
    bool fail(int code, const QString &what);
    bool drain();

    std::unique_ptr<Private> d;
    bool m_writeFailed = false;
    QString m_error;
};

} // namespace tarvo
