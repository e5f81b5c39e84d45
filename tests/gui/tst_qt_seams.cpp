// The real Qt implementations of the seams: the message box a user sees, the
// colour dialog, the clipboard and starting programs.
#include "gui/startup/qt_seams.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace tarvo;

namespace {
// Runs `look` on the modal window once it is up (the call that opened it waits).
void whenModalOpens(std::function<void(QWidget *)> look)
{
    // A zero-delay timer runs the lambda from the event loop, and the modal dialog's own loop
    // keeps turning while its opener waits, so the check runs with the dialog up. `look` is
    // captured by value because whenModalOpens has already returned by then.
    QTimer::singleShot(0, [look] {
        // This is null until the dialog has actually shown itself as modal.
        QWidget *w = QApplication::activeModalWidget();
        if (!w) { // not up yet: try again
            // Each retry queues a new zero-delay timer, so the check repeats on the next pass of
            // the event loop.
            whenModalOpens(look);
            return;
        }
        // `look` gets whatever modal widget is active, so each caller checks its type with
        // qobject_cast and leaves widgets of other types alone.
        look(w);
    });
}
} // namespace

// Only the seam classes are used here, on their own and with no main window, so a plain QObject is
// the base.
class TestQtSeams : public QObject {
    Q_OBJECT
private slots:
    void messageBox_data();
    void messageBox();
    void colourDialog();
    void colourDialogCancelled();
    void clipboard();
    void startsPrograms();
    void browserPickerCancelled();
};

// Each row holds what is passed to the seam (title, MsgIcon, MsgButtons), the standard button to
// press, the MsgAnswer expected back, and then what the real box must show: title, QMessageBox
// icon and button set.
void TestQtSeams::messageBox_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("press");  // QMessageBox::StandardButton pressed
    QTest::addColumn<int>("answer"); // MsgAnswer expected
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<int>("shownIcon");
    QTest::addColumn<int>("shownButtons");
    // MsgIcon::Exclamation shows as QMessageBox::Warning.
    QTest::newRow("range message") << "Warning Invalid Input Entered" << int(MsgIcon::Exclamation) << int(MsgButtons::Ok)
                                   << int(QMessageBox::Ok) << int(MsgAnswer::Ok) << "Warning Invalid Input Entered"
                                   << int(QMessageBox::Warning) << int(QMessageBox::Ok);
    QTest::newRow("clear all, yes") << "Warning" << int(MsgIcon::None) << int(MsgButtons::YesNo)
                                    << int(QMessageBox::Yes) << int(MsgAnswer::Yes) << "Warning"
                                    << int(QMessageBox::NoIcon) << int(QMessageBox::Yes | QMessageBox::No);
    QTest::newRow("clear all, no") << "Warning" << int(MsgIcon::None) << int(MsgButtons::YesNo)
                                   << int(QMessageBox::No) << int(MsgAnswer::No) << "Warning"
                                   << int(QMessageBox::NoIcon) << int(QMessageBox::Yes | QMessageBox::No);
    // The three-button set that the save-changes rows expect the box to offer.
    const int yesNoCancel = int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QTest::newRow("save changes, yes") << "Tarvo 1.4" << int(MsgIcon::None) << int(MsgButtons::YesNoCancel)
                                       << int(QMessageBox::Yes) << int(MsgAnswer::Yes) << "Tarvo 1.4"
                                       << int(QMessageBox::NoIcon) << yesNoCancel;
    QTest::newRow("save changes, no") << "Tarvo 1.4" << int(MsgIcon::None) << int(MsgButtons::YesNoCancel)
                                      << int(QMessageBox::No) << int(MsgAnswer::No) << "Tarvo 1.4"
                                      << int(QMessageBox::NoIcon) << yesNoCancel;
    QTest::newRow("save changes, cancel") << "Tarvo 1.4" << int(MsgIcon::None) << int(MsgButtons::YesNoCancel)
                                          << int(QMessageBox::Cancel) << int(MsgAnswer::Cancel) << "Tarvo 1.4"
                                          << int(QMessageBox::NoIcon) << yesNoCancel;
    // With an empty title the box still shows "Tarvo 1.4" as its title.
    QTest::newRow("no title of its own") << "" << int(MsgIcon::Information) << int(MsgButtons::Ok)
                                         << int(QMessageBox::Ok) << int(MsgAnswer::Ok) << "Tarvo 1.4"
                                         << int(QMessageBox::Information) << int(QMessageBox::Ok);
}

void TestQtSeams::messageBox()
{
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, press);
    QFETCH(int, answer);
    QFETCH(QString, shownTitle);
    QFETCH(int, shownIcon);
    QFETCH(int, shownButtons);
    // These are filled in from inside the modal loop. The -1 and 0 starting values make the
    // comparisons fail if no QMessageBox was ever seen.
    QString seenTitle, seenText;
    int seenIcon = -1, seenButtons = -1, seenWidth = 0;
    // This must be set up before sink.show(), because show() blocks until the box is closed.
    whenModalOpens([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box)
            return;
        seenTitle = box->windowTitle();
        seenText = box->text();
        // Wide enough for the whole title in the title bar.
        seenWidth = box->width();
        seenIcon = box->icon();
        seenButtons = int(box->standardButtons());
        // button() gives null when the box lacks that standard button, and the else branch then
        // closes the box.
        if (QAbstractButton *b = box->button(QMessageBox::StandardButton(press)))
            b->click();
        else
            box->reject(); // no such button: the comparisons below fail
    });
    // show() blocks until the lambda presses a button, then turns the pressed standard button into
    // a MsgAnswer.
    QtMessageSink sink;
    // The "\r\n" ending and the double space reach the box unchanged, as the text comparison below
    // shows.
    const MsgAnswer got = sink.show(QStringLiteral("Enter a Number between 0 and  100\r\n"), title, MsgIcon(icon),
                                    MsgButtons(buttons));
    QCOMPARE(int(got), answer);
    QCOMPARE(seenTitle, shownTitle);
    QCOMPARE(seenText, QStringLiteral("Enter a Number between 0 and  100\r\n"));
    QCOMPARE(seenIcon, shownIcon);
    QCOMPARE(seenButtons, shownButtons);
    // titleRoom(shownTitle) is the width the sink reckons the title needs. On failure the message
    // prints both numbers, e.g. "180 < 240".
    QVERIFY2(seenWidth >= QtMessageSink::titleRoom(shownTitle),
             qPrintable(QStringLiteral("%1 < %2").arg(seenWidth).arg(QtMessageSink::titleRoom(shownTitle))));
}

void TestQtSeams::colourDialog()
{
    QColor openedWith;
    whenModalOpens([&](QWidget *w) {
        auto *dialog = qobject_cast<QColorDialog *>(w);
        if (!dialog)
            return;
        openedWith = dialog->currentColor();
        dialog->setCurrentColor(QColor(255, 0, 0));
        dialog->accept();
    });
    QtColorDialog seam;
    quint32 chosen = 0;
    // The seam takes and gives colours as 0x00BBGGRR words, not QColor.
    QVERIFY(seam.choose(0xFF8000, chosen)); // 0x00BBGGRR: red 0, green 128, blue 255
    QCOMPARE(openedWith, QColor(0, 128, 255));
    // QColor(255, 0, 0) comes back with red in the low byte, giving 0x0000FF.
    QCOMPARE(chosen, quint32(0x0000FF));
}

void TestQtSeams::colourDialogCancelled()
{
    whenModalOpens([](QWidget *w) {
        if (auto *dialog = qobject_cast<QColorDialog *>(w))
            dialog->reject();
    });
    QtColorDialog seam;
    quint32 chosen = 0x123456;
    // When the dialog is rejected, choose() returns false.
    QVERIFY(!seam.choose(0xFFFFFF, chosen));
    // The 0x123456 start value shows that a cancel leaves the out-parameter as it was.
    QCOMPARE(chosen, quint32(0x123456));
}

void TestQtSeams::clipboard()
{
    QtClipboard seam;
    // The carriage return and line feed must reach the system clipboard verbatim.
    seam.setText(QStringLiteral("<applet\r\n code= zoom.class"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<applet\r\n code= zoom.class"));
}

void TestQtSeams::startsPrograms()
{
    QtProcess seam;
    QString error;
    // /bin/true starts and exits at once. "a b" is passed as one list element, so a space needs no
    // quoting. A program that cannot be started gives false and puts its reason in `error`.
    QVERIFY(seam.startDetached(QStringLiteral("/bin/true"), {QStringLiteral("a b"), QStringLiteral("c")}, &error));
    QVERIFY(!seam.startDetached(QStringLiteral("/nonexistent/browser"), {}, &error));
    QVERIFY(!error.isEmpty());
}

// The browser picker: its title, and a cancel that changes nothing.
void TestQtSeams::browserPickerCancelled()
{
    QString title;
    whenModalOpens([&](QWidget *w) {
        if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    QtFileDialog seam;
    QString fileName;
    // On a cancel pickProgram() returns false and leaves fileName empty.
    QVERIFY(!seam.pickProgram(fileName));
    QCOMPARE(title, QStringLiteral("Please Select A Browser"));
    QCOMPARE(fileName, QString());
}

QTEST_MAIN(TestQtSeams)
#include "tst_qt_seams.moc"
