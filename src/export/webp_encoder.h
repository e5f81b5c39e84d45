// The WebP side of the export: frames in, an endlessly looping animated WebP
// out. Like the GIF, each frame stores only the rectangle that changed since
// the frame before, either as it is or drawn over it with the unchanged
// pixels transparent, whichever is smaller; a frame that changes nothing
// lengthens the one before. The encoder keeps the coded frames; finish()
// writes the file to the sink.
//
// The pictures are coded without loss (VP8L) by a coder of our own
// (export/lossless_coder.h): a table of the picture's colours where there
// are few, a colour cache, copies of the run to the left, of the rows above
// and of any earlier pixels, one set of prefix codes for the whole picture.
// It packs the effects' flat colours and the small rectangles most frames
// are about as tight as the library's coding does (the library at img2webp's
// settings, tried beside it on every rectangle of the default export over
// the table of looks, saved 0.3% of the bytes) and in a fraction of its time.
// Without loss the library codes each rectangle as well, and the smaller is
// kept.
//
// Lossy by default, the loss being the GIF's: the colours of each group of
// frames are reduced to a shared palette at `quality` (export/palette.h) and
// the pictures coded as above. Edges stay as sharp as drawn, with none of the
// blur and ringing of VP8's lossy coding around thin strokes, and the file is
// smaller than the GIF of the same palette for nearly every look and effect
// (bench/bench_engine_export prints both over a table of looks); not always
// where every frame changes most of the picture and differs little from the
// GIF's, as a WebP frame carries its own colours and codes while the GIF's
// palette is the file's.
// Lossless on request keeps every colour.
//
// With alpha (WebPOptions::alpha) the frames' transparency is kept, every
// pixel's alpha as drawn: without loss by the coding above (a changed
// rectangle replaces the canvas's pixels instead of being drawn over them,
// unless all it changes is opaque), lossy by the library's coding (VP8 for
// the colours, the alpha beside it without loss), as a palette of opaque
// colours cannot hold the blends of the edges with nothing.
#pragma once

#include "export/lossless_coder.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace tarvo {

class ByteSink;
class SharedPalette;

inline constexpr int kDefaultWebPQuality = 95;

struct WebPOptions {
    bool lossless = false;
    // Lossy: the palette's quality (0-100, libimagequant's aim).
    int quality = kDefaultWebPQuality;
    // Without loss the library's coding competes with ours, at this method,
    // 0 (fastest) to 6 (smallest), and effort (0-100).
    int method = 1;
    float effort = 25;
    int framesPerPalette = 0; // 0: as many as fit in 128 MiB
    // The frames are RGBA8888 (not premultiplied) and keep their alpha.
    bool alpha = false;
};

class WebPEncoder {
public:
    explicit WebPEncoder(QSize size, WebPOptions options = {});
    ~WebPEncoder();
    WebPEncoder(const WebPEncoder &) = delete;
    WebPEncoder &operator=(const WebPEncoder &) = delete;

    // `frame` is RGBX8888 (with alpha RGBA8888) of the encoder's size, shown
    // from `startMs` on.
    bool addFrame(const QImage &frame, int startMs);
    // Ends the last frame at `endMs` and writes the whole file to `sink`.
    bool finish(int endMs, ByteSink &sink);
    // Why the last call failed (noMemoryReason() when an allocation failed,
    // the sink's error when the write failed).
    QString error() const { return m_error; }
    bool writeFailed() const { return m_writeFailed; }
    // Lossy: the bytes of the rectangles that changed in the frames after the
    // first, which each frame holds while it waits for its group's palette;
    // all of them so far.
    qint64 changedBytes() const { return m_changedBytes; }

private:
    // A frame waiting for its group's palette: where it differs from the frame before.
    struct Pending {
        QRect rect;
        std::vector<quint32> pixels; // RGBX8888, the rectangle's rows one after the other
        int startMs = 0;
    };
    // A frame as stored: its rectangle of the canvas and its coded picture.
    struct Frame {
        int x = 0, y = 0, w = 0, h = 0;
        int startMs = 0;
        bool blend = false; // drawn over the canvas, its transparent pixels leaving it as it was
        std::vector<unsigned char> data;
    };
    bool fail(const QString &why);
    bool flush();
    bool addPicture(const std::vector<quint32> &argb, int startMs, const QRect &changed);
    bool codeByLibrary(const quint32 *argb, int stride, int w, int h, std::vector<unsigned char> &chunks,
                       bool lossy = false);
    bool addLossyAlpha(const std::vector<quint32> &argb, int startMs);

    QSize m_size;
    std::vector<Pending> m_pending;
    WebPOptions m_options;
    std::unique_ptr<SharedPalette> m_palette; // of the pending frames, while they come
    std::vector<quint32> m_raw;      // the last frame added, RGBX8888
    std::vector<quint32> m_rawShown; // the last frame coded, RGBX8888
    std::vector<quint32> m_mapped;   // the same in its palette's colours, ARGB
    std::vector<quint32> m_canvas;   // what a player shows after the last frame
    std::vector<Frame> m_frames;
    qint64 m_changedBytes = 0;
    bool m_alpha = false;
    bool m_writeFailed = false;
    QString m_error;
};

} // namespace tarvo
