#include "export/gif_encoder.h"

#include <gif_lib.h>
#include <libimagequant.h>

#include <algorithm>
#include <climits>
#include <unordered_map>

namespace tarvo {

namespace {

constexpr qint64 kPaletteGroupBytes = qint64(128) << 20;

int appendToBytes(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

QString gifError(int code)
{
    const char *text = GifErrorString(code);
    return QStringLiteral("the GIF encoder failed (%1)").arg(QString::fromLatin1(text ? text : "unknown error"));
}

// Owners of libimagequant's and giflib's objects, so every way out frees them.
struct LiqAttr {
    liq_attr *p = liq_attr_create();
    ~LiqAttr() { if (p) liq_attr_destroy(p); }
};
struct LiqHistogram {
    liq_histogram *p;
    ~LiqHistogram() { if (p) liq_histogram_destroy(p); }
};
struct LiqResult {
    liq_result *p = nullptr;
    ~LiqResult() { if (p) liq_result_destroy(p); }
};
struct LiqImages {
    std::vector<liq_image *> list;
    ~LiqImages() { for (liq_image *i : list) liq_image_destroy(i); }
};
struct ColorMap {
    ColorMapObject *p = nullptr;
    ~ColorMap() { if (p) GifFreeMapObject(p); }
};

// Maps each pixel to the nearest colour of the palette, without dithering: a
// colour always gets the same index, so a pixel that stays the same from frame
// to frame stays the same in the file. A colour met before is looked up.
class PaletteMap {
public:
    explicit PaletteMap(const liq_palette &palette) : m_palette(palette) {}

    void map(const QImage &frame, unsigned char *out)
    {
        const int w = frame.width();
        for (int y = 0; y < frame.height(); ++y) {
            const uchar *p = frame.constScanLine(y);
            quint32 last = 0xFFFFFFFF;
            unsigned char lastIndex = 0;
            for (int x = 0; x < w; ++x, p += 4) {
                const quint32 rgb = quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
                if (rgb != last) {
                    last = rgb;
                    const auto known = m_known.find(rgb);
                    lastIndex = known != m_known.end() ? known->second : (m_known[rgb] = nearest(rgb));
                }
                *out++ = lastIndex;
            }
        }
    }

private:
    unsigned char nearest(quint32 rgb) const
    {
        const int r = int(rgb >> 16), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
        int best = 0, bestDistance = INT_MAX;
        for (unsigned i = 0; i < m_palette.count; ++i) {
            const liq_color &c = m_palette.entries[i];
            const int dr = r - c.r, dg = g - c.g, db = b - c.b;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = int(i);
            }
        }
        return static_cast<unsigned char>(best);
    }

    const liq_palette &m_palette;
    std::unordered_map<quint32, unsigned char> m_known;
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

GifEncoder::GifEncoder(QSize size, GifOptions options) : m_size(size), m_options(options)
{
    if (m_options.framesPerPalette <= 0) {
        const qint64 frameBytes = qint64(size.width()) * size.height() * 4;
        m_options.framesPerPalette = int(std::max<qint64>(1, kPaletteGroupBytes / std::max<qint64>(1, frameBytes)));
    }
}

GifEncoder::~GifEncoder() = default;

bool GifEncoder::fail(const QString &why)
{
    m_error = why;
    return false;
}

bool GifEncoder::addFrame(const QImage &frame, int delayCs)
{
    m_pending.push_back({frame, delayCs});
    if (int(m_pending.size()) >= m_options.framesPerPalette)
        return flush();
    return true;
}

bool GifEncoder::finish(QByteArray &bytes)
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
    bytes = m_bytes;
    return true;
}

// One palette for every pending frame, then each frame mapped to it and written.
bool GifEncoder::flush()
{
    if (m_pending.empty())
        return true;
    const int w = m_size.width(), h = m_size.height();
    LiqAttr attr;
    // The fastest speed: the finer (and slower) analysis it leaves out is for
    // photographs, not for a few flat colours and their edges.
    if (!attr.p || liq_set_quality(attr.p, 0, m_options.quality) != LIQ_OK || liq_set_speed(attr.p, 10) != LIQ_OK)
        return fail(QStringLiteral("the colour reduction could not start"));
    LiqHistogram histogram{liq_histogram_create(attr.p)};
    if (!histogram.p)
        return fail(QStringLiteral("there is not enough memory for the colour reduction"));
    LiqImages images;
    for (const Pending &frame : m_pending) {
        liq_image *image = liq_image_create_rgba(attr.p, frame.image.constBits(), w, h, 0);
        if (!image)
            return fail(QStringLiteral("the colour reduction could not read a frame"));
        images.list.push_back(image);
        if (liq_histogram_add_image(histogram.p, attr.p, image) != LIQ_OK)
            return fail(QStringLiteral("the colour reduction could not read a frame"));
    }
    LiqResult result;
    if (liq_histogram_quantize(histogram.p, attr.p, &result.p) != LIQ_OK)
        return fail(QStringLiteral("the colours could not be reduced to a palette"));
    const liq_palette *palette = liq_get_palette(result.p);
    int tableSize = 2; // a colour table holds a power of two of colours
    while (tableSize < int(palette->count))
        tableSize *= 2;
    std::vector<GifColorType> colours(size_t(tableSize), GifColorType{0, 0, 0});
    for (unsigned i = 0; i < palette->count; ++i)
        colours[i] = {palette->entries[i].r, palette->entries[i].g, palette->entries[i].b};
    ColorMap map{GifMakeMapObject(tableSize, colours.data())};
    if (!map.p)
        return fail(QStringLiteral("there is not enough memory for the colour table"));

    // The first group's palette is the file's own; later ones go with each frame.
    const bool first = !m_gif;
    if (first && !open(map.p))
        return false;
    m_previous.clear();
    PaletteMap mapping(*palette);
    for (const Pending &frame : m_pending) {
        std::vector<unsigned char> indices(size_t(w) * size_t(h));
        mapping.map(frame.image, indices.data());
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
    m_gif->gif = EGifOpen(&m_bytes, appendToBytes, &code);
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
