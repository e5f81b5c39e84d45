// The seam of every default export over varied projects: each effect on each
// look of tests/support/varied_looks.h, exported as the export dialog and
// tarvo-code export it by default (one loop, whole rounds, or a length ending
// in a blend), saved as a GIF and read back by ffmpeg. Prints, for every
// cell, how the file comes round, the loop and the file's length, the largest
// step between neighbouring frames and the step from the last frame to the
// first (pixels that change), then the worst case: the largest ratio of the
// last-to-first step to the largest inner step (at most 1 is the aim).
//
// --cut leaves the blend out (the file simply stops where the plan ends), to
// show the jump the blend takes away.
//
//   build/bin/bench_engine_export_loops [--fps N] [--looks a,b] [--effects A,B] [--cut]
#include "../tests/support/frame_steps.h"
#include "../tests/support/varied_looks.h"
#include "core/effect_catalogue.h"
#include "core/loop_timing.h"
#include "engine/effect_engine.h"
#include "export/animation_export.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

const char *how(const LoopPlan &plan)
{
    if (plan.still)
        return "still";
    if (plan.loops > 0)
        return "loop";
    if (plan.seams > 0)
        return "rounds";
    return "blend";
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption fpsOpt(QStringLiteral("fps"), QStringLiteral("Frames a second (default 25)."),
                                    QStringLiteral("N"), QStringLiteral("25"));
    const QCommandLineOption looksOpt(QStringLiteral("looks"), QStringLiteral("Only these looks (names, by commas)."),
                                      QStringLiteral("NAMES"));
    const QCommandLineOption effectsOpt(QStringLiteral("effects"),
                                        QStringLiteral("Only these effects (captions, by commas)."),
                                        QStringLiteral("NAMES"));
    const QCommandLineOption cutOpt(QStringLiteral("cut"), QStringLiteral("No blend: the file stops where it ends."));
    parser.addOptions({fpsOpt, looksOpt, effectsOpt, cutOpt});
    parser.process(app);
    const int fps = qMax(1, parser.value(fpsOpt).toInt());
    const QStringList onlyLooks = parser.value(looksOpt).split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList onlyEffects = parser.value(effectsOpt).split(QLatin1Char(','), Qt::SkipEmptyParts);

    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    EffectEngine engine;
    if (!engine.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(engine.errorString()));
        return 1;
    }
    std::printf("Default exports at %d frames a second%s, GIF read back by ffmpeg; steps in pixels that change.\n",
                fps, parser.isSet(cutOpt) ? " without their blends" : "");
    std::printf("%-14s %-10s %-6s %9s %8s %6s %6s %7s %7s %6s %s\n", "look", "effect", "how", "loop s", "file s",
                "frames", "blend", "inner", "last", "ratio", "lines");
    double worst = -1;
    QString worstCell;
    int cells = 0, failed = 0;
    QElapsedTimer clock;
    clock.start();
    for (const Look &look : variedLooks()) {
        if (!onlyLooks.isEmpty() && !onlyLooks.contains(QString::fromLatin1(look.name)))
            continue;
        for (const Effect &e : effects()) {
            const QString caption = QString::fromLatin1(e.caption);
            if (!onlyEffects.isEmpty() && !onlyEffects.contains(caption))
                continue;
            const EffectScene scene = lookScene(look, caption);
            const LoopShape shape = engine.loopShape(scene);
            if (shape.loopMs < 0) {
                std::printf("%-14s %-10s failed: %s\n", look.name, e.caption, qPrintable(engine.errorString()));
                ++failed;
                continue;
            }
            LoopPlan plan = planLoops(shape, fps, 0, kMaxExportSeconds);
            if (parser.isSet(cutOpt))
                plan.blendFrames = 0;
            const QSize size(scene.width, scene.height);
            const ExportRequest request(dir.filePath(QStringLiteral("a.gif")), size, plan.seconds(), fps);
            const ExportResult result = exportAnimation(
                request, plannedFrames(plan, [&engine, &scene](double ms) { return engine.frame(scene, ms); }));
            if (!result.ok) {
                std::printf("%-14s %-10s failed: %s\n", look.name, e.caption, qPrintable(result.error));
                ++failed;
                continue;
            }
            const FileSteps read = stepsByFfmpeg(request.path, size);
            const Steps &steps = read.steps;
            const double ratio = steps.largest > 0 ? double(steps.wrap) / steps.largest : (steps.wrap > 0 ? 99 : 0);
            const QString lines = shape.lines > 0 ? QStringLiteral("%1 of %2")
                                                        .arg(engine.linesShown(scene, plan.spanMs()))
                                                        .arg(shape.lines)
                                                  : QStringLiteral("-");
            std::printf("%-14s %-10s %-6s %9.1f %8.1f %6d %6d %7d %7d %6.2f %s%s\n", look.name, e.caption, how(plan),
                        shape.loopMs / 1000, plan.seconds(), read.frames, plan.blendFrames, steps.largest,
                        steps.wrap, ratio, qPrintable(lines),
                        read.frames != plan.frames ? "  (frames read back differ from the plan)" : "");
            std::fflush(stdout);
            ++cells;
            if (ratio > 1 || read.frames != plan.frames)
                ++failed;
            if (ratio > worst) {
                worst = ratio;
                worstCell = QStringLiteral("%1, %2: last-to-first %3 pixels, largest inner step %4 (%5)")
                                .arg(QString::fromLatin1(look.name), caption)
                                .arg(steps.wrap)
                                .arg(steps.largest)
                                .arg(QString::fromLatin1(how(plan)));
            }
        }
    }
    std::printf("\n%d cells in %.0f s; worst ratio %.2f: %s\n", cells, clock.elapsed() / 1000.0, worst,
                qPrintable(worstCell));
    std::printf("%s: last-to-first step no larger than the largest inner step in every cell\n",
                failed ? "NOT MET" : "met");
    return failed ? 1 : 0;
}
