// The colours under the transparent pixels of a picture with alpha, for the
// lossy coders: none of them shows, but chroma kept at half size and lossy
// coding mix neighbouring colours, so that the black a drawing leaves under
// its transparent pixels would darken the edges of the text (its partly
// transparent pixels) in the file.
#pragma once

#include <QImage>

namespace tarvo {

// Gives the fully transparent pixels of a straight ARGB32 picture the
// colours of their nearest visible neighbours, `reach` pixels out from the
// visible ones (each the mean of its neighbours that had a colour before).
// No pixel changes how it looks: their alpha stays 0.
void bleedColours(QImage &image, int reach);

} // namespace tarvo
