// The effect engine of the program: draws any effect's picture at any moment
// with the very script the browser player runs (the engine part of
// tarvo-player.js, loaded from the program's own copy of that file), so the
// program and a browser show the same thing.
//
//   tarvo::EffectEngine engine;                      // loads the script once
//   const tarvo::EffectScene scene = tarvo::sceneOf(record);
//   QImage picture = engine.frame(scene, 1500);      // the picture 1.5 s in
//   engine.draw(painter, scene, ms);                 // or onto any painter
//   picture = engine.frame(scene, 1500, fit);        // at 1080 x 1920 (core/output_fit.h)
//   double loop = engine.loopMs(scene);              // it comes round after this
//   std::function<QImage(double)> frames =           // a frame source
//       [&engine, scene](double ms) { return engine.frame(scene, ms); };
//
// The picture is a pure function of the scene and the time: the same ms gives
// the same pixels whatever was drawn before. Drawing needs a QGuiApplication
// (fonts). An engine belongs to the thread that made it; make one per thread.
// The last scene's set-up is kept, so a run of frames of one scene costs only
// the drawing.
#pragma once

#include "core/loop_timing.h"
#include "core/output_fit.h"
#include "generator/effect_scene.h"

#include <QImage>
#include <QString>

#include <memory>

class QPainter;

namespace tarvo {

class EffectEngine {
public:
    EffectEngine();
    ~EffectEngine();
    EffectEngine(const EffectEngine &) = delete;
    EffectEngine &operator=(const EffectEngine &) = delete;

    // False when the script could not be loaded; errorString() says why.
    bool isReady() const;
    QString errorString() const;

    // Paints the scene's picture at `ms` milliseconds from the effect's start
    // into the rectangle (0, 0, scene.width, scene.height) of the painter's
    // current coordinates. The painter's state is kept. False (and nothing or
    // part of the picture drawn) when the scene names no effect or the script
    // failed, or when there is not enough memory left for the script to run
    // safely; errorString() says why.
    bool draw(QPainter &painter, const EffectScene &scene, double ms);

    // The picture at `ms` as an image of the scene's size (ARGB32 premultiplied,
    // opaque where the effect paints its background, which is everywhere; of
    // a scene without its background, withoutBackground(), ARGB32 with its
    // alpha not multiplied in, drawn at 16 bits a channel so that even a
    // faint edge pixel keeps its colour);
    // a null image for an empty size or a failure. Throws std::bad_alloc when
    // memory runs short (for the picture, or for the script: the engine does
    // not run the script without room for it, see draw()).
    QImage frame(const EffectScene &scene, double ms);
    // The picture at `ms` as an image of fit.output: the effect drawn as at
    // the scene's size through the fit's scale (at the output's resolution:
    // text, motion and spacing scale together), whole and centred with the
    // effect's background around it, or covering the image and cropped when
    // fit.fill. fit.applet is the scene's size. The same as frame()
    // when the fit is the identity.
    QImage frame(const EffectScene &scene, double ms, const OutputFit &fit);

    // The resting picture (the text standing still, as readers who ask for
    // reduced motion see it), as frame() gives a picture; null on a failure.
    QImage stillFrame(const EffectScene &scene);

    // Milliseconds per step of the effect, as the script reads the scene's
    // speed value (useful to pick a frame rate); 0 on a failure.
    double stepMs(const EffectScene &scene);

    // Milliseconds of one loop of the effect: the picture at ms + loop is the
    // one at ms, and the loop starts at 0. It follows from the scene's text,
    // lines, numbers, font, size and speed. 0 when the picture stands still;
    // -1 on a failure (errorString() says why).
    double loopMs(const EffectScene &scene);

    // The loop, the seam (the picture is the first one again at every
    // multiple of it: each fall of Curtain's curtain; 0 when only the loop
    // brings it back) and a list effect's number of lines (0 for a text):
    // what an export's plan is fitted to. loopMs is -1 on a failure.
    LoopShape loopShape(const EffectScene &scene);

    // How many lines of a list effect have been shown whole by `ms`
    // (Curtain: the pages its curtain has risen on; Marquee: the lines whose
    // end has come into view); -1 on a failure.
    int linesShown(const EffectScene &scene, double ms);

    // The bytes its laid-out texts and glyph outlines may take (the least
    // recently used are given up beyond them), and take now. A new scene
    // gives up the last one's.
    void setCacheBudget(qint64 bytes);
    qint64 cacheBytes() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tarvo
