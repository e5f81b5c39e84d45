// Start-up of the main window (no splash screen) against a bare window of the
// same size, started the same way in the same run: construct, show, paint.
//
// Two measures:
//  1. whole program starts: this program starts itself as a child that creates
//     the application, shows one window (bare or main), paints it and exits;
//     the parent times each child from start to exit, alternating the two.
//  2. inside one process: windows constructed, shown and painted one after
//     another; the first main window (fonts, artwork) is reported on its own.
//
// Usage: bench_gui_startup [rounds]
#include "gui/main_form.h"

#include <QApplication>
#include <QProcess>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tarvo;

namespace {
template <typename Make> qint64 startOnce(Make make)
{
    QElapsedTimer t;
    t.start();
    QWidget *w = make();
    w->show();
    QCoreApplication::processEvents();
    w->repaint(); // everything painted once
    const qint64 ns = t.nsecsElapsed();
    delete w;
    QCoreApplication::processEvents();
    return ns;
}

double median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2] / 1e6;
}
} // namespace

int child(int argc, char **argv, bool mainWindow)
{
    QApplication app(argc, argv);
    QWidget *w = nullptr;
    if (mainWindow) {
        w = new MainForm;
    } else {
        w = new QWidget;
        w->setFixedSize(402, 450);
    }
    w->show();
    QCoreApplication::processEvents();
    w->repaint();
    delete w;
    return 0;
}

double processMedian(const QString &program, const char *kind, int rounds, std::vector<qint64> &all)
{
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(program, {QStringLiteral("--child"), QString::fromLatin1(kind)});
        p.waitForFinished(-1);
        all.push_back(t.nsecsElapsed());
    }
    return median(all);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, qstrcmp(argv[2], "main") == 0);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 25;

    // 1. Whole program starts, alternating.
    std::vector<qint64> procBare, procMain;
    const QString self = QCoreApplication::applicationFilePath();
    for (int i = 0; i < rounds; ++i) {
        processMedian(self, "bare", 1, procBare);
        processMedian(self, "main", 1, procMain);
    }
    const double pb = median(procBare), pm = median(procMain);
    std::printf("program start to first paint and exit (median of %d, alternating):\n", rounds);
    std::printf("  bare window program    %8.3f ms\n", pb);
    std::printf("  main window program    %8.3f ms\n", pm);
    std::printf("  main / bare            %8.2f x\n", pm / pb);

    auto bare = [] {
        auto *w = new QWidget;
        w->setWindowTitle(QStringLiteral("bare"));
        w->setFixedSize(402, 450);
        return w;
    };
    auto main = [] { return static_cast<QWidget *>(new MainForm); };

    // The platform's own first window is paid by a throw-away window.
    startOnce(bare);
    const qint64 firstBare = startOnce(bare);
    const qint64 firstMain = startOnce(main);
    std::vector<qint64> bares, mains;
    for (int i = 0; i < rounds; ++i) {
        bares.push_back(startOnce(bare));
        mains.push_back(startOnce(main));
    }
    const double mb = median(bares), mm = median(mains);
    std::printf("inside one process (platform %s, %d rounds):\n", qPrintable(QGuiApplication::platformName()), rounds);
    std::printf("first bare window      %8.3f ms\n", firstBare / 1e6);
    std::printf("first main window      %8.3f ms\n", firstMain / 1e6);
    std::printf("median bare window     %8.3f ms\n", mb);
    std::printf("median main window     %8.3f ms\n", mm);
    std::printf("main / bare (medians)  %8.2f x\n", mm / mb);
    std::printf("main / bare (first)    %8.2f x\n", double(firstMain) / double(firstBare));
    return 0;
}
