/*
 * Counts the exact colours of a group of frames, has libimagequant make one palette from the
 * counts, and turns pixels into indices of that palette. A frame is counted whole with add(), or,
 * once one frame is counted, only where it differs from the frame before with addChanged().
 * finish() settles the counts and passes colours and counts to the colours-and-counts build(). The
 * calls go begin(), add(), any mix of add() and addChanged(), then finish(); the frames build()
 * counts this same way. indexOf() and map() find each colour's nearest palette entry and remember
 * the answer in a table that begin() and each build() clear.
 */
#include "export/palette.h"

#include "export/export_reasons.h"

#include <libimagequant.h>

#include <algorithm>
#include <climits>

namespace tarvo {

namespace {

// Owners of libimagequant's objects, so every way out frees them.
struct LiqAttr {
    // May be null when libimagequant cannot allocate; build() checks it before any use.
    liq_attr *p = liq_attr_create();
    ~LiqAttr() { if (p) liq_attr_destroy(p); }
};
struct LiqHistogram {
    liq_histogram *p = nullptr;
    ~LiqHistogram() { if (p) liq_histogram_destroy(p); }
};
struct LiqResult {
    liq_result *p = nullptr;
    ~LiqResult() { if (p) liq_result_destroy(p); }
};
// The palette libimagequant makes of the histogram, into `colours`.
bool quantize(liq_histogram *histogram, liq_attr *attr, std::vector<PaletteColour> &colours, QString &error)
{
    LiqResult result;
    const liq_error quantized = liq_histogram_quantize(histogram, attr, &result.p);
    if (quantized != LIQ_OK) {
        error = quantized == LIQ_OUT_OF_MEMORY ? noMemoryReason()
                                               : QStringLiteral("the colours could not be reduced to a palette");
        return false;
    }
    const liq_palette *palette = liq_get_palette(result.p);
    // The palette has at most the colours set by liq_set_max_colors in build(), so every index
    // fits an unsigned char.
    for (unsigned i = 0; i < palette->count; ++i)
        colours.push_back({palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
    return true;
}

} // namespace

// The colours counted so far: each exact colour (0xRRGGBB) once, in the order
// met, with its number of pixels. A frame may be counted as the one before
// with some pixels changed: each colour then keeps its pixels in the latest
// frame (`now`), and its count (`counts`) has been brought up to the frame
// `since` (those of the frames since are added when it next changes).
struct SharedPalette::Histogram {
    ColourNumbers numbers;
    std::vector<quint32> colours;
    std::vector<quint64> counts, now;
    std::vector<int> since;
    int quality = 0;
    int frames = 0;

    size_t numberOf(quint32 rgb)
    {
        const qint64 found = numbers.find(rgb);
        if (found >= 0)
            return size_t(found);
        const size_t number = colours.size();
        numbers.insert(rgb, quint32(number));
        colours.push_back(rgb);
        counts.push_back(0);
        now.push_back(0);
        // `since` starts at the frame being counted, so settle() adds nothing for frames counted
        // before the colour was met.
        since.push_back(frames);
        return number;
    }
    // Brings the colour's count up to the frame being counted.
    void settle(size_t number)
    {
        // `frames - since` counted frames held `now` pixels of this colour that are not yet in
        // `counts`: with now 100, since 2 and frames 5, frames 2, 3 and 4 add 300.
        counts[number] += now[number] * quint64(frames - since[number]);
        since[number] = frames;
    }
    void settleAll()
    {
        for (size_t i = 0; i < colours.size(); ++i)
            settle(i);
    }
};

// A colour met before is looked up.
struct SharedPalette::Lookup {
    ColourNumbers known;
};

SharedPalette::SharedPalette() : m_lookup(std::make_unique<Lookup>()) {}
SharedPalette::~SharedPalette() = default;

bool SharedPalette::build(const std::vector<QImage> &frames, int quality)
{
    if (frames.empty()) {
        m_colours.clear();
        m_lookup->known.clear();
        m_error = QStringLiteral("there are no frames for the palette");
        return false;
    }
    if (!begin(quality))
        return false;
    for (const QImage &frame : frames) {
        if (!add(frame))
            return false;
    }
    return finish();
}

bool SharedPalette::begin(int quality)
{
    m_colours.clear();
    m_lookup->known.clear();
    m_histogram = std::make_unique<Histogram>();
    m_histogram->quality = quality;
    return true;
}

// The frame's exact colours are counted, in the order they are met, so that
// the palette is the one build() makes from the same colours and counts (the
// GIF's, for the same frames).
bool SharedPalette::add(const QImage &frame)
{
    if (!m_histogram) {
        m_error = QStringLiteral("the colour reduction was not started");
        return false;
    }
    Histogram &h = *m_histogram;
    const bool bytes = frame.format() == QImage::Format_RGBX8888 || frame.format() == QImage::Format_RGBA8888;
    const int w = frame.width(), height = frame.height();
    // The frame replaces the one before: every colour's pixels are this frame's.
    h.settleAll();
    // Once every colour is settled, the frame's pixels are counted from zero, because this frame
    // replaces the one before.
    std::fill(h.now.begin(), h.now.end(), 0);
    for (int y = 0; y < height; ++y) {
        const uchar *p = frame.constScanLine(y);
        // rgbAt keeps only 24 bits, so this value never matches a pixel, and the first pixel of
        // each row is always looked up.
        quint32 last = 0xFFFFFFFF;
        size_t number = 0;
        for (int x = 0; x < w; ++x, p += 4) {
            const quint32 rgb = rgbAt(p, bytes);
            if (rgb != last) {
                last = rgb;
                number = h.numberOf(rgb);
            }
            ++h.now[number];
        }
    }
    // `frames` is the number of frames counted so far, and settle() multiplies by it.
    ++h.frames;
    return true;
}

bool SharedPalette::addChanged(const QImage &frame, const QRect &rect, const quint32 *before, int beforeStride)
{
    // Only differences are applied, so a whole frame must have been counted first to give `now`
    // its values.
    if (!m_histogram || m_histogram->frames == 0) {
        m_error = QStringLiteral("the colour reduction was not started");
        return false;
    }
    Histogram &h = *m_histogram;
    const bool bytes = frame.format() == QImage::Format_RGBX8888 || frame.format() == QImage::Format_RGBA8888;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const uchar *p = frame.constScanLine(y) + size_t(rect.left()) * 4;
        // `before` is indexed in pixels: its row `y` begins `y * beforeStride` values in. Its
        // pixels are read with the frame's byte layout.
        const uchar *q = reinterpret_cast<const uchar *>(before + size_t(y) * size_t(beforeStride) + size_t(rect.left()));
        for (int x = rect.left(); x <= rect.right(); ++x, p += 4, q += 4) {
            const quint32 rgb = rgbAt(p, bytes), was = rgbAt(q, bytes);
            if (rgb == was)
                continue;
            const size_t gone = h.numberOf(was), come = h.numberOf(rgb);
            // Each colour is settled before its `now` changes, so earlier frames count the old
            // number. For example, with now 10, since 1 and frames 3, 20 is added, and then now
            // becomes 9.
            h.settle(gone);
            --h.now[gone];
            h.settle(come);
            ++h.now[come];
        }
    }
    ++h.frames;
    return true;
}

bool SharedPalette::finish()
{
    // The histogram is moved out, so it is freed on every return, and add() fails until begin() is
    // called again.
    const std::unique_ptr<Histogram> counted = std::move(m_histogram);
    if (!counted || counted->frames == 0) {
        m_error = QStringLiteral("there are no frames for the palette");
        return false;
    }
    counted->settleAll();
    std::vector<quint32> counts(counted->counts.size());
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] = quint32(std::min<quint64>(counted->counts[i], UINT_MAX));
    return build(counted->colours, counts, counted->quality);
}

bool SharedPalette::build(const std::vector<quint32> &colours, const std::vector<quint32> &counts, int quality,
                          int maxColours)
{
    m_colours.clear();
    m_lookup->known.clear();
    if (colours.empty() || counts.size() != colours.size()) {
        m_error = QStringLiteral("there are no frames for the palette");
        return false;
    }
    LiqAttr attr;
    // A histogram is only made when the attributes exist; the next check reports either failure as
    // a lack of memory.
    LiqHistogram histogram{attr.p ? liq_histogram_create(attr.p) : nullptr};
    if (!attr.p || !histogram.p) {
        m_error = noMemoryReason();
        return false;
    }
    // Out-of-range arguments are clamped: a quality of 150 becomes 100, and a maxColours of 1
    // becomes 2 or one of 300 becomes 256.
    if (liq_set_quality(attr.p, 0, std::clamp(quality, 0, 100)) != LIQ_OK || liq_set_speed(attr.p, 10) != LIQ_OK
        || liq_set_max_colors(attr.p, std::clamp(maxColours, 2, 256)) != LIQ_OK) {
        m_error = QStringLiteral("the colour reduction could not start");
        return false;
    }
    std::vector<liq_histogram_entry> entries(colours.size());
    for (size_t i = 0; i < colours.size(); ++i) {
        const quint32 c = colours[i];
        // 0xRRGGBB is split into its bytes, fully opaque. For example, 0x336699 gives 0x33, 0x66,
        // 0x99, 255.
        entries[i].color = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                            static_cast<unsigned char>(c), 255};
        // A zero count is raised to one.
        entries[i].count = std::max<quint32>(1, counts[i]);
    }
    const liq_error added = liq_histogram_add_colors(histogram.p, attr.p, entries.data(), int(entries.size()), 0);
    if (added != LIQ_OK) {
        m_error = added == LIQ_OUT_OF_MEMORY ? noMemoryReason()
                                             : QStringLiteral("the colour reduction could not read the colours");
        return false;
    }
    return quantize(histogram.p, attr.p, m_colours, m_error);
}

unsigned char SharedPalette::indexOf(quint32 rgb)
{
    ColourNumbers &known = m_lookup->known;
    const qint64 found = known.find(rgb);
    // A colour met before keeps the index found for it then, so the same colour always maps to the
    // same index.
    if (found >= 0)
        return static_cast<unsigned char>(found);
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    // With an empty palette the loop does not run, and index 0 is returned.
    int best = 0, bestDistance = INT_MAX;
    for (size_t i = 0; i < m_colours.size(); ++i) {
        const PaletteColour &c = m_colours[i];
        const int dr = r - c.r, dg = g - c.g, db = b - c.b;
        const int distance = dr * dr + dg * dg + db * db;
        // The test is strict, so on a tie the earlier entry wins. For example, 0x101010 against
        // entries 0x000000 and 0x202020 is 768 from each and gets index 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
        }
    }
    known.insert(rgb, quint32(best));
    return static_cast<unsigned char>(best);
}

void SharedPalette::map(const QImage &frame, unsigned char *out)
{
    const int w = frame.width();
    const bool bytes = frame.format() == QImage::Format_RGBX8888 || frame.format() == QImage::Format_RGBA8888;
    for (int y = 0; y < frame.height(); ++y) {
        const uchar *p = frame.constScanLine(y);
        // The sentinel cannot equal any 24-bit colour, so each row begins with a lookup. `out`
        // must hold width × height bytes.
        quint32 last = 0xFFFFFFFF;
        unsigned char lastIndex = 0;
        for (int x = 0; x < w; ++x, p += 4) {
            const quint32 rgb = rgbAt(p, bytes);
            if (rgb != last) {
                last = rgb;
                lastIndex = indexOf(rgb);
            }
            *out++ = lastIndex;
        }
    }
}

} // namespace tarvo
