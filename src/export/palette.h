// One palette for a group of frames, made by libimagequant from all their
// colours, and the frames mapped to it without dithering: a colour always gets
// the same index, so a pixel that stays the same from frame to frame stays the
// same in the file. The GIF encoder writes the indices; the WebP encoder's
// default draws the frames in the palette's colours before its lossless
// coding, which packs a picture of few colours far tighter than lossy coding
// packs the effects' sharp edges.
#pragma once

#include <QImage>
#include <QString>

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
    bool build(const std::vector<quint32> &colours, const std::vector<quint32> &counts, int quality);
    // The same palette made a frame at a time (a frame may go as soon as it
    // is added): begin(), add() each frame, finish(). The frames' exact
    // colours are counted, so the palette is the one the colours-and-counts
    // build() makes of them.
    bool begin(int quality);
    bool add(const QImage &frame);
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

// Frames a palette is shared by by default: as many as fit in 128 MiB.
int framesPerPalette(QSize size);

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
