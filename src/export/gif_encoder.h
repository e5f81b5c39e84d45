// The GIF side of the export: frames in, an endlessly looping animated GIF
// out, written to a byte sink as each group of frames is done. Frames are
// gathered in groups that share one palette (export/palette.h, made by
// libimagequant from all their colours); the first group's palette
// is the file's global colour table, later groups carry theirs with each
// frame. A frame stores only the rectangle whose colours changed since the
// frame before, drawn over it. Palettes are shared because the effects are
// a few flat colours and their blends: one palette for all frames keeps a
// still pixel the same from frame to frame and saves a colour table a frame
// (bench/bench_export compares).
//
// Memory: while a group waits for its palette, each of its frames is kept as
// two bytes a pixel (the number of its exact colour among the group's), and
// the group ends before those exceed GifOptions::groupBytes. A group ends too
// when its exact colours would pass 65,536; a frame that alone has more is
// kept at five bits a channel.
//
// Transparent (GifOptions::transparent): a GIF pixel is opaque or not at all.
// A pixel at least half opaque is kept, its colour blended over the matte
// colour in proportion to its alpha (so anti-aliased edges fade into the
// colour they will be shown on, not into black); the others are transparent,
// one index of the palette kept for them. Each frame then clears its
// rectangle when it ends, and the next stores the rectangle around its own
// opaque pixels.
#pragma once

#include "export/palette.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

struct ColorMapObject;

namespace tarvo {

// The bytes a palette group's frames may take while they wait for it: at
// 600 x 100 over 500 frames (a palette change shows as a small jump in the
// blended edges, so a group is made as long as memory allows), at 2048 x 2048
// eight.
inline constexpr qint64 kGifGroupBytes = qint64(64) << 20;

struct GifOptions {
    // Frames a palette is shared by at the most; 0: as many as groupBytes holds.
    int framesPerPalette = 0;
    qint64 groupBytes = kGifGroupBytes; // at least one frame is held, whatever its size
    int quality = 95; // libimagequant's 0-100 aim for the palette
    // Frames are ARGB32 with their alpha (not multiplied in), kept as one bit
    // against `matte` (0xRRGGBB), as above.
    bool transparent = false;
    QRgb matte = 0xFFFFFF;
};

// The colour (0xRRGGBB) a pixel of straight ARGB32 is kept as in a
// transparent GIF against `matte`, or kGifClear when it is left transparent.
inline constexpr quint32 kGifClear = 0x01000000;
quint32 gifMatted(QRgb pixel, QRgb matte);

class ByteSink;

class GifEncoder {
public:
    GifEncoder(QSize size, ByteSink &sink, GifOptions options = {});
    ~GifEncoder();
    GifEncoder(const GifEncoder &) = delete;
    GifEncoder &operator=(const GifEncoder &) = delete;

    // `frame` is RGBX8888 or RGB32 (transparent: ARGB32, any other layout
    // converted) of the encoder's size; shown for `delayCs` hundredths. The
    // frame is not kept.
    bool addFrame(const QImage &frame, int delayCs);
    // Writes what is left and ends the file.
    bool finish();
    // Why the last call failed: the encoder's reason, noMemoryReason() when an
    // allocation failed, or the sink's own error when a write failed.
    QString error() const { return m_error; }
    bool writeFailed() const { return m_writeFailed; }
    // The bytes of the frames waiting for their palette: now, and the most so far.
    qint64 heldBytes() const;
    qint64 mostHeldBytes() const { return m_mostHeld; }

private:
    struct Group;
    bool flush();
    bool writeFrame(std::vector<unsigned char> &&indices, int delayCs, ColorMapObject *localMap,
                    const std::vector<unsigned char> *sameColour, int clearIndex);
    bool open(ColorMapObject *globalMap);
    bool fail(const QString &why);

    QSize m_size;
    GifOptions m_options;
    std::unique_ptr<Group> m_group;
    qint64 m_mostHeld = 0;
    std::vector<unsigned char> m_previous; // the last frame's indices; empty before the first
    std::vector<PaletteColour> m_previousColours; // the palette they index
    ByteSink &m_sink;
    bool m_writeFailed = false;
    struct GifFile;
    std::unique_ptr<GifFile> m_gif;
    QString m_error;
};

} // namespace tarvo
