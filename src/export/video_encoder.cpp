#include "export/video_encoder.h"

#include "export/alpha_edges.h"
#include "export/export_reasons.h"
#include "export/output_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace tarvo {

namespace {

constexpr int kIoBufferBytes = 1 << 16;

// The settings of each kind: container, encoder and the encoder's options,
// chosen for text on flat colours (bench/bench_engine_export measures them
// against the ffmpeg program with the same options). H.264 looks 5 frames
// ahead instead of the preset's 10: at 2048 x 2048 that keeps about 70 MB
// less in memory, for files no larger.
//
// Large frames add their own options (after the others, so they win): each
// picture H.264 holds then takes tens of megabytes, and its frame threads,
// B-frames and lookahead hold a dozen and more. One thread, one B-frame and a
// lookahead of one frame hold seven: three reconstructed pictures (the
// reference, the B-frame's second one and the one being coded, each with its
// half-pel planes: 20 MB at 2048 x 2048) and four pictures coming in (11 MB
// each with their half-size lookahead planes): at 2048 x 2048, 10 s, the
// export grows the memory by about 160 MB, 23 MB of it our own frame and its
// conversion (bench/bench_engine_export counts it). Without weighted
// prediction the encoder's per-thread buffers take 3 MB less at that size
// (the file no larger). Fewer pictures cost more than they save: no B-frame
// keeps one reconstructed and one incoming picture less (about 20 MB) for a
// file a third larger, whole-pixel motion drops the half-pel planes (45 MB)
// for a file a third larger, and no lookahead turns off the macroblock tree,
// for a file two and a half times larger.
//
// VP9 already looks no frame ahead, and its threads, tiles, alternate
// reference, error resilience and static threshold change nothing there: at
// 2048 x 2048 it holds ten pictures of its own (8 MB each with their 160-pixel
// borders) and a token buffer for the whole frame, zeroed when the encoder
// starts (48 bytes a pixel: 193 MB).
//
// ProRes 4444 codes every frame on its own, 10 bits a channel without
// subsampling (and its alpha at 16 bits): large files that editing programs
// read frame by frame.
struct VideoKindInfo {
    VideoKind kind;
    const char *container;
    const char *encoder;
    AVPixelFormat pixels;
    AVPixelFormat alphaPixels; // AV_PIX_FMT_NONE: the kind has no alpha
    const char *encoderOptions; // key=value:key=value
    const char *largeFrameOptions; // from kLargeFramePixels on
    const char *containerOptions;
    const char *alphaOptions; // with alpha, after the others
};

const VideoKindInfo kVideoKinds[] = {
    {VideoKind::Apng, "apng", "apng", AV_PIX_FMT_RGB24, AV_PIX_FMT_RGBA, "", "", "plays=0", ""},
    {VideoKind::Mp4, "mp4", "libx264", AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE,
     "preset=veryfast:crf=23:tune=animation:rc-lookahead=5", "threads=1:bf=1:rc-lookahead=1:weightp=0", "", ""},
    // A cluster a second at most, so that the file is written as it goes.
    // With alpha (coded by a second VP9 encoder of the same settings), the
    // real-time mode leaves transparent areas at 1 of 255 here and there;
    // the good mode at its fastest keeps them at 0, for about a third more
    // time and a smaller file (1080 x 1920 text: 13 s against 10 s, 174 KB
    // against 201 KB, for 30 frames).
    {VideoKind::WebM, "webm", "libvpx-vp9", AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVA420P,
     "deadline=realtime:cpu-used=8:crf=32:b=0:row-mt=1:lag-in-frames=0", "",
     "cluster_time_limit=1000:cluster_size_limit=4194304", "deadline=good:cpu-used=8"},
    {VideoKind::Mov, "mov", "prores_ks", AV_PIX_FMT_YUV444P10LE, AV_PIX_FMT_YUVA444P10LE, "profile=4444:vendor=apl0",
     "", "", ""},
};

const VideoKindInfo &infoOf(VideoKind kind)
{
    for (const VideoKindInfo &info : kVideoKinds) {
        if (info.kind == kind)
            return info;
    }
    return kVideoKinds[0];
}

QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

int writePacket(void *opaque, uint8_t *data, int size)
{
    auto *sink = static_cast<ByteSink *>(opaque);
    // Written through at once: the MP4 muxer reads the file back by its name.
    return sink->write(data, size) && sink->flush() ? size : AVERROR(EIO);
}

int64_t seekSink(void *opaque, int64_t offset, int whence)
{
    auto *sink = static_cast<ByteSink *>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += sink->position();
        break;
    case SEEK_END:
        offset += sink->size();
        break;
    case AVSEEK_SIZE:
        return sink->size();
    default:
        return AVERROR(EINVAL);
    }
    return sink->seek(offset) ? offset : AVERROR(EIO);
}

// While one of these lives, what is written to standard error goes into a
// file of memory instead: an encoder library that prints its own lines (x264
// says so itself when an allocation fails) stays off the user's terminal, and
// what it said can be read as the reason of a failure.
class LibraryChatter {
public:
    explicit LibraryChatter(QByteArray &into) : m_into(into)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        m_memory = ::memfd_create("tarvo-encoder-messages", MFD_CLOEXEC);
        if (m_saved < 0 || m_memory < 0 || ::dup2(m_memory, STDERR_FILENO) < 0) {
            closeAll();
            m_saved = -1;
        }
    }
    ~LibraryChatter()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        char buffer[4096];
        ssize_t n;
        if (::lseek(m_memory, 0, SEEK_SET) == 0) {
            while ((n = ::read(m_memory, buffer, sizeof buffer)) > 0 && m_into.size() < (64 << 10))
                m_into.append(buffer, int(n));
        }
        closeAll();
    }
    LibraryChatter(const LibraryChatter &) = delete;
    LibraryChatter &operator=(const LibraryChatter &) = delete;

private:
    void closeAll()
    {
        if (m_saved >= 0)
            ::close(m_saved);
        if (m_memory >= 0)
            ::close(m_memory);
    }
    QByteArray &m_into;
    int m_saved = -1, m_memory = -1;
};

// Whether what a library said tells of memory it could not have.
bool saysNoMemory(const QByteArray &said)
{
    const QByteArray lower = said.toLower();
    return lower.contains("malloc") || lower.contains("out of memory") || lower.contains("cannot allocate")
        || lower.contains("alloc failed") || lower.contains("allocation failed");
}

// The last line a library said, without its ending.
QString lastLineOf(const QByteArray &said)
{
    const QList<QByteArray> lines = said.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.constLast().trimmed());
}

int setOptions(AVDictionary **dict, const char *list)
{
    return *list ? av_dict_parse_string(dict, list, "=", ":", 0) : 0;
}

// Whether the pixel format is one of luma and chroma (else RGB).
bool isYuv(AVPixelFormat pixels)
{
    return pixels != AV_PIX_FMT_RGB24 && pixels != AV_PIX_FMT_RGBA;
}

} // namespace

bool videoKeepsAlpha(VideoKind kind)
{
    return infoOf(kind).alphaPixels != AV_PIX_FMT_NONE;
}

QSize videoFrameSize(VideoKind kind, QSize size)
{
    return kind == VideoKind::Mp4 ? evenSides(size) : size;
}

struct VideoEncoder::Private {
    VideoKind kind;
    QSize size, padded;
    int fps;
    ByteSink &sink;
    bool alpha;
    AVFormatContext *format = nullptr;
    AVIOContext *io = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    SwsContext *scale = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    bool headerWritten = false;
    QByteArray said; // what the libraries wrote to standard error

    Private(VideoKind k, QSize s, int f, ByteSink &out, bool a)
        : kind(k), size(s), padded(videoFrameSize(k, s)), fps(f), sink(out), alpha(a && videoKeepsAlpha(k))
    {
    }
    ~Private()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scale);
        avcodec_free_context(&codec);
        if (format) {
            format->pb = nullptr;
            avformat_free_context(format);
        }
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

VideoEncoder::VideoEncoder(VideoKind kind, QSize size, int fps, ByteSink &sink, bool alpha)
    : d(std::make_unique<Private>(kind, size, fps, sink, alpha))
{
}

VideoEncoder::~VideoEncoder() = default;

// Whether memory is what an encoder that would not start lacked: the encoders
// report a failed allocation of their own as a generic failure. Frames of the
// encoder's pictures are asked for; when even those cannot be had, that is it.
bool memoryIsShort(QSize size)
{
    const size_t bytes = size_t(size.width()) * size_t(size.height()) * 3 / 2 * 32;
    void *probe = std::malloc(bytes);
    std::free(probe);
    return probe == nullptr;
}

bool VideoEncoder::fail(int code, const QString &what)
{
    if (!d->sink.error().isEmpty()) {
        m_writeFailed = true;
        m_error = d->sink.error();
    } else if (code == AVERROR(ENOMEM) || saysNoMemory(d->said)
               || (!d->headerWritten && memoryIsShort(d->padded))) {
        m_error = noMemoryReason();
    } else if (!lastLineOf(d->said).isEmpty()) {
        m_error = QStringLiteral("%1 (%2: %3)").arg(what, avError(code), lastLineOf(d->said));
    } else {
        m_error = QStringLiteral("%1 (%2)").arg(what, avError(code));
    }
    return false;
}

bool VideoEncoder::open()
{
    // The libraries' own chatter stays off the user's terminal; what fails is
    // reported through error().
    av_log_set_level(AV_LOG_QUIET);
    const VideoKindInfo &info = infoOf(d->kind);
    const QString encoderName = QString::fromLatin1(info.encoder);
    const AVOutputFormat *container = av_guess_format(info.container, nullptr, nullptr);
    const AVCodec *codec = avcodec_find_encoder_by_name(info.encoder);
    if (!container || !codec) {
        m_error = QStringLiteral("the %1 encoder is not available").arg(encoderName);
        return false;
    }
    int code = avformat_alloc_output_context2(&d->format, container, nullptr, nullptr);
    if (code < 0 || !d->format)
        return fail(code < 0 ? code : AVERROR(ENOMEM), QStringLiteral("the container could not start"));
    d->stream = avformat_new_stream(d->format, nullptr);
    d->codec = avcodec_alloc_context3(codec);
    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    if (!d->stream || !d->codec || !d->frame || !d->packet)
        return fail(AVERROR(ENOMEM), QString());

    AVCodecContext *c = d->codec;
    c->width = d->padded.width();
    c->height = d->padded.height();
    c->time_base = AVRational{1, d->fps};
    c->framerate = AVRational{d->fps, 1};
    c->pix_fmt = d->alpha ? info.alphaPixels : info.pixels;
    if (isYuv(c->pix_fmt)) {
        // Marked as the usual colours of video, which the conversion below uses.
        c->colorspace = d->kind == VideoKind::Mov ? AVCOL_SPC_SMPTE170M : AVCOL_SPC_BT709;
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_BT709;
        c->color_range = AVCOL_RANGE_MPEG;
        c->gop_size = 10 * d->fps;
    }
    if (d->kind == VideoKind::Mov) {
        // The four characters editing programs know ProRes 4444 by.
        c->codec_tag = MKTAG('a', 'p', '4', 'h');
    }
    if (d->format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *options = nullptr;
    setOptions(&options, info.encoderOptions);
    if (qint64(c->width) * c->height >= kLargeFramePixels)
        setOptions(&options, info.largeFrameOptions);
    if (d->alpha)
        setOptions(&options, info.alphaOptions);
    {
        const LibraryChatter quiet(d->said);
        code = avcodec_open2(c, codec, &options);
    }
    av_dict_free(&options);
    if (code < 0)
        return fail(code, QStringLiteral("the %1 encoder could not start").arg(encoderName));
    code = avcodec_parameters_from_context(d->stream->codecpar, c);
    if (code < 0)
        return fail(code, QStringLiteral("the container could not start"));
    d->stream->time_base = c->time_base;
    d->stream->avg_frame_rate = c->framerate;

    d->frame->format = c->pix_fmt;
    d->frame->width = c->width;
    d->frame->height = c->height;
    code = av_frame_get_buffer(d->frame, 0);
    if (code < 0)
        return fail(code, QString());
    d->scale = sws_getContext(c->width, c->height, d->alpha ? AV_PIX_FMT_RGB32 : AV_PIX_FMT_0RGB32, c->width,
                              c->height, c->pix_fmt,
                              SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
    if (!d->scale)
        return fail(AVERROR(ENOMEM), QString());
    if (isYuv(c->pix_fmt)) {
        // The MOV's ProRes carries no matrix its readers all take (FFmpeg's
        // decoder reads none, and takes the one of standard definition,
        // whatever the file's colr box says): so it is coded, and marked,
        // with that one, and reads the same everywhere.
        const int *matrix = sws_getCoefficients(d->kind == VideoKind::Mov ? SWS_CS_SMPTE170M : SWS_CS_ITU709);
        sws_setColorspaceDetails(d->scale, matrix, 1, matrix, 0, 0, 1 << 16, 1 << 16);
    }

    auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBufferBytes));
    if (!buffer)
        return fail(AVERROR(ENOMEM), QString());
    d->io = avio_alloc_context(buffer, kIoBufferBytes, 1, &d->sink, nullptr, writePacket, seekSink);
    if (!d->io) {
        av_free(buffer);
        return fail(AVERROR(ENOMEM), QString());
    }
    d->format->pb = d->io;
    d->format->flush_packets = 1; // each frame to the file as it is muxed
    AVDictionary *muxing = nullptr;
    setOptions(&muxing, info.containerOptions);
    // An MP4's index goes to the front when the file can be read back (the
    // muxer moves the frames up by reading it).
    const QByteArray readBack = d->sink.readBackName();
    if (d->kind == VideoKind::Mp4 && !readBack.isEmpty()) {
        av_dict_set(&muxing, "movflags", "+faststart", 0);
        av_freep(&d->format->url);
        d->format->url = av_strdup(("file:" + readBack).constData());
    }
    code = avformat_write_header(d->format, &muxing);
    av_dict_free(&muxing);
    if (code < 0)
        return fail(code, QStringLiteral("the file could not be started"));
    d->headerWritten = true;
    return true;
}

bool VideoEncoder::drain()
{
    for (;;) {
        int code;
        {
            const LibraryChatter quiet(d->said);
            code = avcodec_receive_packet(d->codec, d->packet);
        }
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0)
            return fail(code, QStringLiteral("a frame could not be encoded"));
        if (d->packet->duration <= 0)
            d->packet->duration = 1;
        av_packet_rescale_ts(d->packet, d->codec->time_base, d->stream->time_base);
        d->packet->stream_index = d->stream->index;
        code = av_interleaved_write_frame(d->format, d->packet);
        if (code < 0)
            return fail(code, QStringLiteral("a frame could not be written"));
    }
}

bool VideoEncoder::addFrame(const QImage &frame, int index)
{
    if (!d->headerWritten)
        return fail(AVERROR(EINVAL), QStringLiteral("the file was not started"));
    QImage source = frame.convertToFormat(d->alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (source.isNull())
        return fail(AVERROR(ENOMEM), QString());
    if (d->alpha && isYuv(d->codec->pix_fmt)) {
        // Far enough for the chroma's halving and the coder's blocks to
        // mix only the text's own colours at its edges.
        bleedColours(source, 4);
    }
    if (d->padded != d->size) {
        // The extra column or row repeats the last, so nothing new shows at the edge.
        source = source.copy(QRect(QPoint(0, 0), d->padded));
        if (source.isNull())
            return fail(AVERROR(ENOMEM), QString());
        const int w = d->size.width(), h = d->size.height();
        for (int y = 0; y < h; ++y) {
            quint32 *line = reinterpret_cast<quint32 *>(source.scanLine(y));
            for (int x = w; x < d->padded.width(); ++x)
                line[x] = line[w - 1];
        }
        for (int y = h; y < d->padded.height(); ++y)
            std::memcpy(source.scanLine(y), source.constScanLine(h - 1), size_t(source.bytesPerLine()));
    }
    // An encoder that keeps the frame before (the animated PNG's) holds its
    // picture: the new one gets a buffer of its own, nothing copied into it,
    // as every pixel is converted below.
    if (!av_frame_is_writable(d->frame)) {
        av_frame_unref(d->frame);
        d->frame->format = d->codec->pix_fmt;
        d->frame->width = d->codec->width;
        d->frame->height = d->codec->height;
        const int code = av_frame_get_buffer(d->frame, 0);
        if (code < 0)
            return fail(code, QString());
    }
    const uint8_t *planes[1] = {source.constBits()};
    const int strides[1] = {int(source.bytesPerLine())};
    sws_scale(d->scale, planes, strides, 0, source.height(), d->frame->data, d->frame->linesize);
    d->frame->pts = index;
    int code;
    {
        const LibraryChatter quiet(d->said);
        code = avcodec_send_frame(d->codec, d->frame);
    }
    if (code < 0)
        return fail(code, QStringLiteral("a frame could not be encoded"));
    return drain();
}

bool VideoEncoder::finish()
{
    if (!d->headerWritten)
        return fail(AVERROR(EINVAL), QStringLiteral("the file was not started"));
    int code;
    {
        const LibraryChatter quiet(d->said);
        code = avcodec_send_frame(d->codec, nullptr);
    }
    if (code < 0)
        return fail(code, QStringLiteral("a frame could not be encoded"));
    if (!drain())
        return false;
    code = av_write_trailer(d->format);
    if (code < 0)
        return fail(code, QStringLiteral("the file could not be ended"));
    avio_flush(d->io);
    if (d->io->error < 0)
        return fail(d->io->error, QStringLiteral("the file could not be written"));
    return true;
}

} // namespace tarvo
