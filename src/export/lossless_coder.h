// Tarvo's own coder of pictures without loss, in WebP's lossless format
// (VP8L). A picture of at most 256 colours is coded as indices into a table
// of its own colours (packed two, four or eight to a pixel when there are at
// most 16, 4 or 2), else as green, and red and blue less green, whichever
// is smaller. Each pixel is a literal, a colour recently seen (the colour
// cache, its size chosen for the picture) or part of a copy of earlier
// pixels: the run to its left or the row above, and in a picture of at most
// 4096 pixels also the near places of the rows above or any earlier pixels
// that begin alike (in larger ones that search cost more processor time than
// the bytes it saved); one set of prefix codes covers the whole picture.
#pragma once

#include <QtGlobal>

#include <vector>

namespace tarvo {

// The VP8L chunk ("VP8L", its size, the coded picture) of `w` x `h` ARGB
// pixels, rows `stride` pixels apart; `alpha` tells a reader whether any
// pixel is transparent. At most 16384 x 16384.
std::vector<unsigned char> codeLosslessPicture(const quint32 *argb, int stride, int w, int h, bool alpha);

} // namespace tarvo
