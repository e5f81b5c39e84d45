// The applet size and alignment dialog, opened from the tool strip.
#include "window_test.h"

#include "gui/dialogs/applet_size_dialog.h"
#include "gui/main_window/main_form.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace tarvo;
using namespace tarvo::testsupport;

// Every slot reaches the dialog through open(), so each test depends on the tool strip button
// creating or showing the dialog on the form.
class TestAppletSize : public MainWindowTest {
    Q_OBJECT
private slots:
    void opensModalWithInitialValues();
    void fieldChecks_data();
    void fieldChecks();
    void horizontalSpaceTakesFourCharacters();
    void openedTextIsShownWhole();
    void okHidesAndKeepsValues();
    void closeBoxDiscardsValues();
    void optionGroups();
    void f1OpensItsPage();

private:
    AppletSizeDialog *open();
};

// Clicks the tool strip button, then looks the dialog up among the form's children by the object
// name frmAppletSize. It returns null when none was made, so callers QVERIFY the result. The
// activation wait's result is dropped: a dialog that never activates is still returned, and later
// checks report the problem instead.
AppletSizeDialog *TestAppletSize::open()
{
    click("vsecmdAppletSize");
    auto *dialog = m_form->findChild<AppletSizeDialog *>(QStringLiteral("frmAppletSize"));
    if (dialog)
        (void)QTest::qWaitForWindowActive(dialog);
    return dialog;
}

void TestAppletSize::opensModalWithInitialValues()
{
    // No dialog exists before the first click; the form makes it on demand.
    QVERIFY(!m_form->hasAppletSizeDialog());
    AppletSizeDialog *d = open();
    QVERIFY(d);
    QVERIFY(d->isVisible());
    QCOMPARE(d->windowModality(), Qt::ApplicationModal);
    QCOMPARE(d->windowTitle(), QStringLiteral("Applet Size (Pixels) & Alignment"));
    QCOMPARE(d->size(), QSize(278, 351));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(d->minimumSize(), d->maximumSize());
    const QStringList names = {"txtappletwidth", "txtappletHeight", "txtappletHorizontal", "txtappletVertical"};
    // The initial values, in the order of names: width 600, height 100, horizontal space 10,
    // vertical space 20.
    const QStringList values = {"600", "100", "10", "20"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(control<QLineEdit>(d, names[i])->text(), values[i]);
    QVERIFY(control<QRadioButton>(d, "optleftAlign")->isChecked());
    QVERIFY(control<QRadioButton>(d, "optTop")->isChecked());
    QCOMPARE(control(d, "sscmdOk")->geometry(), QRect(98, 308, 75, 33));
}

// Each row types into one field, leaves it by Enter or by Tab, and gives the expected warning
// text, which is empty when the value is kept.
void TestAppletSize::fieldChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byTab");
    QTest::addColumn<QString>("message"); // "" when accepted
    // The double space and the trailing CR LF are part of the text, which expectMessage compares
    // as given.
    const QString m5 = QStringLiteral("Enter a Number between 5 and  9000\r\n");
    // Width keeps 0 and refuses 9001 with a message naming 0 as its lower bound. The other three
    // fields refuse 0 with the 5-to-9000 message, and all four keep 9000.
    QTest::newRow("width 0") << "txtappletwidth" << "0" << false << "";
    QTest::newRow("height 0") << "txtappletHeight" << "0" << false << m5;
    QTest::newRow("hspace 0") << "txtappletHorizontal" << "0" << false << m5;
    QTest::newRow("vspace 0") << "txtappletVertical" << "0" << false << m5;
    QTest::newRow("width 9000") << "txtappletwidth" << "9000" << false << "";
    QTest::newRow("height 9000") << "txtappletHeight" << "9000" << false << "";
    QTest::newRow("hspace 9000") << "txtappletHorizontal" << "9000" << false << "";
    QTest::newRow("vspace 9000") << "txtappletVertical" << "9000" << false << "";
    QTest::newRow("width 9001") << "txtappletwidth" << "9001" << false
                                << "Enter a Number between 0 and  9000\r\n";
    // Leaving by Tab runs the same check as Enter: 9001 and letters are refused, and 400 is kept.
    QTest::newRow("vspace 9001 left") << "txtappletVertical" << "9001" << true << m5;
    QTest::newRow("height letters left") << "txtappletHeight" << "big" << true << m5;
    QTest::newRow("width 400 left") << "txtappletwidth" << "400" << true << "";
}

void TestAppletSize::fieldChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, byTab);
    QFETCH(QString, message);
    AppletSizeDialog *d = open();
    QVERIFY(d);
    retype(d, name, typed);
    auto *box = control<QLineEdit>(d, name);
    if (byTab)
        pressTab(d);
    else
        pressEnter(d);
    // An accepted value raises no message and stays as typed. The focus stays on the box after
    // Enter and moves on after Tab.
    if (message.isEmpty()) {
        QCOMPARE(m_doubles->messages->count(), 0);
        QCOMPARE(box->text(), typed);
        // Enter with a valid value leaves the focus where it is.
        QCOMPARE(box->hasFocus(), !byTab);
    } else {
        expectMessage(message, "Warning Invalid Input Entered", MsgIcon::Exclamation, MsgButtons::Ok);
        // A refused value is cleared and the box keeps the focus. Only the tested field is
        // emptied, so width reads blank only in the width rows.
        QCOMPARE(box->text(), QString());
        QVERIFY(box->hasFocus());
        // The other fields are untouched.
        QCOMPARE(control<QLineEdit>(d, "txtappletwidth")->text(),
                 name == QLatin1String("txtappletwidth") ? QString() : QStringLiteral("600"));
    }
}

void TestAppletSize::horizontalSpaceTakesFourCharacters()
{
    AppletSizeDialog *d = open();
    QVERIFY(d);
    // Typing 12345 into the horizontal space box leaves 1234, while the vertical space box keeps
    // all five characters.
    retype(d, "txtappletHorizontal", "12345");
    QCOMPARE(control<QLineEdit>(d, "txtappletHorizontal")->text(), QStringLiteral("1234"));
    retype(d, "txtappletVertical", "12345");
    QCOMPARE(control<QLineEdit>(d, "txtappletVertical")->text(), QStringLiteral("12345"));
}

void TestAppletSize::openedTextIsShownWhole()
{
    // The four-character limit is one of typing: a text that Open shows (a
    // project file may hold a longer one) stays whole and is saved so.
    SettingsRecord r = m_form->snapshot();
    // appletText[2] is the text the dialog shows in txtappletHorizontal. Here it is five
    // characters with a leading blank, more than typing allows.
    r.appletText[2] = QStringLiteral(" 0010");
    m_form->showRecord(r);
    AppletSizeDialog *d = open();
    QVERIFY(d);
    QCOMPARE(control<QLineEdit>(d, "txtappletHorizontal")->text(), QStringLiteral(" 0010"));
    click(d, "sscmdOk");
    QCOMPARE(m_doubles->messages->count(), 0);
    QCOMPARE(m_form->snapshot().appletText[2], QStringLiteral(" 0010"));
    // The queued path answers the save prompt, so clicking Save writes to space.tvp, which is read
    // back below.
    m_doubles->files->answers << tempFile("space.tvp");
    click("sscmdSave");
    QFile saved(tempFile("space.tvp"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains(" 0010"));
    // Typed, the box takes four characters again.
    d = open();
    retype(d, "txtappletHorizontal", "12345");
    QCOMPARE(control<QLineEdit>(d, "txtappletHorizontal")->text(), QStringLiteral("1234"));
}

// OK hides the dialog without dropping it. The applet tag already uses width 400, and a second
// open() returns the same object with 400 still typed.
void TestAppletSize::okHidesAndKeepsValues()
{
    AppletSizeDialog *d = open();
    QVERIFY(d);
    retype(d, "txtappletwidth", "400");
    click(d, "sscmdOk");
    QVERIFY(!d->isVisible());
    QCOMPARE(m_doubles->messages->count(), 0);
    QVERIFY(m_form->CreateApplet().contains(QStringLiteral(" width=400 height=100\r\n")));
    AppletSizeDialog *again = open();
    QCOMPARE(again, d);
    QCOMPARE(control<QLineEdit>(again, "txtappletwidth")->text(), QStringLiteral("400"));
}

// The close box, unlike OK, drops the dialog and its edits. The tag keeps width 600 and left
// alignment, and the next open() builds a fresh dialog with the initial values.
void TestAppletSize::closeBoxDiscardsValues()
{
    AppletSizeDialog *d = open();
    QVERIFY(d);
    retype(d, "txtappletwidth", "400");
    click(d, "optcenteralign");
    QVERIFY(d->close()); // the close box
    // settle() runs before the check, so the events the close queued have been handled when
    // hasAppletSizeDialog is asked.
    settle();
    QVERIFY(!m_form->hasAppletSizeDialog());
    const QString tag = m_form->CreateApplet();
    QVERIFY(tag.contains(QStringLiteral(" width=600 height=100\r\n")));
    QVERIFY(tag.startsWith(QStringLiteral("<P Align=\"left\"><applet\r\n")));
    AppletSizeDialog *fresh = open();
    QVERIFY(fresh);
    QCOMPARE(control<QLineEdit>(fresh, "txtappletwidth")->text(), QStringLiteral("600"));
    QVERIFY(control<QRadioButton>(fresh, "optleftAlign")->isChecked());
}

// Alignment and vertical position are separate radio groups, so a choice in one leaves the other's
// choice as it was.
void TestAppletSize::optionGroups()
{
    AppletSizeDialog *d = open();
    QVERIFY(d);
    click(d, "optcenteralign");
    QVERIFY(control<QRadioButton>(d, "optcenteralign")->isChecked());
    QVERIFY(!control<QRadioButton>(d, "optleftAlign")->isChecked());
    QVERIFY(control<QRadioButton>(d, "optTop")->isChecked()); // the other group is untouched
    click(d, "optAbsBottom");
    QVERIFY(control<QRadioButton>(d, "optAbsBottom")->isChecked());
    QVERIFY(!control<QRadioButton>(d, "optTop")->isChecked());
    QVERIFY(control<QRadioButton>(d, "optcenteralign")->isChecked());
    // Counts the checked buttons among these nine names; exactly one may be checked.
    int checked = 0;
    for (const char *n : {"optleft", "optRight", "optTop", "optTextTop", "optMiddle", "optAbsMiddle",
                          "optBaseLine", "optBottom", "optAbsBottom"})
        checked += control<QRadioButton>(d, n)->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
    // After OK, center goes into the opening P tag and AbsBottom into the applet's align line.
    click(d, "sscmdOk");
    const QString tag = m_form->CreateApplet();
    QVERIFY(tag.startsWith(QStringLiteral("<P Align=\"center\"><applet\r\n")));
    QVERIFY(tag.contains(QStringLiteral("\r\n align = AbsBottom\r\n")));
}

// F1 in a field asks the help double for topic 80 of a file whose name ends in Tarvo.hlp. The
// double records the request without opening anything.
void TestAppletSize::f1OpensItsPage()
{
    AppletSizeDialog *d = open();
    QVERIFY(d);
    control(d, "txtappletHeight")->setFocus();
    QTest::keyClick(control(d, "txtappletHeight"), Qt::Key_F1);
    QCOMPARE(m_doubles->help->topics, QList<int>{80});
    QVERIFY(m_doubles->help->files.first().endsWith(QLatin1String("Tarvo.hlp")));
}

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAppletSize)
#include "tst_applet_size.moc"
