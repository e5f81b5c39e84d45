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

// The moment of the first loop (sampled at `samples` moments) whose ink box
// is most like the box of the text at rest (the largest overlap over union,
// the earliest of equals); for an effect that stands still, 0.
PosterFrame posterFrame(EffectEngine &engine, const EffectScene &scene, int samples = 96);

} // namespace tarvo
