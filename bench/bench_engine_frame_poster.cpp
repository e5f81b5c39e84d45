// How long the poster takes to choose (what Save Web Page and --publish wait
// for before they write): every look of the varied table on each of the
// twelve effects, the time of posterFrame() with a fresh engine's first
// scene set up beforehand, and the moment it chose. Prints the table and the
// slowest cell.
//
//   bench_engine_frame_poster [--repeat N]
#include "../tests/support/varied_looks.h"
#include "core/effect_catalogue.h"
#include "engine/effect_engine.h"
#include "engine/poster_frame.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>

using namespace tarvo;
using namespace tarvo::testsupport;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption repeatOpt(QStringLiteral("repeat"), QStringLiteral("Times each cell is timed (the best kept)."),
                                 QStringLiteral("n"), QStringLiteral("1"));
    parser.addOption(repeatOpt);
    parser.addHelpOption();
    parser.process(app);
    const int repeat = std::max(1, parser.value(repeatOpt).toInt());

    EffectEngine engine;
    if (!engine.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(engine.errorString()));
        return 1;
    }
    std::printf("The poster's moment chosen by posterFrame() (96 moments, then closer around the best three);\n"
                "best of %d.\n",
                repeat);
    std::printf("%-14s %-10s %9s %10s %8s\n", "look", "effect", "loop s", "poster ms", "time ms");
    double worst = -1, total = 0;
    QString worstCell;
    int cells = 0;
    for (const Look &look : variedLooks()) {
        for (const Effect &e : effects()) {
            const EffectScene scene = lookScene(look, QString::fromLatin1(e.caption));
            const double loop = engine.loopMs(scene); // the scene set up before the clock starts
            double best = -1;
            PosterFrame poster;
            for (int r = 0; r < repeat; ++r) {
                QElapsedTimer clock;
                clock.start();
                poster = posterFrame(engine, scene);
                const double ms = clock.nsecsElapsed() / 1e6;
                best = best < 0 ? ms : std::min(best, ms);
            }
            if (poster.picture.isNull()) {
                std::printf("%-14s %-10s failed: %s\n", look.name, e.caption, qPrintable(engine.errorString()));
                continue;
            }
            std::printf("%-14s %-10s %9.1f %10.0f %8.1f\n", look.name, e.caption, loop / 1000, poster.ms, best);
            ++cells;
            total += best;
            if (best > worst) {
                worst = best;
                worstCell = QStringLiteral("%1 / %2").arg(QString::fromLatin1(look.name), QString::fromLatin1(e.caption));
            }
        }
    }
    std::printf("\n%d cells, %.0f ms in all; slowest: %s, %.1f ms\n", cells, total, qPrintable(worstCell), worst);
    return 0;
}
