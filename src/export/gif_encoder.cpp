#include "export/gif_encoder.h"

#include "export/export_reasons.h"
#include "export/output_file.h"

#include "export/palette.h"

#include <gif_lib.h>

#include <algorithm>

namespace tarvo {

namespace {

int writeToSink(GifFileType *gif, const GifByteType *data, int length)
{
    return static_cast<ByteSink *>(gif->UserData)->write(data, length) ? length : 0;
}

QString gifError(int code)
{
    if (code == E_GIF_ERR_NOT_ENOUGH_MEM)
        return noMemoryReason();
    const char *text = GifErrorString(code);
    return QStringLiteral("the GIF encoder failed (%1)").arg(QString::fromLatin1(text ? text : "unknown error"));
}

struct ColorMap {
    ColorMapObject *p = nullptr;
    ~ColorMap() { if (p) GifFreeMapObject(p); }
};

} // namespace

struct GifEncoder::GifFile {
    GifFileType *gif = nullptr;
    ~GifFile()
    {
        if (gif) {
            int code = 0;
            EGifCloseFile(gif, &code);
        }
    }
};

GifEncoder::GifEncoder(QSize size, ByteSink &sink, GifOptions options)
    : m_size(size), m_options(options), m_sink(sink)
{
    if (m_options.framesPerPalette <= 0)
        m_options.framesPerPalette = framesPerPalette(size);
}

GifEncoder::~GifEncoder() = default;

bool GifEncoder::fail(const QString &why)
{
    // A write the sink refused fails giflib too: the sink says why.
    if (!m_sink.error().isEmpty()) {
        m_writeFailed = true;
        m_error = m_sink.error();
    } else {
        m_error = why;
    }
    return false;
}

bool GifEncoder::addFrame(const QImage &frame, int delayCs)
{
    m_pending.push_back({frame, delayCs});
    if (int(m_pending.size()) >= m_options.framesPerPalette)
        return flush();
    return true;
}

bool GifEncoder::finish()
{
    if (!flush())
        return false;
    if (!m_gif)
        return fail(QStringLiteral("the animation has no frames"));
    int code = 0;
    const int closed = EGifCloseFile(m_gif->gif, &code);
    m_gif->gif = nullptr; // freed by the close, whatever its outcome
    if (closed != GIF_OK)
        return fail(gifError(code));
    return true;
}

// One palette for every pending frame, then each frame mapped to it and written.
bool GifEncoder::flush()
{
    if (m_pending.empty())
        return true;
    const int w = m_size.width(), h = m_size.height();
    SharedPalette palette;
    std::vector<QImage> images;
    for (const Pending &frame : m_pending)
        images.push_back(frame.image);
    if (!palette.build(images, m_options.quality))
        return fail(palette.error());
    images.clear();
    int tableSize = 2; // a colour table holds a power of two of colours
    while (tableSize < int(palette.colours().size()))
        tableSize *= 2;
    std::vector<GifColorType> colours(size_t(tableSize), GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.colours().size(); ++i)
        colours[i] = {palette.colours()[i].r, palette.colours()[i].g, palette.colours()[i].b};
    ColorMap map{GifMakeMapObject(tableSize, colours.data())};
    if (!map.p)
        return fail(noMemoryReason());

    // The first group's palette is the file's own; later ones go with each frame.
    const bool first = !m_gif;
    if (first && !open(map.p))
        return false;
    m_previous.clear();
    for (Pending &frame : m_pending) {
        std::vector<unsigned char> indices(size_t(w) * size_t(h));
        palette.map(frame.image, indices.data());
        frame.image = QImage(); // freed as soon as it is mapped
        if (!writeFrame(std::move(indices), frame.delayCs, first ? nullptr : map.p))
            return false;
    }
    m_pending.clear();
    return true;
}

bool GifEncoder::open(ColorMapObject *globalMap)
{
    int code = 0;
    m_gif = std::make_unique<GifFile>();
    m_gif->gif = EGifOpen(&m_sink, writeToSink, &code);
    if (!m_gif->gif)
        return fail(gifError(code));
    GifFileType *gif = m_gif->gif;
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, m_size.width(), m_size.height(), 8, 0, globalMap) != GIF_OK)
        return fail(gifError(gif->Error));
    // Loops for ever: the application extension with a loop count of 0.
    static const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK
        || EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_OK
        || EGifPutExtensionBlock(gif, 3, loop) != GIF_OK || EGifPutExtensionTrailer(gif) != GIF_OK)
        return fail(gifError(gif->Error));
    return true;
}

// Writes the rectangle that differs from the previous frame (the whole frame
// at a group's start), left in place for the next frame to draw over.
bool GifEncoder::writeFrame(std::vector<unsigned char> &&indices, int delayCs, ColorMapObject *localMap)
{
    const int w = m_size.width(), h = m_size.height();
    int left = 0, top = 0, right = w - 1, bottom = h - 1;
    if (!m_previous.empty()) {
        left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; ++y) {
            const unsigned char *now = indices.data() + size_t(y) * w;
            const unsigned char *before = m_previous.data() + size_t(y) * w;
            int x0 = 0;
            while (x0 < w && now[x0] == before[x0])
                ++x0;
            if (x0 == w)
                continue;
            int x1 = w - 1;
            while (now[x1] == before[x1])
                --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y);
            bottom = y;
        }
        if (right < 0) // nothing changed: a frame still needs one pixel
            left = top = right = bottom = 0;
    }

    GifFileType *gif = m_gif->gif;
    GraphicsControlBlock control;
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delayCs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK
        || EGifPutImageDesc(gif, left, top, right - left + 1, bottom - top + 1, false, localMap) != GIF_OK)
        return fail(gifError(gif->Error));
    for (int y = top; y <= bottom; ++y) {
        if (EGifPutLine(gif, indices.data() + size_t(y) * w + left, right - left + 1) != GIF_OK)
            return fail(gifError(gif->Error));
    }
    m_previous = std::move(indices);
    return true;
}

} // namespace tarvo
