// Export of every effect as the program makes it: the effect engine draws the
// frames (600 x 100, the start-up settings with the effect's tab selected) and
// the export encodes 5 s at 25 frames a second to GIF and to WebP. Prints, per
// effect, the time of each export (frames drawn and encoded, file written) and
// the file's size. Files go to a temporary folder of this program's own.
//
// Usage: bench_engine_export [rounds]   (median of the rounds, default 3)
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "engine/effect_engine.h"
#include "export/animation_export.h"
#include "generator/effect_scene.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvo;

namespace {

struct Figure {
    double ms = 0;
    qint64 bytes = 0;
};

Figure exportOnce(EffectEngine &engine, const EffectScene &scene, const QString &path, int rounds)
{
    std::vector<double> times;
    Figure f;
    for (int r = 0; r < rounds; ++r) {
        ExportRequest request;
        request.path = path;
        request.size = QSize(scene.width, scene.height);
        QElapsedTimer t;
        t.start();
        const ExportResult result =
            exportAnimation(request, [&engine, &scene](double ms) { return engine.frame(scene, ms); });
        times.push_back(t.nsecsElapsed() / 1e6);
        if (!result.ok) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(result.error));
            return f;
        }
    }
    std::sort(times.begin(), times.end());
    f.ms = times[times.size() / 2];
    f.bytes = QFileInfo(path).size();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    EffectEngine engine;
    if (!engine.isReady()) {
        std::fprintf(stderr, "engine: %s\n", qPrintable(engine.errorString()));
        return 1;
    }
    std::printf("5 s at 25 fps (125 frames), 600 x 100, engine frames; median of %d\n", rounds);
    std::printf("%-10s %10s %10s %10s %10s\n", "effect", "GIF ms", "GIF bytes", "WebP ms", "WebP bytes");
    double worstGif = 0, worstWebp = 0;
    for (int e = 0; e < kEffectCount; ++e) {
        SettingsRecord record;
        selectTab(record, e);
        const EffectScene scene = sceneOf(record);
        const Figure gif = exportOnce(engine, scene, dir.filePath(QStringLiteral("e.gif")), rounds);
        const Figure webp = exportOnce(engine, scene, dir.filePath(QStringLiteral("e.webp")), rounds);
        worstGif = std::max(worstGif, gif.ms);
        worstWebp = std::max(worstWebp, webp.ms);
        std::printf("%-10s %10.1f %10lld %10.1f %10lld\n", effects()[e].caption, gif.ms, (long long)gif.bytes,
                    webp.ms, (long long)webp.bytes);
    }
    std::printf("slowest: GIF %.1f ms, WebP %.1f ms (aim: under 1000 ms each)\n", worstGif, worstWebp);
    return 0;
}
