#include "export/webp_encoder.h"

#include "export/export_reasons.h"
#include "export/output_file.h"
#include "export/palette.h"

#include <webp/encode.h>
#include <webp/mux.h>

namespace tarvo {

namespace {

QString encoderError(WebPAnimEncoder *encoder)
{
    const char *text = encoder ? WebPAnimEncoderGetError(encoder) : nullptr;
    const QString why = text && *text ? QString::fromLatin1(text) : QStringLiteral("unknown error");
    if (why.contains(QLatin1String("memory"), Qt::CaseInsensitive))
        return noMemoryReason();
    return QStringLiteral("the WebP encoder failed (%1)").arg(why);
}

} // namespace

WebPEncoder::WebPEncoder(QSize size, WebPOptions options) : m_size(size), m_options(options)
{
    if (m_options.framesPerPalette <= 0)
        m_options.framesPerPalette = framesPerPalette(size);
    WebPAnimEncoderOptions settings;
    if (!WebPAnimEncoderOptionsInit(&settings))
        return;
    settings.anim_params.loop_count = 0; // for ever
    settings.anim_params.bgcolor = 0xFF000000;
    m_encoder = WebPAnimEncoderNew(size.width(), size.height(), &settings);
}

WebPEncoder::~WebPEncoder()
{
    if (m_encoder)
        WebPAnimEncoderDelete(m_encoder);
}

bool WebPEncoder::fail(const QString &why)
{
    m_error = why;
    return false;
}

// One frame to the animation encoder: `frame` itself, or when `colours` is
// given the palette's colours at `indices`.
bool WebPEncoder::encode(const QImage &frame, const std::vector<quint32> *colours, const unsigned char *indices,
                         int startMs)
{
    if (!m_encoder) // its making allocates the canvases and nothing else fails
        return fail(noMemoryReason());
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return fail(QStringLiteral("the WebP encoder could not start"));
    config.lossless = 1;
    config.quality = m_options.effort;
    config.method = m_options.method;
    config.exact = 1;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return fail(QStringLiteral("the WebP encoder could not start"));
    picture.use_argb = 1;
    picture.width = m_size.width();
    picture.height = m_size.height();
    bool made;
    if (colours) {
        made = WebPPictureAlloc(&picture);
        if (made) {
            const int w = m_size.width();
            for (int y = 0; y < m_size.height(); ++y) {
                uint32_t *row = picture.argb + size_t(y) * size_t(picture.argb_stride);
                const unsigned char *in = indices + size_t(y) * size_t(w);
                for (int x = 0; x < w; ++x)
                    row[x] = (*colours)[in[x]];
            }
        }
    } else {
        made = WebPPictureImportRGBX(&picture, frame.constBits(), int(frame.bytesPerLine()));
    }
    const bool added = made && WebPAnimEncoderAdd(m_encoder, &picture, startMs, &config);
    const bool noMemory = !made || picture.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY;
    WebPPictureFree(&picture);
    if (added)
        return true;
    return fail(noMemory ? noMemoryReason() : encoderError(m_encoder));
}

bool WebPEncoder::addFrame(const QImage &frame, int startMs)
{
    if (m_options.lossless)
        return encode(frame, nullptr, nullptr, startMs);
    m_pending.push_back({frame, startMs});
    if (int(m_pending.size()) >= m_options.framesPerPalette)
        return flush();
    return true;
}

// The pending frames' palette, then each frame in its colours.
bool WebPEncoder::flush()
{
    if (m_pending.empty())
        return true;
    SharedPalette palette;
    {
        std::vector<QImage> images;
        for (const Pending &frame : m_pending)
            images.push_back(frame.image);
        if (!palette.build(images, m_options.quality))
            return fail(palette.error());
    }
    std::vector<quint32> colours;
    for (const PaletteColour &c : palette.colours())
        colours.push_back(0xFF000000u | quint32(c.r) << 16 | quint32(c.g) << 8 | c.b);
    std::vector<unsigned char> indices(size_t(m_size.width()) * size_t(m_size.height()));
    for (Pending &frame : m_pending) {
        palette.map(frame.image, indices.data());
        frame.image = QImage(); // freed as soon as it is mapped
        if (!encode(QImage(), &colours, indices.data(), frame.startMs))
            return false;
    }
    m_pending.clear();
    return true;
}

bool WebPEncoder::finish(int endMs, ByteSink &sink)
{
    if (!flush())
        return false;
    if (!m_encoder)
        return fail(noMemoryReason());
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(m_encoder, nullptr, endMs, nullptr) || !WebPAnimEncoderAssemble(m_encoder, &data))
        return fail(encoderError(m_encoder));
    // The encoder's frames are not needed any more: freed before the write.
    WebPAnimEncoderDelete(m_encoder);
    m_encoder = nullptr;
    const bool written = sink.write(data.bytes, qint64(data.size));
    WebPDataClear(&data);
    if (!written) {
        m_writeFailed = true;
        return fail(sink.error());
    }
    return true;
}

} // namespace tarvo
