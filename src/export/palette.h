// One palette for a group of frames, made by libimagequant from all their
// colours, and the frames mapped to it without dithering: a colour always gets
// the same index, so a pixel that stays the same from frame to frame stays the
// same in the file. The GIF encoder writes the indices; the WebP encoder's
// default draws the frames in the palette's colours before its lossless
// coding, which packs a picture of few colours far tighter than lossy coding
// packs the effects' sharp edges.
#pragma once

#include <QImage>
#include <QSize>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace tarvo {

struct PaletteColour {
    unsigned char r, g, b;
};

class SharedPalette {
public:
    SharedPalette();
    ~SharedPalette();
    SharedPalette(const SharedPalette &) = delete;
    SharedPalette &operator=(const SharedPalette &) = delete;

    // The palette of the frames (RGBX8888, all of one size), aiming at
    // libimagequant's `quality` (0-100). False, with error() (noMemoryReason()
    // when an allocation failed), when it could not be made.
    bool build(const std::vector<QImage> &frames, int quality);
    // The same from the colours themselves (0xRRGGBB) and how many pixels
    // have each, as a group of frames counted them: no frame needs keeping
    // whole for its palette.
    // At most `maxColours` colours (2-256; a GIF with a transparent index
    // keeps one for it).
    bool build(const std::vector<quint32> &colours, const std::vector<quint32> &counts, int quality,
               int maxColours = 256);
    // The same palette made a frame at a time (a frame may go as soon as it
    // is added): begin(), add() each frame, finish(). The frames' exact
    // colours are counted, so the palette is the one the colours-and-counts
    // build() makes of them.
    bool begin(int quality);
    bool add(const QImage &frame);
    // The next frame, which differs from the one counted before only inside
    // `rect`: `before` (RGBX8888 rows `beforeStride` pixels apart, the whole
    // frame's size) is that frame. The same counts as add(), at the cost of
    // the rectangle's pixels.
    bool addChanged(const QImage &frame, const QRect &rect, const quint32 *before, int beforeStride);
    bool finish();
    const std::vector<PaletteColour> &colours() const { return m_colours; }
    // The index of each pixel of `frame`, row by row, into `out`. The frame
    // is RGBX8888 or RGB32.
    void map(const QImage &frame, unsigned char *out);
    // The index of one colour (0xRRGGBB): the nearest of the palette.
    unsigned char indexOf(quint32 rgb);
    QString error() const { return m_error; }

private:
    struct Histogram;
    struct Lookup;
    std::vector<PaletteColour> m_colours;
    std::unique_ptr<Lookup> m_lookup;
    std::unique_ptr<Histogram> m_histogram;
    QString m_error;
};

// A number for each colour (0xRRGGBB) met: an open table, looked up at every
// change of colour along a row of every frame, far quicker than a node map.
class ColourNumbers {
public:
    ColourNumbers() { m_keys.assign(1024, kEmpty); m_values.resize(1024); }
    // The colour's number, or -1 when it has none.
    qint64 find(quint32 rgb) const
    {
        for (size_t at = slot(rgb);; at = (at + 1) & (m_keys.size() - 1)) {
            if (m_keys[at] == rgb)
                return m_values[at];
            if (m_keys[at] == kEmpty)
                return -1;
        }
    }
    // Gives a colour without a number `number`.
    void insert(quint32 rgb, quint32 number)
    {
        if (2 * (m_count + 1) > m_keys.size())
            grow();
        size_t at = slot(rgb);
        while (m_keys[at] != kEmpty)
            at = (at + 1) & (m_keys.size() - 1);
        m_keys[at] = rgb;
        m_values[at] = number;
        ++m_count;
    }
    void clear() { *this = ColourNumbers(); }

private:
    static constexpr quint32 kEmpty = 0xFFFFFFFF;
    size_t slot(quint32 rgb) const { return size_t((rgb * 0x9E3779B1u) >> 8) & (m_keys.size() - 1); }
    void grow()
    {
        std::vector<quint32> keys = std::move(m_keys), values = std::move(m_values);
        m_keys.assign(keys.size() * 2, kEmpty);
        m_values.assign(keys.size() * 2, 0);
        m_count = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] != kEmpty)
                insert(keys[i], values[i]);
        }
    }
    std::vector<quint32> m_keys, m_values;
    size_t m_count = 0;
};

// Frames a palette is shared by by default: as many as fit in 128 MiB.
inline constexpr qint64 kPaletteGroupBytes = qint64(128) << 20;
inline int framesPerPalette(QSize size)
{
    const qint64 frameBytes = qint64(size.width()) * size.height() * 4;
    return int(std::max<qint64>(1, kPaletteGroupBytes / std::max<qint64>(1, frameBytes)));
}

// A pixel's colour as 0xRRGGBB: of RGBX8888 when `rgbxBytes`, else of RGB32.
inline quint32 rgbAt(const uchar *pixel, bool rgbxBytes)
{
    if (rgbxBytes)
        return quint32(pixel[0]) << 16 | quint32(pixel[1]) << 8 | pixel[2];
    quint32 argb;
    std::memcpy(&argb, pixel, sizeof argb);
    return argb & 0xFFFFFF;
}

} // namespace tarvo
