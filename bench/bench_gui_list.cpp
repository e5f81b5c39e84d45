// Fills the line list to its limit of 32,768 lines through the operation Add
// uses, then times relayout, scroll, select and deleting the first line on the
// full list, each with the repaint of the panel. Prints each time and the
// process's peak memory. Runs on the offscreen platform unless told otherwise.
#include "gui/widgets/line_list_view.h"
#include "gui/main_window/main_form.h"
#include "core/line_list.h"
#include "core/seams.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <cstdio>
#include <sys/resource.h>

using namespace tarvo;

namespace {
// Reads the peak resident set size of this process so far, not the current size, so a later
// reading is never lower than an earlier one; on Linux ru_maxrss is in kilobytes.
long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Answers Yes to every message the form would show in a box, so no dialog waits for a click on the
// offscreen platform and any question the form asks goes ahead.
class Silent : public MessageSink {
public:
    MsgAnswer show(const QString &, const QString &, MsgIcon, MsgButtons) override { return MsgAnswer::Yes; }
};

// Takes nanoseconds and prints milliseconds: 2,500,000 ns prints as 2.500 ms.
void report(const char *what, qint64 ns)
{
    std::printf("%-44s %10.3f ms\n", what, ns / 1e6);
}
} // namespace

int main(int argc, char **argv)
{
    // Set only when the variable is empty, so a platform chosen by the caller still wins; it has
    // to happen before QApplication is built, which is when the platform is picked.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Installed before the form exists, so every message raised during the run goes to Silent.
    seams().messages = std::make_shared<Silent>();
    std::printf("peak memory at start: %ld KB\n", peakKb());

    MainForm form;
    form.show();
    form.selectTab(6); // Curtain
    // Lets the show and the tab change settle, so their cost does not land in the first timed add.
    QCoreApplication::processEvents();
    LineListView *view = form.lineListView();
    // Peak before the list grows; comparing it with the peak at the end shows what the full list
    // cost.
    const long before = peakKb();

    QElapsedTimer t;
    t.start();
    qint64 slowest = 0;
    // Each add is timed on its own to catch the slowest, while t covers the whole loop plus the
    // final repaint.
    for (int i = 0; i < kListMaxLines; ++i) {
        QElapsedTimer one;
        one.start();
        form.AddMultytextinfo(QStringLiteral("Line number %1 of the list").arg(i + 1));
        slowest = qMax(slowest, one.nsecsElapsed());
    }
    view->repaint();
    const qint64 fill = t.nsecsElapsed();
    // lastLine is the index of the last line, hence the + 1 for the count.
    std::printf("lines: %d (lastLine %d), listHeight %d\n", form.lineList().lastLine() + 1, form.lineList().lastLine(),
                form.lineList().listHeight);
    report("fill 32,768 lines (total)", fill);
    report("  average add", fill / kListMaxLines);
    report("  slowest add", slowest);
    {
        QElapsedTimer one;
        one.start();
        // The list is already at kListMaxLines, so this add should be refused; a true result is
        // reported as a fault.
        const bool added = form.AddMultytextinfo(QStringLiteral("one too many"));
        report(added ? "add on the full list (ADDED: fault)" : "add on the full list (refused)", one.nsecsElapsed());
    }

    auto *size = form.findChild<QComboBox *>(QStringLiteral("cmbFontsize"));
    const int index14 = size->findText(QStringLiteral("14"));
    t.restart();
    size->setCurrentIndex(index14);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so it is
    // emitted by hand to run the same path a click in the list would.
    emit size->activated(index14); // picked from the list: relayout
    view->repaint();
    report("relayout (font size 14)", t.nsecsElapsed());

    auto *bar = form.findChild<QScrollBar *>(QStringLiteral("VScroll1"));
    t.restart();
    bar->setValue(16000);
    view->repaint();
    report("scroll to position 16000", t.nsecsElapsed());
    t.restart();
    bar->setValue(1);
    view->repaint();
    report("scroll back to position 1", t.nsecsElapsed());

    const QPointF at = view->lineRect(0).center();
    t.restart();
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    view->repaint();
    report("select line 0 (click)", t.nsecsElapsed());
    std::printf("selected: %s\n", form.textSelected(form.lineList().lastLine()) ? "yes" : "no");

    auto *del = form.findChild<QPushButton *>(QStringLiteral("sscmdDeleteCurtain"));
    t.restart();
    // click() emits clicked at once, so the delete and the repaint are both inside the timing.
    del->click();
    view->repaint();
    report("delete the first line", t.nsecsElapsed());
    std::printf("lines after delete: %d, first line now \"%s\"\n", form.lineList().lastLine() + 1,
                qPrintable(form.lineList().line(0).text));

    std::printf("peak memory before filling: %ld KB\n", before);
    // ru_maxrss in KB divided by 1024 gives MB.
    std::printf("peak memory (whole run): %ld KB = %.1f MB\n", peakKb(), peakKb() / 1024.0);
    return 0;
}
