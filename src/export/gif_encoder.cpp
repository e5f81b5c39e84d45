#include "export/gif_encoder.h"

#include "export/export_reasons.h"
#include "export/output_file.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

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

quint32 gifMatted(QRgb pixel, QRgb matte)
{
    const int a = qAlpha(pixel);
    if (a < 128)
        return kGifClear;
    if (a == 255)
        return pixel & 0xFFFFFF;
    const auto mix = [a](int c, int m) { return (c * a + m * (255 - a) + 127) / 255; };
    return quint32(mix(qRed(pixel), qRed(matte))) << 16 | quint32(mix(qGreen(pixel), qGreen(matte))) << 8
        | quint32(mix(qBlue(pixel), qBlue(matte)));
}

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

// The frames waiting for their palette, each pixel the number of its exact
// colour among the group's, and how many pixels of the group have each colour.
struct GifEncoder::Group {
    static constexpr size_t kMostColours = 65536;
    struct Frame {
        std::vector<quint16> pixels;
        int delayCs;
    };
    ColourNumbers numbers;
    std::vector<quint32> colours, counts;
    std::vector<Frame> frames;

    // The frame's pixels as colour numbers into `out`; false, with the group
    // as it was, when its colours would pass kMostColours. `coarse` keeps
    // five bits a channel, at most 32,768 colours.
    // `options.transparent`: the frame is ARGB32, its pixels matted
    // (gifMatted), kGifClear among the colours.
    bool take(const QImage &frame, quint16 *out, bool coarse, const GifOptions &options)
    {
        const size_t before = colours.size();
        const bool bytes = frame.format() == QImage::Format_RGBX8888 || frame.format() == QImage::Format_RGBA8888;
        const int w = frame.width();
        quint16 *at = out;
        for (int y = 0; y < frame.height(); ++y) {
            const uchar *p = frame.constScanLine(y);
            quint32 last = 0xFFFFFFFF;
            quint16 number = 0;
            for (int x = 0; x < w; ++x, p += 4) {
                quint32 rgb;
                if (options.transparent) {
                    QRgb argb;
                    std::memcpy(&argb, p, sizeof argb);
                    rgb = gifMatted(argb, options.matte);
                } else {
                    rgb = rgbAt(p, bytes);
                }
                if (coarse && rgb != kGifClear)
                    rgb = (rgb & 0xF8F8F8) | 0x040404;
                if (rgb != last) {
                    last = rgb;
                    const qint64 found = numbers.find(rgb);
                    if (found >= 0) {
                        number = quint16(found);
                    } else {
                        if (colours.size() == kMostColours) {
                            // The group as it was: its colours numbered again.
                            colours.resize(before);
                            numbers.clear();
                            for (size_t i = 0; i < colours.size(); ++i)
                                numbers.insert(colours[i], quint32(i));
                            return false;
                        }
                        number = quint16(colours.size());
                        numbers.insert(rgb, number);
                        colours.push_back(rgb);
                    }
                }
                *at++ = number;
            }
        }
        counts.resize(colours.size(), 0);
        for (const quint16 *p = out; p != at; ++p)
            ++counts[*p];
        return true;
    }
};

GifEncoder::GifEncoder(QSize size, ByteSink &sink, GifOptions options)
    : m_size(size), m_options(options), m_sink(sink)
{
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

qint64 GifEncoder::heldBytes() const
{
    if (!m_group)
        return 0;
    qint64 bytes = 0;
    for (const Group::Frame &frame : m_group->frames)
        bytes += qint64(frame.pixels.size() * sizeof(quint16));
    return bytes;
}

bool GifEncoder::addFrame(const QImage &frame, int delayCs)
{
    const size_t pixels = size_t(m_size.width()) * size_t(m_size.height());
    if (frame.size() != m_size || frame.depth() != 32)
        return fail(QStringLiteral("a frame is not of the animation's size"));
    if (m_group && !m_group->frames.empty()) {
        const bool full = (m_options.framesPerPalette > 0
                           && int(m_group->frames.size()) >= m_options.framesPerPalette)
            || heldBytes() + qint64(pixels * sizeof(quint16)) > m_options.groupBytes;
        if (full && !flush())
            return false;
    }
    QImage argb;
    if (m_options.transparent) {
        argb = frame.convertToFormat(QImage::Format_ARGB32);
        if (argb.isNull())
            return fail(noMemoryReason());
    }
    const QImage &taken = m_options.transparent ? argb : frame;
    if (!m_group)
        m_group = std::make_unique<Group>();
    std::vector<quint16> numbers(pixels);
    if (!m_group->take(taken, numbers.data(), false, m_options)) {
        // More colours than a group numbers: the frames before go with their
        // own palette, and this one starts a group, alone if it must be.
        if (!m_group->frames.empty() && !flush())
            return false;
        m_group = std::make_unique<Group>();
        if (!m_group->take(taken, numbers.data(), false, m_options))
            m_group->take(taken, numbers.data(), true, m_options);
    }
    m_group->frames.push_back({std::move(numbers), delayCs});
    m_mostHeld = std::max(m_mostHeld, heldBytes());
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

// One palette for the group's frames, then each frame mapped to it and written.
bool GifEncoder::flush()
{
    if (!m_group || m_group->frames.empty())
        return true;
    Group &group = *m_group;
    // The transparent pixels take the index after the palette's colours.
    std::vector<quint32> opaque, opaqueCounts;
    for (size_t i = 0; i < group.colours.size(); ++i) {
        if (group.colours[i] != kGifClear) {
            opaque.push_back(group.colours[i]);
            opaqueCounts.push_back(group.counts[i]);
        }
    }
    SharedPalette palette;
    std::vector<PaletteColour> paletteColours{{0, 0, 0}}; // a group of transparent pixels only
    if (!opaque.empty()) {
        if (!palette.build(opaque, opaqueCounts, m_options.quality, m_options.transparent ? 255 : 256))
            return fail(palette.error());
        paletteColours = palette.colours();
    }
    const int clearIndex = m_options.transparent ? int(paletteColours.size()) : -1;
    std::vector<unsigned char> indexOf(group.colours.size());
    for (size_t i = 0; i < group.colours.size(); ++i) {
        indexOf[i] = group.colours[i] == kGifClear ? static_cast<unsigned char>(clearIndex)
                                                   : palette.indexOf(group.colours[i]);
    }
    int tableSize = 2; // a colour table holds a power of two of colours
    while (tableSize < int(paletteColours.size()) + (clearIndex >= 0 ? 1 : 0))
        tableSize *= 2;
    std::vector<GifColorType> colours(size_t(tableSize), GifColorType{0, 0, 0});
    for (size_t i = 0; i < paletteColours.size(); ++i)
        colours[i] = {paletteColours[i].r, paletteColours[i].g, paletteColours[i].b};
    ColorMap map{GifMakeMapObject(tableSize, colours.data())};
    if (!map.p)
        return fail(noMemoryReason());

    // The first group's palette is the file's own; later ones go with each frame.
    const bool first = !m_gif;
    if (first && !open(map.p))
        return false;
    // Across a change of palette, a pixel is unchanged when its colour is:
    // same[a * 256 + b] for index a of the last palette and b of this one.
    std::vector<unsigned char> same;
    if (!m_previous.empty() && !m_options.transparent) {
        same.assign(256 * 256, 0);
        for (size_t a = 0; a < m_previousColours.size(); ++a) {
            for (size_t b = 0; b < palette.colours().size(); ++b) {
                const PaletteColour &x = m_previousColours[a], &y = palette.colours()[b];
                same[a * 256 + b] = x.r == y.r && x.g == y.g && x.b == y.b;
            }
        }
    }
    for (size_t k = 0; k < group.frames.size(); ++k) {
        Group::Frame &frame = group.frames[k];
        std::vector<unsigned char> indices(frame.pixels.size());
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = indexOf[frame.pixels[i]];
        std::vector<quint16>().swap(frame.pixels); // freed as soon as it is mapped
        if (!writeFrame(std::move(indices), frame.delayCs, first ? nullptr : map.p,
                        k == 0 && !same.empty() ? &same : nullptr, clearIndex))
            return false;
    }
    m_previousColours = paletteColours;
    m_group.reset();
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

// Writes the rectangle that differs from the previous frame (the whole first
// frame), left in place for the next frame to draw over. `sameColour` (see
// flush) when the previous frame has another palette; else indices compare.
bool GifEncoder::writeFrame(std::vector<unsigned char> &&indices, int delayCs, ColorMapObject *localMap,
                            const std::vector<unsigned char> *sameColour, int clearIndex)
{
    const int w = m_size.width(), h = m_size.height();
    int left = 0, top = 0, right = w - 1, bottom = h - 1;
    const auto changedBox = [&](auto same) {
        left = w, top = h, right = -1, bottom = -1;
        for (int y = 0; y < h; ++y) {
            const unsigned char *now = indices.data() + size_t(y) * w;
            const unsigned char *before = m_previous.data() + size_t(y) * w;
            int x0 = 0;
            while (x0 < w && same(before[x0], now[x0]))
                ++x0;
            if (x0 == w)
                continue;
            int x1 = w - 1;
            while (same(before[x1], now[x1]))
                --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y);
            bottom = y;
        }
        if (right < 0) // nothing changed: a frame still needs one pixel
            left = top = right = bottom = 0;
    };
    if (clearIndex >= 0) {
        // Drawn on a cleared canvas: the rectangle around what is not transparent.
        const unsigned char clear = static_cast<unsigned char>(clearIndex);
        m_previous.assign(size_t(w) * size_t(h), clear);
        changedBox([](unsigned char a, unsigned char b) { return a == b; });
    } else if (!m_previous.empty() && sameColour) {
        const unsigned char *table = sameColour->data();
        changedBox([table](unsigned char a, unsigned char b) { return table[a * 256 + b] != 0; });
    } else if (!m_previous.empty()) {
        changedBox([](unsigned char a, unsigned char b) { return a == b; });
    }

    GifFileType *gif = m_gif->gif;
    GraphicsControlBlock control;
    control.DisposalMode = clearIndex >= 0 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delayCs;
    control.TransparentColor = clearIndex >= 0 ? clearIndex : NO_TRANSPARENT_COLOR;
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
