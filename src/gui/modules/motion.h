// The moving part of the program, the effect engine and the animation
// exporters, lives in a module of its own (tarvo-motion.so) that is loaded
// the first time a live preview or an export needs it, so the program starts
// without its libraries (the script engine, the video, WebP and GIF coders).
//
//   QString why;
//   if (Motion *motion = loadMotion(&why)) {
//       std::unique_ptr<FrameEngine> engine = motion->newEngine();
//       QImage picture = engine->frame(scene, 1500);
//   }
//
// FrameEngine is the effect engine as the windows see it (see
// engine/effect_engine.h for what each call does); Motion's export calls are
// those of export/animation_export.h.
#pragma once

#include "export/export_plan.h"
#include "generator/effect_scene.h"

#include <QImage>
#include <QString>

#include <memory>

class QPainter;

namespace tarvo {

class FrameEngine {
public:
    virtual ~FrameEngine() = default;
    virtual bool isReady() const = 0;
    virtual QString errorString() const = 0;
    virtual bool draw(QPainter &painter, const EffectScene &scene, double ms) = 0;
    virtual QImage frame(const EffectScene &scene, double ms) = 0;
    virtual QImage frame(const EffectScene &scene, double ms, const OutputFit &fit) = 0;
    virtual double loopMs(const EffectScene &scene) = 0;
    // As EffectEngine's: what an export's plan is fitted to, and the lines a
    // list shows by `ms`.
    virtual LoopShape loopShape(const EffectScene &scene) = 0;
    virtual int linesShown(const EffectScene &scene, double ms) = 0;
    virtual void setCacheBudget(qint64 bytes) = 0;
    virtual qint64 cacheBytes() const = 0;
};

class Motion {
public:
    virtual ~Motion() = default;
    // A new engine, belonging to the calling thread.
    virtual std::unique_ptr<FrameEngine> newEngine() = 0;
    // The poster of the scene: the moment of its first loop where the whole
    // text shows (engine/poster_frame.h), put in *ms; null on a failure.
    virtual QImage poster(const EffectScene &scene, double *ms) = 0;
    virtual ExportEstimate estimateExport(const ExportPlan &plan, const FrameSource &frames) = 0;
    virtual ExportResult exportAnimation(const ExportPlan &plan, const FrameSource &frames,
                                         const ExportProgress &progress) = 0;
};

// The module's file name, and the function it gives its Motion by.
inline constexpr char kMotionModule[] = "tarvo-motion.so";
inline constexpr char kMotionEntry[] = "tarvo_motion";
using MotionEntry = Motion *(*)();

// The loaded module's Motion; loads the module on the first call. Null when
// it cannot be loaded, `why` then says why (a sentence without its full stop).
// Any thread may ask.
Motion *loadMotion(QString *why = nullptr);

} // namespace tarvo
