// The engine with a long list: Curtain and Marquee with 32,768 lines (the
// most the list holds) at 600 x 100, as the live preview plays them. Each
// effect runs in a process of its own and prints the set-up (the first frame),
// the time of a frame (median and 95th percentile of the frames of a few
// seconds at 25 frames a second, taken at the start and around the middle of
// the loop, where the marquee is deep in its list), the resident memory before
// the scene, after it and at its peak, the list's own size (the UTF-16 bytes
// of its lines and of the joined text the player keeps) and the engine's cache
// of laid-out texts.
//
// Usage: bench_engine_frame_list [lines [seconds]]   (default 32768, 4)
//        bench_engine_frame_list --one EFFECT LINES SECONDS
// With TARVO_BENCH_SHOTS=FOLDER, the first frame of each run is saved there.
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "engine/effect_engine.h"
#include "generator/effect_scene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include "process_status.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace tarvo;

namespace {

constexpr int kFps = 25;

double percentile(std::vector<double> v, int p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * size_t(p) / 100)];
}

// One effect in this process: prints one line of figures.
int one(const QString &caption, int lines, double seconds)
{
    EffectEngine engine;
    if (!engine.isReady()) {
        std::fprintf(stderr, "engine: %s\n", qPrintable(engine.errorString()));
        return 1;
    }
    SettingsRecord record;
    selectTab(record, effectIndex(caption));
    qint64 listBytes = 0;
    for (int i = 0; i < lines; ++i) {
        const QString text = QStringLiteral("Line %1 of the list, with a few words").arg(i + 1);
        record.list.add(text, 0xFFFFFF, 10);
        listBytes += 2 * text.size();
    }
    listBytes *= 2; // the lines, and the text they make joined
    const EffectScene scene = sceneOf(record);
    const long before = statusKiB("VmRSS");

    QElapsedTimer t;
    t.start();
    const QImage first = engine.frame(scene, 0);
    const double setupMs = t.nsecsElapsed() / 1e6;
    if (first.isNull()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(engine.errorString()));
        return 1;
    }
    const double loop = engine.loopMs(scene);
    const int count = std::max(1, int(seconds * kFps));
    std::vector<double> ms;
    for (const double start : {0.0, loop > 0 ? loop / 2 : 0.0}) {
        for (int k = 0; k < count; ++k) {
            t.start();
            const QImage image = engine.frame(scene, start + k * 1000.0 / kFps);
            ms.push_back(t.nsecsElapsed() / 1e6);
            if (image.isNull()) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(engine.errorString()));
                return 1;
            }
            if (k == 0 && !qEnvironmentVariableIsEmpty("TARVO_BENCH_SHOTS"))
                image.save(qEnvironmentVariable("TARVO_BENCH_SHOTS") + QStringLiteral("/%1-%2.png").arg(caption).arg(start));
        }
    }
    std::printf("%-8s %6d %9.0f %8.2f %8.2f %8.1f %8.1f %8.1f %8.1f %9.1f\n", qPrintable(caption), lines, setupMs,
                percentile(ms, 50), percentile(ms, 95), before / 1024.0, statusKiB("VmRSS") / 1024.0,
                statusKiB("VmHWM") / 1024.0, listBytes / 1048576.0, engine.cacheBytes() / 1048576.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--one") == 0)
        return one(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atof(argv[4]));
    const int lines = argc > 1 ? std::clamp(std::atoi(argv[1]), 1, 32768) : 32768;
    const double seconds = argc > 2 ? std::max(0.2, std::atof(argv[2])) : 4.0;
    std::printf("600 x 100, %d lines, frames of %.1f s at %d fps from the start and from the loop's middle\n",
                lines, seconds, kFps);
    std::printf("times in ms, memory in MB (resident before the scene, after the frames, at the peak)\n");
    std::printf("%-8s %6s %9s %8s %8s %8s %8s %8s %8s %9s\n", "effect", "lines", "setup", "med", "p95", "before",
                "after", "peak", "list", "cache");
    std::fflush(stdout);
    for (const char *caption : {"Curtain", "Marquee"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--one", QString::fromLatin1(caption), QString::number(lines), QString::number(seconds)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::printf("%-8s failed\n", caption);
            continue;
        }
        std::printf("%s", child.readAllStandardOutput().constData());
        std::fflush(stdout);
    }
    return 0;
}
