// The GIF side of the export: frames in, an endlessly looping animated GIF
// out, written to a byte sink as each group of frames is done. Frames are
// gathered in groups that share one palette (export/palette.h, made by
// libimagequant from all their colours); the first group's palette
// is the file's global colour table, later groups carry theirs with each
// frame. Within a group a frame stores only the rectangle that changed since
// the frame before, drawn over it. Palettes are shared because the effects are
// a few flat colours and their blends: one palette for all frames keeps a
// still pixel the same from frame to frame and saves a colour table a frame
// (bench/bench_export compares).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

struct ColorMapObject;

namespace tarvo {

struct GifOptions {
    // Frames a palette is shared by at the most (so much is kept in memory):
    // by default as many as fit in 128 MiB.
    int framesPerPalette = 0;
    int quality = 95; // libimagequant's 0-100 aim for the palette
};

class ByteSink;

class GifEncoder {
public:
    GifEncoder(QSize size, ByteSink &sink, GifOptions options = {});
    ~GifEncoder();
    GifEncoder(const GifEncoder &) = delete;
    GifEncoder &operator=(const GifEncoder &) = delete;

    // `frame` is RGBX8888 of the encoder's size; shown for `delayCs` hundredths.
    bool addFrame(const QImage &frame, int delayCs);
    // Writes what is left and ends the file.
    bool finish();
    // Why the last call failed: the encoder's reason, noMemoryReason() when an
    // allocation failed, or the sink's own error when a write failed.
    QString error() const { return m_error; }
    bool writeFailed() const { return m_writeFailed; }

private:
    struct Pending {
        QImage image;
        int delayCs;
    };
    bool flush();
    bool writeFrame(std::vector<unsigned char> &&indices, int delayCs, ColorMapObject *localMap);
    bool open(ColorMapObject *globalMap);
    bool fail(const QString &why);

    QSize m_size;
    GifOptions m_options;
    std::vector<Pending> m_pending;
    std::vector<unsigned char> m_previous; // the last frame's indices in this group; empty at a group's start
    ByteSink &m_sink;
    bool m_writeFailed = false;
    struct GifFile;
    std::unique_ptr<GifFile> m_gif;
    QString m_error;
};

} // namespace tarvo
