/*
 * Picks, from a LoopShape and the export's limits, a LoopPlan: the frame count, the effect time
 * between frames, and whether whole loops, whole seams or a blend close the loop. planLoops tries
 * these in order: a still picture, an unknown loop, whole loops, whole seams, and finally a blend.
 * sampleWhole and blendTo fill in frames and frameMs for the last three cases. oneLoopText reruns
 * planLoops at 25 fps with no asked length to name the default choice, while loopPlanText and
 * loopNote describe a plan already made.
 */
#include "core/loop_timing.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// Rounds to the nearest frame, never below one: 2.4 s at 25 fps gives 60.
int framesOf(double seconds, int fps) { return std::max(1, int(std::lround(seconds * fps))); }

// Milliseconds to seconds with one decimal: 2400 gives "2.4".
QString secondsText(double ms) { return QString::number(ms / 1000.0, 'f', 1); }

// 'g' with six digits drops trailing zeros: 600 gives "600".
QString limitText(double limitSeconds) { return QString::number(limitSeconds, 'g', 6); }

// The longest default of the shape: a list may take the limit.
double defaultMost(const LoopShape &shape, double limitSeconds, double aimSeconds)
{
    // A list may use the whole limit, and any other shape the smaller of aim and limit. With aim
    // 60 and limit 600 that is 60000 ms.
    return (shape.lines > 0 ? limitSeconds : std::min(aimSeconds, limitSeconds)) * 1000;
}

// A seam counts only when it is positive and shorter than the loop; a seam equal to the loop
// repeats nothing new.
bool hasSeams(const LoopShape &shape) { return shape.seamMs > 0 && shape.seamMs < shape.loopMs; }

// Whole repeats of `unit` ms: frames sample them evenly.
void sampleWhole(LoopPlan &plan, double unit, int count)
{
    const double total = count * unit;
    // With a 2410 ms loop taken 3 times at 25 fps, the total is 7230 ms, giving 180.75, so 181
    // frames about 39.94 ms apart.
    plan.frames = std::max(1, int(std::lround(total * plan.fps / 1000)));
    plan.frameMs = total / plan.frames;
}

// `ms` of the effect at the file's own pace, its last second blended into the
// moments before the first frame: at least eight frames, so that no step of
// the blend moves a pixel by more than a ninth of the way (a quarter of the
// file at most).
void blendTo(LoopPlan &plan, double ms)
{
    plan.frames = framesOf(ms / 1000, plan.fps);
    plan.frameMs = 1000.0 / plan.fps;
    // Fewer than 4 frames get no blend. Otherwise a second's worth (at least 8) is blended, capped
    // at a quarter of the frames: 60 s at 25 fps gives 1500 frames and 25 blended; 15 frames at 5
    // fps give 3.
    plan.blendFrames = plan.frames < 4 ? 0 : std::min(std::max(plan.fps, 8), plan.frames / 4);
}

} // namespace

double LoopPlan::blendWeight(int i) const
{
    // j counts frames within the blended tail. With 100 frames and 25 blended, frame 75 weighs
    // 1/26 and frame 99 weighs 25/26.
    const int j = i - (frames - blendFrames);
    if (blendFrames <= 0 || j < 0 || j >= blendFrames)
        return 0;
    return double(j + 1) / (blendFrames + 1);
}

LoopPlan planLoops(const LoopShape &shape, int fps, double askedSeconds, double limitSeconds, double aimSeconds)
{
    LoopPlan plan;
    // fps is at least 1, so the divisions by fps below never divide by zero.
    plan.fps = std::max(1, fps);
    const bool asked = askedSeconds > 0; // NaN asks nothing
    // An asked length over the limit is capped at the limit.
    const double askedMs = std::min(askedSeconds, limitSeconds) * 1000;
    const double loopMs = shape.loopMs;
    if (loopMs == 0) {
        plan.still = true;
        plan.loops = 1;
        plan.frames = asked ? framesOf(askedMs / 1000, plan.fps) : 1;
        plan.frameMs = 1000.0 / plan.fps;
        return plan;
    }
    const double limitMs = limitSeconds * 1000;
    // A negative, NaN or infinite loop saves the asked length, or the default, with no loops,
    // seams or blend.
    if (!(loopMs > 0) || !std::isfinite(loopMs)) {
        // No loop known: the asked length (or the aim) as it is.
        plan.frames = framesOf((asked ? askedMs : std::min(aimSeconds, limitSeconds) * 1000) / 1000, plan.fps);
        plan.frameMs = 1000.0 / plan.fps;
        return plan;
    }
    // With a 600 s limit and a 2400 ms loop, at most 250 loops fit.
    const int mostLoops = int(std::floor(limitMs / loopMs));
    const int mostSeams = hasSeams(shape) ? int(std::floor(limitMs / shape.seamMs)) : 0;
    if (asked) {
        // Nearest whole loops: 7 s of a 2.4 s loop is 2.92, so 3. A loop within the aim is raised
        // to 1, so 1 s asked still gives one 2.4 s loop.
        int loops = int(std::round(askedMs / loopMs));
        if (loopMs <= aimSeconds * 1000)
            loops = std::max(loops, 1);
        loops = std::min(loops, mostLoops);
        if (loops >= 1) {
            plan.loops = loops;
            sampleWhole(plan, loopMs, loops);
            return plan;
        }
        // The loop is longer than the limit, or longer than the aim with under half a loop asked,
        // so whole seams are tried next.
        if (mostSeams >= 1) {
            plan.seams = std::clamp(int(std::round(askedMs / shape.seamMs)), 1, mostSeams);
            sampleWhole(plan, shape.seamMs, plan.seams);
            return plan;
        }
        blendTo(plan, askedMs);
        return plan;
    }
    const double most = defaultMost(shape, limitSeconds, aimSeconds);
    // One loop is the default when it fits the default length, or fits both limit and aim. A
    // list's 300 s loop with a 600 s limit qualifies; a 90 s loop of a single text does not.
    if (loopMs <= most || (loopMs <= limitMs && loopMs <= aimSeconds * 1000)) {
        plan.loops = 1;
        sampleWhole(plan, loopMs, 1);
        return plan;
    }
    if (mostSeams >= 1) {
        // As many seams as fit in the default length, at least one and no more than fit in the
        // limit.
        plan.seams = std::max(1, std::min(mostSeams, int(std::floor(most / shape.seamMs))));
        sampleWhole(plan, shape.seamMs, plan.seams);
        return plan;
    }
    blendTo(plan, most);
    return plan;
}

LoopPlan planLoops(double loopMs, int fps, double askedSeconds, double limitSeconds)
{
    // Without seams or lines, the default aim applies.
    return planLoops(LoopShape{loopMs, 0, 0}, fps, askedSeconds, limitSeconds);
}

QString oneLoopText(const LoopShape &shape, double limitSeconds, double aimSeconds)
{
    if (shape.loopMs == 0)
        return QStringLiteral("One loop (the picture stands still: one frame)");
    // With no asked length this is the default plan; only its kind and its seconds are read here.
    const LoopPlan plan = planLoops(shape, 25, 0, limitSeconds, aimSeconds);
    if (plan.loops >= 1)
        return QStringLiteral("One loop (%1 s)").arg(secondsText(shape.loopMs));
    if (plan.seams >= 1) {
        return QStringLiteral("One loop is %1 s, over the %2 s limit: whole rounds of %3 s instead")
            .arg(secondsText(shape.loopMs), limitText(limitSeconds), secondsText(shape.seamMs));
    }
    return QStringLiteral("One loop is %1 s: %2 s, blended back into the start")
        .arg(secondsText(shape.loopMs), QString::number(plan.seconds(), 'g', 6));
}

QString oneLoopText(double loopMs, double limitSeconds) { return oneLoopText(LoopShape{loopMs, 0, 0}, limitSeconds); }

QString loopPlanText(const LoopPlan &plan)
{
    const QString frames = plan.frames == 1 ? QStringLiteral("1 frame") : QStringLiteral("%1 frames").arg(plan.frames);
    const QString length = QString::number(plan.seconds(), 'f', 1) + QStringLiteral(" s");
    // A still picture given an asked length has more than one frame and falls through to the
    // generic text below.
    if (plan.still && plan.frames == 1)
        return QStringLiteral("1 frame (the picture stands still)");
    if (plan.blendFrames > 0) {
        return length + QStringLiteral(", ") + frames + QStringLiteral(", the last %1 blended into the first")
                                                            .arg(plan.blendFrames == 1 ? QStringLiteral("frame")
                                                                                       : QStringLiteral("%1 frames").arg(plan.blendFrames));
    }
    // No loops and no seams without a blend means an unknown loop: only the length and frame count
    // are shown.
    if (plan.still || (plan.loops == 0 && plan.seams == 0))
        return length + QStringLiteral(", ") + frames;
    if (plan.seams > 0) {
        const QString rounds = plan.seams == 1 ? QStringLiteral("1 round") : QStringLiteral("%1 rounds").arg(plan.seams);
        return rounds + QStringLiteral(": ") + length + QStringLiteral(", ") + frames;
    }
    const QString loops = plan.loops == 1 ? QStringLiteral("1 loop") : QStringLiteral("%1 loops").arg(plan.loops);
    return loops + QStringLiteral(": ") + length + QStringLiteral(", ") + frames;
}

QString loopNote(const LoopShape &shape, const LoopPlan &plan, int shownLines)
{
    // Whole loops, a still picture, and a loop that is not positive get no note.
    if (plan.loops > 0 || plan.still || !(shape.loopMs > 0))
        return QString();
    QString note;
    const QString saved = QString::number(plan.seconds(), 'g', 6);
    if (plan.seams > 0) {
        const QString rounds = plan.seams == 1 ? QStringLiteral("1 whole round")
                                               : QStringLiteral("%1 whole rounds").arg(plan.seams);
        note = QStringLiteral("one loop lasts %1 s: the file holds %2 of %3 s, each ending as the first begins, "
                              "so it loops without a jump")
                   .arg(secondsText(shape.loopMs), rounds, secondsText(shape.seamMs));
    } else {
        note = QStringLiteral("one loop lasts %1 s: the file holds %2 s of it, its last %3 blended into the "
                              "first, so it loops without a jump")
                   .arg(secondsText(shape.loopMs), saved,
                        plan.blendFrames == 1 ? QStringLiteral("frame")
                                              : QStringLiteral("%1 frames").arg(plan.blendFrames));
    }
    // The line count is added only for a list that shows fewer lines than it holds.
    if (shape.lines > 0 && shownLines < shape.lines) {
        note += QStringLiteral("; it shows %1 of the %2 lines")
                    .arg(shownLines)
                    .arg(shape.lines);
    }
    return note;
}

QString lengthProblem(double seconds, double limitSeconds)
{
    if (seconds > 0 && seconds <= limitSeconds) // NaN fails too
        return QString();
    return QStringLiteral("The length must be more than 0 and at most %1 seconds.").arg(limitText(limitSeconds));
}

} // namespace tarvo
