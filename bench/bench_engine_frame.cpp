// The effect engine's cost in the program: the time to load the engine (the
// player script) once, and for each effect at 600 x 100 the median and 95th
// percentile time of one frame, both as frame() (a new image each time) and as
// draw() onto one image kept from frame to frame.
//   build/bin/bench_engine_frame [frames per effect, default 400]
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "engine/effect_engine.h"
#include "generator/effect_scene.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvo;

namespace {

struct Figures {
    double median;
    double p95;
};

Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]};
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(20, atoi(argv[1])) : 400;

    std::vector<double> loads;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        EffectEngine e;
        if (!e.isReady()) {
            std::fprintf(stderr, "engine not ready: %s\n", qPrintable(e.errorString()));
            return 1;
        }
        loads.push_back(t.nsecsElapsed() / 1e6);
    }
    const Figures load = figures(loads);
    std::printf("engine load (script evaluated): median %.2f ms, worst of 5 %.2f ms\n", load.median,
                *std::max_element(loads.begin(), loads.end()));

    EffectEngine engine;
    std::printf("%-10s %9s %9s %9s %9s %9s\n", "600 x 100", "setup ms", "frame med", "frame p95",
                "draw med", "draw p95");
    for (int i = 0; i < int(effects().size()); ++i) {
        SettingsRecord r;
        selectTab(r, i);
        r.speedDisplay[i] = QStringLiteral("20");
        r.list.add(QStringLiteral("First line of the list"), 0xFFFFFF, 10);
        r.list.add(QStringLiteral("Second line"), 0xFFFFFF, 10);
        const EffectScene scene = sceneOf(r);

        QElapsedTimer t;
        t.start();
        engine.frame(scene, 0);   // the scene's set-up and first frame
        const double setup = t.nsecsElapsed() / 1e6;

        std::vector<double> viaFrame, viaDraw;
        for (int k = 0; k < frames; ++k) {
            t.start();
            const QImage img = engine.frame(scene, k * 1000.0 / 60);
            viaFrame.push_back(t.nsecsElapsed() / 1e6);
        }
        QImage canvas(scene.width, scene.height, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&canvas);
        for (int k = 0; k < frames; ++k) {
            t.start();
            engine.draw(p, scene, k * 1000.0 / 60);
            viaDraw.push_back(t.nsecsElapsed() / 1e6);
        }
        p.end();
        const Figures f = figures(viaFrame), d = figures(viaDraw);
        std::printf("%-10s %9.3f %9.3f %9.3f %9.3f %9.3f\n", effects()[size_t(i)].caption, setup, f.median,
                    f.p95, d.median, d.p95);
    }
    return 0;
}
