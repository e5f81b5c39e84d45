#include "export/webp_encoder.h"

#include <webp/encode.h>
#include <webp/mux.h>

namespace tarvo {

namespace {

QString encoderError(WebPAnimEncoder *encoder)
{
    const char *text = encoder ? WebPAnimEncoderGetError(encoder) : nullptr;
    return QStringLiteral("the WebP encoder failed (%1)")
        .arg(text && *text ? QString::fromLatin1(text) : QStringLiteral("unknown error"));
}

} // namespace

WebPEncoder::WebPEncoder(QSize size, WebPOptions options) : m_size(size), m_options(options)
{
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

bool WebPEncoder::addFrame(const QImage &frame, int startMs)
{
    if (!m_encoder)
        return fail(QStringLiteral("the WebP encoder could not start"));
    WebPConfig config;
    if (!WebPConfigInit(&config))
        return fail(QStringLiteral("the WebP encoder could not start"));
    config.lossless = m_options.lossless ? 1 : 0;
    config.quality = m_options.quality;
    config.method = m_options.method;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return fail(QStringLiteral("the WebP encoder could not start"));
    picture.use_argb = m_options.lossless ? 1 : 0;
    picture.width = m_size.width();
    picture.height = m_size.height();
    bool ok = WebPPictureImportRGBX(&picture, frame.constBits(), int(frame.bytesPerLine()))
        && WebPAnimEncoderAdd(m_encoder, &picture, startMs, &config);
    WebPPictureFree(&picture);
    return ok || fail(encoderError(m_encoder));
}

bool WebPEncoder::finish(int endMs, QByteArray &bytes)
{
    if (!m_encoder)
        return fail(QStringLiteral("the WebP encoder could not start"));
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAdd(m_encoder, nullptr, endMs, nullptr) || !WebPAnimEncoderAssemble(m_encoder, &data))
        return fail(encoderError(m_encoder));
    bytes = QByteArray(reinterpret_cast<const char *>(data.bytes), qsizetype(data.size));
    WebPDataClear(&data);
    return true;
}

} // namespace tarvo
