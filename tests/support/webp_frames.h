// An animated WebP file read back by libwebp's own animation decoder, for the
// export tests (header only: they do without the support library).
#pragma once

#include <QFile>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <webp/demux.h>

namespace tarvo::testsupport {

struct WebPFrames {
    QString error; // empty when every frame was read
    QSize size;
    bool loopsForever = false;
    QList<QImage> frames; // the whole picture after each frame, RGB32 (or as asked)
    QList<int> ends;      // when each frame ends, in ms from the start
};

// `format`: the layout of the frames; RGBA8888 keeps their alpha.
inline WebPFrames readWebPFrames(const QString &path, QImage::Format format = QImage::Format_RGB32)
{
    WebPFrames w;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        w.error = file.errorString();
        return w;
    }
    const QByteArray bytes = file.readAll();
    WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder *decoder = WebPAnimDecoderNew(&data, &options);
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder, &info)) {
        w.error = QStringLiteral("not an animated WebP file");
        if (decoder)
            WebPAnimDecoderDelete(decoder);
        return w;
    }
    w.size = QSize(int(info.canvas_width), int(info.canvas_height));
    w.loopsForever = info.loop_count == 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t *pixels = nullptr;
        int end = 0;
        if (!WebPAnimDecoderGetNext(decoder, &pixels, &end)) {
            w.error = QStringLiteral("frame %1 could not be decoded").arg(w.frames.size() + 1);
            break;
        }
        // A copy: the decoder's buffer is its own (and reused for the next frame).
        w.frames << QImage(pixels, w.size.width(), w.size.height(), QImage::Format_RGBA8888)
                        .convertToFormat(format)
                        .copy();
        w.ends << end;
    }
    WebPAnimDecoderDelete(decoder);
    return w;
}

} // namespace tarvo::testsupport
