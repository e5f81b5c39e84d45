#include "core/loop_timing.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

int framesOf(double seconds, int fps) { return std::max(1, int(std::lround(seconds * fps))); }

QString secondsText(double ms) { return QString::number(ms / 1000.0, 'f', 1); }

QString limitText(double limitSeconds) { return QString::number(limitSeconds, 'g', 6); }

} // namespace

LoopPlan planLoops(double loopMs, int fps, double askedSeconds, double limitSeconds)
{
    LoopPlan plan;
    plan.fps = std::max(1, fps);
    const double frameMs = 1000.0 / plan.fps;
    const bool asked = askedSeconds > 0; // NaN asks nothing
    if (!(loopMs >= 0) || !std::isfinite(loopMs) || loopMs > limitSeconds * 1000) {
        // No loop to fit: the asked length (or the limit), frames at the file's own pace.
        plan.cut = loopMs > limitSeconds * 1000;
        plan.frames = framesOf(asked ? std::min(askedSeconds, limitSeconds) : limitSeconds, plan.fps);
        plan.frameMs = frameMs;
        return plan;
    }
    if (loopMs == 0) {
        plan.still = true;
        plan.loops = 1;
        plan.frames = asked ? framesOf(std::min(askedSeconds, limitSeconds), plan.fps) : 1;
        plan.frameMs = frameMs;
        return plan;
    }
    const int most = std::max(1, int(std::floor(limitSeconds * 1000 / loopMs)));
    const double wanted = asked ? askedSeconds * 1000 / loopMs : 1;
    plan.loops = int(std::clamp(std::round(wanted), 1.0, double(most)));
    const double total = plan.loops * loopMs;
    plan.frames = std::max(1, int(std::lround(total * plan.fps / 1000)));
    plan.frameMs = total / plan.frames;
    return plan;
}

QString oneLoopText(double loopMs, double limitSeconds)
{
    if (loopMs == 0)
        return QStringLiteral("One loop (the picture stands still: one frame)");
    if (loopMs > limitSeconds * 1000) {
        return QStringLiteral("One loop is %1 s, over the %2 s limit: the first %2 s")
            .arg(secondsText(loopMs), limitText(limitSeconds));
    }
    return QStringLiteral("One loop (%1 s)").arg(secondsText(loopMs));
}

QString loopPlanText(const LoopPlan &plan)
{
    const QString frames = plan.frames == 1 ? QStringLiteral("1 frame") : QStringLiteral("%1 frames").arg(plan.frames);
    const QString length = QString::number(plan.seconds(), 'f', 1) + QStringLiteral(" s");
    if (plan.still && plan.frames == 1)
        return QStringLiteral("1 frame (the picture stands still)");
    if (plan.still || plan.loops == 0)
        return length + QStringLiteral(", ") + frames;
    const QString loops = plan.loops == 1 ? QStringLiteral("1 loop") : QStringLiteral("%1 loops").arg(plan.loops);
    return loops + QStringLiteral(": ") + length + QStringLiteral(", ") + frames;
}

QString loopCutNote(double loopMs, const LoopPlan &plan, double limitSeconds)
{
    if (!plan.cut)
        return QString();
    return QStringLiteral("one loop lasts %1 s, longer than the %2 s limit: the first %3 s are saved, "
                          "which do not loop seamlessly")
        .arg(secondsText(loopMs), limitText(limitSeconds), QString::number(plan.seconds(), 'g', 6));
}

} // namespace tarvo
