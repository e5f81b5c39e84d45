// The poster of an effect: one moment of it where the whole text shows, for
// a link preview, a search engine and readers who ask for reduced motion.
#pragma once

#include "generator/effect_scene.h"

#include <QImage>
#include <QRect>

namespace tarvo {

class EffectEngine;

struct PosterFrame {
    double ms = 0;     // the moment, in ms from the effect's start
    QImage picture;    // the frame at that moment; null on a failure
    QRect textBox;     // where the text's ink lies in the resting picture
    QRect inkBox;      // where the ink lies in the picture
};

// Where a picture differs from its top-left pixel (the background); empty
// when it does not.
QRect inkBox(const QImage &picture);

// The moment of the first loop where the whole text shows: the frame whose
// ink box spans the box of the text at rest (at least as wide and as tall) and
// keeps clear of every edge of the picture the resting text keeps clear of;
// among those, the one whose ink box is most like the text's (the largest
// overlap over union); of a while of such moments, its middle (the earliest
// of equally long whiles). Where no moment spans the text
// (a list that scrolls in one row cannot show its lines one above the other),
// the moment that falls least short. The loop is sampled at `samples` whole
// milliseconds, then more finely around the best of them. For an effect that
// stands still, 0.
PosterFrame posterFrame(EffectEngine &engine, const EffectScene &scene, int samples = 96);

} // namespace tarvo
