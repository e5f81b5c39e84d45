// How long an exported animation of a looping effect is, and at which moments
// of the effect its frames are drawn, so that the file loops without a jump:
// the step from the last frame back to the first is like any other step.
//
//   LoopShape shape{engine.loopMs(scene), engine.seamMs(scene), lines};
//   const LoopPlan plan = planLoops(shape, 25, 0, 600);   // the default
//   request.seconds = plan.seconds();
//   frame i is drawn at effect time i * plan.frameMs (the export asks for
//   i * 1000 / fps: scale its time by plan.timeScale()); a plan that blends
//   mixes its last frames with the moments just before the first
//   (export/animation_export.h: plannedFrames does both).
//
// Three ways to come round:
// - whole loops, when one loop is short enough (a minute, or for a list every
//   line once within the limit): frames sample them evenly;
// - whole seams, when the picture comes back to its first sooner than the
//   loop (each fall of Curtain's curtain): as many as fit;
// - a blend, when nothing short repeats: the file holds a length of the
//   effect and its last second (at least eight frames) fades, frame by frame,
//   into the moments just before the first, so its end leads into its start
//   as any step does.
// A loop rarely lasts a whole number of frames, so the frames of whole loops
// are spaced a little more or less than 1000 / fps apart (by at most half a
// frame over the whole animation): the file plays that much slower or faster.
#pragma once

#include <QString>

namespace tarvo {

// The longest default export of an effect that is not a list: what a person
// would save of it. A list (Curtain, Marquee) may take up to the export's
// limit, so that every line shows once.
inline constexpr double kLoopAimSeconds = 60;

struct LoopShape {
    double loopMs = -1; // the picture at ms + loop is the one at ms; 0: still; below 0: unknown
    double seamMs = 0;  // the picture at every multiple of this is the first one (0: only the loop's)
    int lines = 0;      // a list effect's lines (0: the effect shows one text)
};

struct LoopPlan {
    int fps = 25;
    int frames = 1;           // frames of the animation
    double frameMs = 40;      // effect time from one frame to the next
    int loops = 0;            // whole loops shown; 0 when the frames are not whole loops
    int seams = 0;            // whole seams shown instead (loops is 0 then)
    int blendFrames = 0;      // the last frames that blend into the moments before the first
    bool still = false;       // the picture never changes: one loop is one frame

    double seconds() const { return double(frames) / fps; }
    // Effect time per millisecond of the file.
    double timeScale() const { return frameMs * fps / 1000.0; }
    // The effect time the file spans: the frame after the last is the first.
    double spanMs() const { return frames * frameMs; }
    // How much of frame i is the moment one span earlier (0 for no blend):
    // rising evenly over the blended frames, never all of it.
    double blendWeight(int i) const;
};

// The plan at `fps` frames a second (at least 1). `askedSeconds` <= 0 asks for
// the default: one loop when it is short enough (`aimSeconds`, or
// `limitSeconds` for a list), otherwise as many seams as fit, otherwise
// `aimSeconds` (a list: `limitSeconds`) ending in a blend. A length asks for
// the nearest whole number of loops (at least one for a loop within the aim),
// else of seams, else that length ending in a blend; never more than
// `limitSeconds` (the caller refuses a longer length first). A loop not known
// (below 0) saves the asked length (or `aimSeconds`) as it is.
LoopPlan planLoops(const LoopShape &shape, int fps, double askedSeconds, double limitSeconds,
                   double aimSeconds = kLoopAimSeconds);
// The same for an effect known only by its loop.
LoopPlan planLoops(double loopMs, int fps, double askedSeconds, double limitSeconds);

// The export's choice of the default: "One loop (2.4 s)"; for a still picture,
// a loop made of seams or one ending in a blend the text says so.
QString oneLoopText(const LoopShape &shape, double limitSeconds, double aimSeconds = kLoopAimSeconds);
QString oneLoopText(double loopMs, double limitSeconds);

// What a plan saves: "3 loops: 7.2 s, 180 frames" (or "1 frame", or "60.0 s,
// 1500 frames, its last second blended into its first frame").
QString loopPlanText(const LoopPlan &plan);

// The note a plan that is not whole loops gets (on standard error, and in the
// dialog): how it still loops without a jump, and for a list how many of its
// lines it shows (`shownLines` of `shape.lines`). Empty for whole loops, a
// still picture, or a loop not known (its length is saved as it is).
QString loopNote(const LoopShape &shape, const LoopPlan &plan, int shownLines);

// "The length must be more than 0 and at most 600 seconds." when `seconds`
// is not; empty when it is.
QString lengthProblem(double seconds, double limitSeconds);

} // namespace tarvo
