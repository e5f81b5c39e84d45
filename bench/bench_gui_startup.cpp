// Start-up of the main window (no splash screen) against a bare window of the
// same size, started the same way in the same run: construct, show, paint.
//
// Two measures:
//  1. whole program starts: this program starts itself as a child that creates
//     the application, shows the main window, paints it and exits, alternating
//     with bench_bare_window (the same for a bare window); the parent times
//     each child from start to exit.
//  2. inside one process: windows constructed, shown and painted one after
//     another; the first main window (fonts, artwork) is reported on its own.
//
// Both also in memory: the peak resident memory (VmHWM) of each whole-program
// start, the main window's against a program that is nothing but a bare Qt
// window (bench_bare_window, linked with Qt Widgets only), and against the
// same bare window showing one line of text (the font database, text layout
// and one font that any window with text pays for).
//
// Usage: bench_gui_startup [rounds]
#include "first_paint.h"
#include "gui/main_window/main_form.h"

#include <QApplication>
#include <QFile>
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

qint64 middle(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of times in nanoseconds, in milliseconds.
double median(const std::vector<qint64> &v) { return middle(v) / 1e6; }
} // namespace

// The program's start: the main window shown and painted, its peak memory
// printed (bench_bare_window does the same for a bare window).
int child(int argc, char **argv)
{
    QApplication app(argc, argv);
    MainForm w;
    return showPaintAndPrintPeak(w);
}

// One start of `program` (the child prints its peak memory in KiB): its time
// to `times`, its memory to `peaks`.
void startProcess(const QString &program, const QStringList &arguments, std::vector<qint64> &times,
                  std::vector<qint64> &peaks)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(-1);
    times.push_back(t.nsecsElapsed());
    peaks.push_back(p.readAllStandardOutput().trimmed().toLongLong());
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 25;

    // 1. Whole program starts, alternating.
    std::vector<qint64> procBare, procMain, procText, peakBare, peakMain, peakText;
    const QString self = QCoreApplication::applicationFilePath();
    const QString bareProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_window");
    for (int i = 0; i < rounds; ++i) {
        startProcess(bareProgram, {}, procBare, peakBare);
        startProcess(self, {QStringLiteral("--child")}, procMain, peakMain);
        startProcess(bareProgram, {QStringLiteral("--text")}, procText, peakText);
    }
    const double pb = median(procBare), pm = median(procMain);
    std::printf("program start to first paint and exit (median of %d, alternating):\n", rounds);
    std::printf("  bare window program    %8.3f ms\n", pb);
    std::printf("  main window program    %8.3f ms\n", pm);
    std::printf("  main / bare            %8.2f x\n", pm / pb);
    const double mb0 = middle(peakBare) / 1024.0, mm0 = middle(peakMain) / 1024.0,
                 mt0 = middle(peakText) / 1024.0;
    std::printf("peak resident memory to first paint (median of %d, VmHWM):\n", rounds);
    std::printf("  bare window program    %8.1f MiB\n", mb0);
    std::printf("  main window program    %8.1f MiB\n", mm0);
    std::printf("  main / bare            %8.2f x\n", mm0 / mb0);
    std::printf("  bare window with text  %8.1f MiB\n", mt0);
    std::printf("  main / bare with text  %8.2f x\n", mm0 / mt0);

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
