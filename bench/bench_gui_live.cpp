// Start-up with the live preview on, against start-up without it, and what a
// frame of the live preview costs.
//
//  1. Whole program starts, alternating: a child process creates the
//     application and the main window, shows it and reports when the main
//     window's first paint is done; with the live preview on it also arranges
//     the preview (as start-up does) and reports when the preview's first
//     frame has been drawn. The parent prints the medians.
//  2. In one process: the live preview's frame (settings taken from the main
//     window, the scene made, the picture drawn) for each effect at 600 x 100.
//  3. Playing a slow frame (2,000 characters on Zoom, 10,000 on Scatter) for
//     three seconds: the frames shown a second, the time one frame takes, and
//     the longest the window's thread was kept from its events (what a user
//     typing would wait), seen by a 5 ms timer on that thread.
//  4. Playing the longest list (32,768 lines) on Curtain and on Marquee for
//     four seconds, as after opening such a project: the set-up (the first
//     frame), the frames shown a second, the processor time the whole process
//     used over that time (as a share of one core: the window's thread and
//     the drawing thread together), and its resident memory before the list,
//     while playing and at its peak.
//
// Usage: bench_gui_live [rounds]
//        bench_gui_live --list   (only 4.)
#include "process_status.h"
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "gui/live_preview/live_preview.h"
#include "gui/live_preview/live_preview_shell.h"
#include "gui/main_window/main_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QEvent>
#include <QEventLoop>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace tarvo;

namespace {

// The window's events for `ms` milliseconds, waiting for them as the program
// does (not polling, which would count as the program's own processor time).
void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Notes the moment of the first paint of a widget.
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *w, QElapsedTimer &clock) : m_clock(clock) { w->installEventFilter(this); }
    double at = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && at < 0 && !m_inside) {
            // After the paint itself: the event is handed on first.
            m_inside = true;
            QCoreApplication::sendEvent(watched, event);
            m_inside = false;
            at = m_clock.nsecsElapsed() / 1e6;
            return true;
        }
        return false;
    }

private:
    QElapsedTimer &m_clock;
    bool m_inside = false;
};

int child(int argc, char **argv, bool live)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    auto *form = new MainForm;
    FirstPaint mainPaint(form, clock);
    form->show();
    if (live)
        attachLivePreview(form);
    double liveFrame = -1;
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (mainPaint.at >= 0 && !live)
            break;
        if (live && mainPaint.at >= 0) {
            LivePreview *preview = form->findChild<LivePreview *>();
            if (preview && !preview->picture().isNull()) {
                liveFrame = clock.nsecsElapsed() / 1e6;
                break;
            }
        }
    }
    std::printf("%f %f\n", mainPaint.at, liveFrame);
    std::fflush(stdout);
    delete form;
    return 0;
}

struct Times {
    double mainPaint = -1, liveFrame = -1;
};

Times runChild(const QString &self, const char *kind)
{
    QProcess p;
    p.start(self, {QStringLiteral("--child"), QString::fromLatin1(kind)});
    p.waitForFinished(-1);
    const QList<QByteArray> parts = p.readAllStandardOutput().simplified().split(' ');
    Times t;
    if (parts.size() == 2) {
        t.mainPaint = parts[0].toDouble();
        t.liveFrame = parts[1].toDouble();
    }
    return t;
}

// 4. The longest list, playing.
void playLongestList(MainForm &form, LivePreview *preview)
{
    std::printf("playing the longest list (%d lines) for 4 s:\n", kListMaxLines);
    const auto processorSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + t.tv_nsec / 1e9;
    };
    for (const char *caption : {"Curtain", "Marquee"}) {
        form.showRecord(SettingsRecord());
        QCoreApplication::processEvents();
        const long before = statusKiB("VmRSS");
        SettingsRecord r = form.snapshot();
        for (int e = 0; e < kEffectCount; ++e)
            if (qstrcmp(effects()[e].caption, caption) == 0)
                selectTab(r, e);
        r.list = LineList();
        for (int i = 0; i < kListMaxLines; ++i)
            r.list.add(QStringLiteral("Line %1 of the longest list").arg(i + 1), 0xFFFFFF, 10);
        form.showRecord(r);
        QElapsedTimer one;
        one.start();
        preview->showFrame();
        const double setupMs = one.nsecsElapsed() / 1e6;
        double lastShown = preview->effectTime();
        int shown = 0;
        long playing = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (preview->effectTime() != lastShown) {
                lastShown = preview->effectTime();
                ++shown;
            }
        });
        tick.start(5);
        QTimer sample;   // the memory, now and then (reading it costs time too)
        QObject::connect(&sample, &QTimer::timeout, [&] { playing = std::max(playing, statusKiB("VmRSS")); });
        sample.start(100);
        const double cpu0 = processorSeconds();
        QElapsedTimer clock;
        clock.start();
        runEventsFor(4000);
        const double share = (processorSeconds() - cpu0) / (clock.nsecsElapsed() / 1e9);
        tick.stop();
        sample.stop();
        std::printf("  %-8s set-up %7.0f ms, %5.1f frames/s, processor %4.0f%% of a core, memory %5.0f MB before, "
                    "%5.0f MB playing (peak of the process so far %5.0f MB)\n",
                    caption, setupMs, shown / 4.0, share * 100, before / 1024.0, playing / 1024.0,
                    statusKiB("VmHWM") / 1024.0);
    }
    form.showRecord(SettingsRecord());
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, qstrcmp(argv[2], "live") == 0);
    QApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--list") == 0) {
        MainForm form;
        form.show();
        LivePreview *preview = livePreviewOf(&form);
        preview->show();
        playLongestList(form, preview);
        return 0;
    }
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 15;

    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> without, with, liveFrame;
    for (int i = 0; i < rounds; ++i) {
        without.push_back(runChild(self, "today").mainPaint);
        const Times t = runChild(self, "live");
        with.push_back(t.mainPaint);
        liveFrame.push_back(t.liveFrame);
    }
    const double a = median(without), b = median(with);
    std::printf("program start to the main window's first paint (median of %d, alternating):\n", rounds);
    std::printf("  without the live preview   %8.1f ms\n", a);
    std::printf("  with the live preview on   %8.1f ms\n", b);
    std::printf("  with / without             %8.2f x   (aim: at most 1.10)\n", b / a);
    std::printf("  live preview's first frame %8.1f ms from program start\n", median(liveFrame));

    // 2. One frame of the live preview, per effect.
    MainForm form;
    form.show();
    LivePreview *preview = livePreviewOf(&form);
    std::printf("one live preview frame at 600 x 100 (settings, scene, picture), median of 200:\n");
    for (int e = 0; e < kEffectCount; ++e) {
        form.selectTab(e);
        preview->showFrame(); // the effect's set-up
        std::vector<double> times;
        for (int i = 0; i < 200; ++i) {
            QElapsedTimer t;
            t.start();
            preview->showFrame();
            times.push_back(t.nsecsElapsed() / 1e6);
        }
        std::printf("  %-10s %7.3f ms\n", effects()[e].caption, median(times));
    }

    // 3. Slow frames while playing.
    std::printf("playing a long text for 3 s (the window's thread: its longest wait for its events):\n");
    preview->show();
    auto *text = form.findChild<QLineEdit *>(QStringLiteral("txtStringCenter"));
    const struct {
        const char *caption;
        int characters;
    } slow[] = {{"Zoom", 2000}, {"Scatter", 10000}};
    for (const auto &c : slow) {
        for (int e = 0; e < kEffectCount; ++e)
            if (qstrcmp(effects()[e].caption, c.caption) == 0)
                form.selectTab(e);
        QString typed;
        for (int i = 0; typed.size() < c.characters; ++i)
            typed += QStringLiteral("Moving text %1 ").arg(i);
        typed.truncate(c.characters);
        text->setText(typed);
        QElapsedTimer one;
        one.start();
        preview->showFrame();
        const double frameMs = one.nsecsElapsed() / 1e6;
        double longestWait = 0, lastShown = preview->effectTime();
        int shown = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestWait = std::max(longestWait, (now - last) / 1e6 - 5);
            last = now;
            if (preview->effectTime() != lastShown) {
                lastShown = preview->effectTime();
                ++shown;
            }
        });
        tick.start(5);
        runEventsFor(3000);
        tick.stop();
        std::printf("  %-8s %6d characters: %5.1f frames/s, one frame %7.1f ms, longest wait %6.1f ms\n",
                    c.caption, c.characters, shown / 3.0, frameMs, longestWait);
    }
    text->setText(QStringLiteral("Enter Text Here"));

    playLongestList(form, preview);
    form.showRecord(SettingsRecord());
    return 0;
}
