// The WebP side of the export: frames in, the bytes of an endlessly looping
// animated WebP out (WebPAnimEncoder, which stores of each frame only what
// changed, and lengthens the frame before where nothing changed at all).
// Lossless by default: the effects' flat colours and sharp edges come out
// smaller and cleaner than lossy coding makes them (bench/bench_export).
// Method 0: with the effects' own frames (bench/bench_engine_export) it takes
// about two thirds of method 1's time for files 10-50% larger, which keeps
// five seconds of any effect under a second to export.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

struct WebPAnimEncoder;

namespace tarvo {

struct WebPOptions {
    bool lossless = true;
    // Lossless: the effort (0-100); lossy: the picture quality (0-100).
    float quality = 25;
    int method = 0; // 0 (fastest) to 6 (smallest)
};

class WebPEncoder {
public:
    explicit WebPEncoder(QSize size, WebPOptions options = {});
    ~WebPEncoder();
    WebPEncoder(const WebPEncoder &) = delete;
    WebPEncoder &operator=(const WebPEncoder &) = delete;

    // `frame` is RGBX8888 of the encoder's size, shown from `startMs` on.
    bool addFrame(const QImage &frame, int startMs);
    // Ends the last frame at `endMs` and gives the whole file.
    bool finish(int endMs, QByteArray &bytes);
    QString error() const { return m_error; }

private:
    bool fail(const QString &why);

    QSize m_size;
    WebPOptions m_options;
    WebPAnimEncoder *m_encoder = nullptr;
    QString m_error;
};

} // namespace tarvo
