// Memory of the engine while a user types: 2,000 characters typed into Zoom's
// and Morph's text, a frame drawn every few characters (as the live preview
// draws while typing), then the text cleared. Prints resident memory before,
// at its most while typing, and after clearing, with the engine's own cache
// of laid-out texts and the time of the last frames.
//
// Usage: bench_engine_frame_typing [characters] [characters per frame]
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "engine/effect_engine.h"
#include "generator/effect_scene.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <unistd.h>

using namespace tarvo;

namespace {

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int characters = argc > 1 ? atoi(argv[1]) : 2000;
    const int every = argc > 2 ? qMax(1, atoi(argv[2])) : 5;
    const QString words = QStringLiteral("Tarvo types on and on, ");
    std::printf("%-8s %10s %10s %10s %12s %14s\n", "effect", "start MB", "most MB", "cleared MB", "cache KB", "last frame ms");
    for (const char *caption : {"Zoom", "Morph"}) {
        EffectEngine engine;
        SettingsRecord r;
        selectTab(r, effectIndex(QString::fromLatin1(caption)));
        r.stringCenterText = QStringLiteral("x");
        engine.frame(sceneOf(r), 0);
        const double start = residentMb();
        double most = start, lastMs = 0;
        QString typed;
        for (int i = 0; i < characters; ++i) {
            typed += words[i % words.size()];
            if (i % every)
                continue;
            r.stringCenterText = typed;
            QElapsedTimer t;
            t.start();
            engine.frame(sceneOf(r), 20.0 * i);
            lastMs = t.nsecsElapsed() / 1e6;
            most = qMax(most, residentMb());
        }
        const qint64 cache = engine.cacheBytes();
        r.stringCenterText = QStringLiteral("x");
        engine.frame(sceneOf(r), 0);
        std::printf("%-8s %10.1f %10.1f %10.1f %12lld %14.1f\n", caption, start, most, residentMb(),
                    static_cast<long long>(cache / 1024), lastMs);
    }
    return 0;
}
