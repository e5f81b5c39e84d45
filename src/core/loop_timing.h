// How long an exported animation of a looping effect is, and at which moments
// of the effect its frames are drawn, so that the file loops without a jump:
// the frames sample whole loops evenly, and the step from the last frame back
// to the first is like any other step.
//
//   const LoopPlan plan = planLoops(engine.loopMs(scene), 25, 0, 60);  // one loop
//   request.seconds = plan.seconds();
//   frame i is drawn at effect time i * plan.frameMs (the export asks for
//   i * 1000 / fps: scale its time by plan.timeScale()).
//
// A loop rarely lasts a whole number of frames, so the frames of a plan are
// spaced a little more or less than 1000 / fps apart (by at most half a frame
// over the whole animation): the file plays that much slower or faster.
#pragma once

#include <QString>

namespace tarvo {

struct LoopPlan {
    int fps = 25;
    int frames = 1;           // frames of the animation
    double frameMs = 40;      // effect time from one frame to the next
    int loops = 0;            // whole loops shown; 0 when the frames are not whole loops
    bool cut = false;         // one loop is longer than the limit: the first limit's seconds instead
    bool still = false;       // the picture never changes: one loop is one frame

    double seconds() const { return double(frames) / fps; }
    // Effect time per millisecond of the file.
    double timeScale() const { return frameMs * fps / 1000.0; }
};

// The plan for an effect that loops every `loopMs` milliseconds (0: it stands
// still; below 0: unknown, so `askedSeconds` are taken as they are) at `fps`
// frames a second. `askedSeconds` <= 0 asks for one loop; a length asks for
// the nearest whole number of loops (at least one, no more than `limitSeconds`
// hold). A loop longer than `limitSeconds` gives the first `limitSeconds` (or
// the asked length, when shorter) instead. `fps` must be at least 1.
LoopPlan planLoops(double loopMs, int fps, double askedSeconds, double limitSeconds);

// The export's choice of one loop: "One loop (2.4 s)"; for a still picture or
// a loop beyond the limit the text says so.
QString oneLoopText(double loopMs, double limitSeconds);

// What a plan saves: "3 loops: 7.2 s, 180 frames" (or "1 frame", or "60.0 s,
// 1500 frames" when it is not whole loops).
QString loopPlanText(const LoopPlan &plan);

// The note for a loop beyond the limit ("one loop lasts 87.3 s, longer than
// the 60 s limit: the first 60 s are saved, which do not loop seamlessly");
// empty when the plan is not cut.
QString loopCutNote(double loopMs, const LoopPlan &plan, double limitSeconds);

} // namespace tarvo
