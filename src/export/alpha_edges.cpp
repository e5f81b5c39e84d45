#include "export/alpha_edges.h"

#include <algorithm>
#include <vector>

namespace tarvo {

void bleedColours(QImage &image, int reach)
{
    const int w = image.width(), h = image.height();
    // 2 where a pixel has its colour (visible, or given one), 1 where it is
    // about to get one in this pass; the pixels given one last (the visible
    // ones at first), whose neighbours come next.
    std::vector<unsigned char> state(size_t(w) * size_t(h), 0);
    std::vector<int> front, coming;
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (qAlpha(line[x]) != 0) {
                state[size_t(y) * size_t(w) + size_t(x)] = 2;
                front.push_back(y * w + x);
            }
        }
    }
    QRgb *bits = reinterpret_cast<QRgb *>(image.bits());
    const int stride = int(image.bytesPerLine() / 4);
    for (int pass = 0; pass < reach && !front.empty(); ++pass) {
        coming.clear();
        for (const int at : front) {
            const int x = at % w, y = at / w;
            for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy) {
                for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx) {
                    unsigned char &s = state[size_t(yy) * size_t(w) + size_t(xx)];
                    if (s == 0) {
                        s = 1;
                        coming.push_back(yy * w + xx);
                    }
                }
            }
        }
        // Each the mean of its neighbours that had a colour before this pass.
        for (const int at : coming) {
            const int x = at % w, y = at / w;
            int r = 0, g = 0, b = 0, n = 0;
            for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy) {
                for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx) {
                    if (state[size_t(yy) * size_t(w) + size_t(xx)] != 2)
                        continue;
                    const QRgb c = bits[size_t(yy) * size_t(stride) + size_t(xx)];
                    r += qRed(c);
                    g += qGreen(c);
                    b += qBlue(c);
                    ++n;
                }
            }
            bits[size_t(y) * size_t(stride) + size_t(x)] = qRgba((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n, 0);
        }
        for (const int at : coming)
            state[size_t(at)] = 2;
        front.swap(coming);
    }
}

} // namespace tarvo
