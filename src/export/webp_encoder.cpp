#include "export/webp_encoder.h"

#include "export/alpha_edges.h"
#include "export/export_reasons.h"
#include "export/output_file.h"
#include "export/palette.h"

#include <webp/encode.h>

#include <algorithm>
#include <cstring>

namespace tarvo {

namespace {

constexpr quint32 kTransparent = 0;

void putLE(std::vector<unsigned char> &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void putChunkHeader(std::vector<unsigned char> &out, const char *tag, quint32 size)
{
    out.insert(out.end(), tag, tag + 4);
    putLE(out, size, 4);
}

// The box of the pixels of `now` (rows `stride` pixels apart) that differ
// from `before` (rows `w` apart), both `w` x `h`; empty when none do.
QRect changedBox(const quint32 *now, qsizetype stride, const quint32 *before, int w, int h)
{
    QRect box;
    for (int y = 0; y < h; ++y) {
        const quint32 *row = now + y * stride;
        const quint32 *was = before + size_t(y) * size_t(w);
        int x0 = 0;
        while (x0 < w && row[x0] == was[x0])
            ++x0;
        if (x0 == w)
            continue;
        int x1 = w - 1;
        while (row[x1] == was[x1])
            --x1;
        box |= QRect(x0, y, x1 - x0 + 1, 1);
    }
    return box;
}

} // namespace

WebPEncoder::WebPEncoder(QSize size, WebPOptions options)
    : m_size(size), m_options(options), m_canvas(size_t(std::max(0, size.width())) * size_t(std::max(0, size.height())))
{
    if (m_options.framesPerPalette <= 0)
        m_options.framesPerPalette = framesPerPalette(size);
}

WebPEncoder::~WebPEncoder() = default;

bool WebPEncoder::fail(const QString &why)
{
    m_error = why;
    return false;
}

// The library's coding of `w` x `h` ARGB pixels (rows `stride` apart): the
// chunks of a frame's data (a VP8L chunk), taken from the RIFF file the
// library writes around it.
bool WebPEncoder::codeByLibrary(const quint32 *argb, int stride, int w, int h, std::vector<unsigned char> &chunks,
                                bool lossy)
{
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        return fail(QStringLiteral("the WebP encoder could not start"));
    if (lossy) {
        // The colours at the quality asked, the alpha without loss; the
        // colours converted sharply, as thin strokes of text need.
        config.lossless = 0;
        config.quality = float(m_options.quality);
        config.method = 2;
        config.alpha_compression = 1;
        config.alpha_quality = 100;
        config.alpha_filtering = 1;
        config.use_sharp_yuv = 1;
        config.exact = 1; // the colours under transparent pixels are ours (bled from the edges)
    } else {
        config.lossless = 1;
        config.quality = m_options.effort;
        config.method = m_options.method;
    }
    picture.use_argb = 1;
    picture.width = w;
    picture.height = h;
    if (!WebPPictureAlloc(&picture))
        return fail(noMemoryReason());
    for (int y = 0; y < h; ++y)
        std::memcpy(picture.argb + size_t(y) * size_t(picture.argb_stride), argb + size_t(y) * size_t(stride),
                    size_t(w) * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool coded = WebPEncode(&config, &picture);
    const bool noMemory = picture.error_code == VP8_ENC_ERROR_OUT_OF_MEMORY;
    const int error = picture.error_code;
    WebPPictureFree(&picture);
    if (!coded) {
        WebPMemoryWriterClear(&writer);
        return fail(noMemory ? noMemoryReason()
                             : QStringLiteral("the WebP encoder failed (error %1)").arg(error));
    }
    // "RIFF" size "WEBP", then the chunks; a VP8X chunk is the file's, not the frame's.
    chunks.clear();
    size_t at = 12;
    while (at + 8 <= writer.size) {
        const size_t length = size_t(writer.mem[at + 4]) | size_t(writer.mem[at + 5]) << 8
            | size_t(writer.mem[at + 6]) << 16 | size_t(writer.mem[at + 7]) << 24;
        const size_t whole = std::min(writer.size - at, 8 + length + (length & 1));
        if (std::memcmp(writer.mem + at, "VP8X", 4) != 0)
            chunks.insert(chunks.end(), writer.mem + at, writer.mem + at + whole);
        at += whole;
    }
    WebPMemoryWriterClear(&writer);
    return true;
}

// One frame's colours (opaque ARGB, the canvas's size; outside `changed` the
// same as the canvas): only the rectangle that changed since the canvas is
// stored, and a frame that changes nothing only lengthens the one before.
bool WebPEncoder::addPicture(const std::vector<quint32> &argb, int startMs, const QRect &changed)
{
    const int w = m_size.width(), h = m_size.height();
    int left = 0, top = 0, right = w - 1, bottom = h - 1;
    if (!m_frames.empty()) {
        left = w, top = h, right = -1, bottom = -1;
        for (int y = changed.top(); y <= changed.bottom(); ++y) {
            const quint32 *now = argb.data() + size_t(y) * size_t(w);
            const quint32 *before = m_canvas.data() + size_t(y) * size_t(w);
            int x0 = changed.left();
            while (x0 <= changed.right() && now[x0] == before[x0])
                ++x0;
            if (x0 > changed.right())
                continue;
            int x1 = changed.right();
            while (now[x1] == before[x1])
                --x1;
            left = std::min(left, x0);
            right = std::max(right, x1);
            top = std::min(top, y);
            bottom = y;
        }
        if (right < 0)
            return true;
        // A frame's place is stored in steps of two pixels.
        left &= ~1;
        top &= ~1;
    }
    const int rw = right - left + 1, rh = bottom - top + 1;
    Frame frame;
    frame.x = left;
    frame.y = top;
    frame.w = rw;
    frame.h = rh;
    frame.startMs = startMs;
    const quint32 *rect = argb.data() + size_t(top) * size_t(w) + size_t(left);
    // Two ways to store the rectangle, the smaller kept: its pixels as they
    // are, or drawn over the canvas with those that stay the same left
    // transparent (which makes long runs of a picture that changes in few
    // places). Without loss, the library's coding of the pixels as they are
    // competes too: its predictors pay off on the many blends of the colours.
    std::vector<unsigned char> opaque = codeLosslessPicture(rect, w, rw, rh, m_options.alpha);
    if (m_options.lossless) {
        std::vector<unsigned char> library;
        if (!codeByLibrary(rect, w, rw, rh, library))
            return false;
        if (library.size() < opaque.size())
            opaque = std::move(library);
    }
    std::vector<unsigned char> clear;
    if (!m_frames.empty()) {
        std::vector<quint32> sub(size_t(rw) * size_t(rh));
        // Drawn over the canvas, a pixel that is not opaque would mix with
        // the one it replaces: then only the rectangle as it is will do.
        bool opaqueChanges = true;
        for (int y = 0; y < rh && opaqueChanges; ++y) {
            const quint32 *now = rect + size_t(y) * size_t(w);
            const quint32 *before = m_canvas.data() + size_t(top + y) * size_t(w) + size_t(left);
            quint32 *out = sub.data() + size_t(y) * size_t(rw);
            for (int x = 0; x < rw; ++x) {
                out[x] = now[x] == before[x] ? kTransparent : now[x];
                if (now[x] != before[x] && (now[x] >> 24) != 0xFF)
                    opaqueChanges = false;
            }
        }
        if (opaqueChanges)
            clear = codeLosslessPicture(sub.data(), rw, rw, rh, true);
    }
    if (!clear.empty() && (opaque.empty() || clear.size() < opaque.size())) {
        frame.blend = true;
        frame.data = std::move(clear);
        m_alpha = true;
    } else {
        frame.data = std::move(opaque);
    }
    m_frames.push_back(std::move(frame));
    for (int y = top; y <= bottom; ++y)
        std::memcpy(m_canvas.data() + size_t(y) * size_t(w) + size_t(left),
                    argb.data() + size_t(y) * size_t(w) + size_t(left), size_t(rw) * 4);
    return true;
}

// A frame with alpha, lossy: the rectangle that changed since the frame
// before, coded by the library, replacing the canvas's pixels there.
bool WebPEncoder::addLossyAlpha(const std::vector<quint32> &argb, int startMs)
{
    const int w = m_size.width(), h = m_size.height();
    int left = 0, top = 0, right = w - 1, bottom = h - 1;
    if (!m_frames.empty()) {
        const QRect box = changedBox(argb.data(), w, m_canvas.data(), w, h);
        if (box.isEmpty())
            return true; // the frame before lasts longer
        left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();
        left &= ~1;
        top &= ~1;
    }
    Frame frame;
    frame.x = left;
    frame.y = top;
    frame.w = right - left + 1;
    frame.h = bottom - top + 1;
    frame.startMs = startMs;
    if (!codeByLibrary(argb.data() + size_t(top) * size_t(w) + size_t(left), w, frame.w, frame.h, frame.data, true))
        return false;
    m_frames.push_back(std::move(frame));
    for (int y = top; y <= bottom; ++y)
        std::memcpy(m_canvas.data() + size_t(y) * size_t(w) + size_t(left),
                    argb.data() + size_t(y) * size_t(w) + size_t(left), size_t(right - left + 1) * 4);
    return true;
}

bool WebPEncoder::addFrame(const QImage &frame, int startMs)
{
    const int w = m_size.width(), h = m_size.height();
    if (m_options.alpha) {
        m_alpha = true;
        // ARGB, not premultiplied. Without loss a pixel without alpha is 0
        // whatever its colour, so that transparency is one value to the
        // coder; lossy, it takes its visible neighbours' colours, which the
        // halved chroma mixes into the edges (export/alpha_edges.h).
        QImage argbImage = frame.convertToFormat(QImage::Format_ARGB32);
        if (argbImage.isNull())
            return fail(noMemoryReason());
        if (!m_options.lossless)
            bleedColours(argbImage, 4);
        std::vector<quint32> argb(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            const QRgb *p = reinterpret_cast<const QRgb *>(argbImage.constScanLine(y));
            quint32 *out = argb.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x)
                out[x] = m_options.lossless && qAlpha(p[x]) == 0 ? kTransparent : quint32(p[x]);
        }
        return m_options.lossless ? addPicture(argb, startMs, QRect(0, 0, w, h)) : addLossyAlpha(argb, startMs);
    }
    if (m_options.lossless) {
        std::vector<quint32> argb(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            const uchar *p = frame.constScanLine(y);
            quint32 *out = argb.data() + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x, p += 4)
                out[x] = 0xFF000000u | quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
        }
        return addPicture(argb, startMs, QRect(0, 0, w, h));
    }
    // The frame counts towards its group's palette, and waits for it as the
    // rectangle where it differs from the frame before.
    QRect changed(0, 0, w, h);
    if (m_raw.empty()) {
        m_raw.resize(size_t(w) * size_t(h));
        m_rawShown = m_raw;
    } else {
        changed = changedBox(reinterpret_cast<const quint32 *>(frame.constBits()), frame.bytesPerLine() / 4,
                             m_raw.data(), w, h);
    }
    // A group's first frame is counted whole, the others where they changed.
    if (!m_palette) {
        m_palette = std::make_unique<SharedPalette>();
        if (!m_palette->begin(m_options.quality) || !m_palette->add(frame))
            return fail(m_palette->error());
    } else if (!m_palette->addChanged(frame, changed, m_raw.data(), w)) {
        return fail(m_palette->error());
    }
    Pending pending;
    pending.rect = changed;
    pending.startMs = startMs;
    pending.pixels.resize(size_t(changed.width()) * size_t(changed.height()));
    if (!m_frames.empty() || !m_pending.empty())
        m_changedBytes += qint64(pending.pixels.size()) * 4;
    for (int y = 0; y < changed.height(); ++y) {
        const quint32 *row = reinterpret_cast<const quint32 *>(frame.constScanLine(changed.top() + y)) + changed.left();
        std::memcpy(pending.pixels.data() + size_t(y) * size_t(changed.width()), row, size_t(changed.width()) * 4);
        std::memcpy(m_raw.data() + size_t(changed.top() + y) * size_t(w) + size_t(changed.left()), row,
                    size_t(changed.width()) * 4);
    }
    m_pending.push_back(std::move(pending));
    if (int(m_pending.size()) >= m_options.framesPerPalette)
        return flush();
    return true;
}

// The pending frames' palette, then each frame in its colours: the whole
// picture once for a new palette, then the rectangles that change.
bool WebPEncoder::flush()
{
    if (m_pending.empty())
        return true;
    const std::unique_ptr<SharedPalette> palette = std::move(m_palette);
    if (!palette->finish())
        return fail(palette->error());
    std::vector<quint32> colours;
    for (const PaletteColour &c : palette->colours())
        colours.push_back(0xFF000000u | quint32(c.r) << 16 | quint32(c.g) << 8 | c.b);
    const int w = m_size.width(), h = m_size.height();
    if (m_mapped.empty())
        m_mapped.resize(size_t(w) * size_t(h));
    std::vector<unsigned char> indices;
    // The pixels of `rect` of the picture as shown, in the palette's colours.
    const auto mapRect = [&](const QRect &rect) {
        std::vector<quint32> pixels(size_t(rect.width()) * size_t(rect.height()));
        for (int y = 0; y < rect.height(); ++y) {
            std::memcpy(pixels.data() + size_t(y) * size_t(rect.width()),
                        m_rawShown.data() + size_t(rect.top() + y) * size_t(w) + size_t(rect.left()),
                        size_t(rect.width()) * 4);
        }
        const QImage image(reinterpret_cast<const uchar *>(pixels.data()), rect.width(), rect.height(),
                           rect.width() * 4, QImage::Format_RGBX8888);
        indices.resize(pixels.size());
        palette->map(image, indices.data());
        for (int y = 0; y < rect.height(); ++y) {
            quint32 *out = m_mapped.data() + size_t(rect.top() + y) * size_t(w) + size_t(rect.left());
            const unsigned char *in = indices.data() + size_t(y) * size_t(rect.width());
            for (int x = 0; x < rect.width(); ++x)
                out[x] = colours[in[x]];
        }
    };
    bool first = true;
    for (Pending &frame : m_pending) {
        const QRect &rect = frame.rect;
        for (int y = 0; y < rect.height(); ++y) {
            std::memcpy(m_rawShown.data() + size_t(rect.top() + y) * size_t(w) + size_t(rect.left()),
                        frame.pixels.data() + size_t(y) * size_t(rect.width()), size_t(rect.width()) * 4);
        }
        std::vector<quint32>().swap(frame.pixels); // freed as soon as it is shown
        // A new palette may give any pixel another colour.
        const QRect changed = first ? QRect(0, 0, w, h) : rect;
        first = false;
        if (changed.isEmpty())
            continue; // nothing changed: the frame before lasts longer
        mapRect(changed);
        if (!addPicture(m_mapped, frame.startMs, changed))
            return false;
    }
    m_pending.clear();
    return true;
}

bool WebPEncoder::finish(int endMs, ByteSink &sink)
{
    if (!flush())
        return false;
    if (m_frames.empty())
        return fail(QStringLiteral("the animation has no frames"));
    const int w = m_size.width(), h = m_size.height();
    std::vector<unsigned char> head;
    // The RIFF header, then the extended header (an animation, with
    // transparency where a frame draws over the one before) and the
    // animation's own: a black background, played for ever.
    qint64 total = 4 + 18 + 14;
    for (const Frame &frame : m_frames)
        total += 8 + 16 + qint64(frame.data.size());
    if (total + 8 > 0xFFFFFFFFLL)
        return fail(QStringLiteral("the animation is too large for a WebP file"));
    putChunkHeader(head, "RIFF", quint32(total));
    head.insert(head.end(), {'W', 'E', 'B', 'P'});
    putChunkHeader(head, "VP8X", 10);
    putLE(head, (m_alpha ? 0x10u : 0u) | 0x02u, 4);
    putLE(head, quint32(w - 1), 3);
    putLE(head, quint32(h - 1), 3);
    putChunkHeader(head, "ANIM", 6);
    putLE(head, m_options.alpha ? 0u : 0xFF000000u, 4); // with alpha, a transparent background
    putLE(head, 0, 2);
    if (!sink.write(head.data(), qint64(head.size()))) {
        m_writeFailed = true;
        return fail(sink.error());
    }
    for (size_t i = 0; i < m_frames.size(); ++i) {
        Frame &frame = m_frames[i];
        const int end = i + 1 < m_frames.size() ? m_frames[i + 1].startMs : endMs;
        std::vector<unsigned char> anmf;
        putChunkHeader(anmf, "ANMF", quint32(16 + frame.data.size()));
        putLE(anmf, quint32(frame.x / 2), 3);
        putLE(anmf, quint32(frame.y / 2), 3);
        putLE(anmf, quint32(frame.w - 1), 3);
        putLE(anmf, quint32(frame.h - 1), 3);
        putLE(anmf, quint32(std::max(0, end - frame.startMs)), 3);
        anmf.push_back(frame.blend ? 0 : 2); // blend over the canvas, or not; never disposed
        if (!sink.write(anmf.data(), qint64(anmf.size()))
            || !sink.write(frame.data.data(), qint64(frame.data.size()))) {
            m_writeFailed = true;
            return fail(sink.error());
        }
        std::vector<unsigned char>().swap(frame.data);
    }
    m_frames.clear();
    return true;
}

} // namespace tarvo
