// The WebP side of the export: frames in, an endlessly looping animated WebP
// out (WebPAnimEncoder, which stores of each frame only what changed, and
// lengthens the frame before where nothing changed at all). The encoder
// assembles the file in memory; finish() writes it to the sink in one piece.
//
// Lossy by default, the loss being the GIF's: the colours of each group of
// frames are reduced to a shared palette at `quality` (export/palette.h) and
// the pictures coded without further loss. Edges stay as sharp as drawn, with
// none of the blur and ringing of VP8's lossy coding around thin strokes, and
// a picture of few colours packs tighter than the GIF's LZW packs it, so the
// file is smaller than the GIF (bench/bench_engine_export, each effect: lossy
// VP8 coding made files 2-3 times the GIF at quality 50-90). Lossless on
// request keeps every colour.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

struct WebPAnimEncoder;

namespace tarvo {

class ByteSink;

inline constexpr int kDefaultWebPQuality = 95;

struct WebPOptions {
    bool lossless = false;
    // Lossy: the palette's quality (0-100, libimagequant's aim).
    int quality = kDefaultWebPQuality;
    int method = 1;     // of the lossless coding: 0 (fastest) to 6 (smallest)
    float effort = 25;  // of the lossless coding (0-100)
    int framesPerPalette = 0; // 0: as many as fit in 128 MiB
};

class WebPEncoder {
public:
    explicit WebPEncoder(QSize size, WebPOptions options = {});
    ~WebPEncoder();
    WebPEncoder(const WebPEncoder &) = delete;
    WebPEncoder &operator=(const WebPEncoder &) = delete;

    // `frame` is RGBX8888 of the encoder's size, shown from `startMs` on.
    bool addFrame(const QImage &frame, int startMs);
    // Ends the last frame at `endMs` and writes the whole file to `sink`.
    bool finish(int endMs, ByteSink &sink);
    // Why the last call failed (noMemoryReason() when an allocation failed,
    // the sink's error when the write failed).
    QString error() const { return m_error; }
    bool writeFailed() const { return m_writeFailed; }

private:
    struct Pending {
        QImage image;
        int startMs;
    };
    bool fail(const QString &why);
    bool flush();
    bool encode(const QImage &frame, const std::vector<quint32> *colours, const unsigned char *indices, int startMs);

    QSize m_size;
    std::vector<Pending> m_pending;
    WebPOptions m_options;
    WebPAnimEncoder *m_encoder = nullptr;
    bool m_writeFailed = false;
    QString m_error;
};

} // namespace tarvo
