// The Enter and leave checks of the effect fields, typed and left as a user does.
#include "window_test.h"

#include "core/effect_catalogue.h"
#include "gui/main_window/main_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace tarvo;
using namespace tarvo::testsupport;

// Types into effect fields, then presses Enter, presses Tab or clicks elsewhere, and checks the
// messages, the field's text, the focus and the current tab.
class TestNumberFields : public MainWindowTest {
    Q_OBJECT
private slots:
    void enterCheck_data();
    void enterCheck();
    void rangeMessageIsExact();
    void validEnterMovesToSuccessor_data();
    void validEnterMovesToSuccessor();
    void hopscotchSuccessorIsTheSelectedOption();
    void leaveCheck_data();
    void leaveCheck();
    void refusedFieldCannotBeLeft();
    void failedLeaveReselectsTheFieldsTab_data();
    void failedLeaveReselectsTheFieldsTab();
    void twoRefusedFieldsDoNotFightForTheFocus();

private:
    // Finds a named line edit on the form; control fails the test when the name is not found.
    QLineEdit *field(const char *name) { return control<QLineEdit>(QString::fromLatin1(name)); }
};

// Rows for pressing Enter in a field. Refused rows give the exact message, including the double
// space and the CR LF ending.
void TestNumberFields::enterCheck_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message"); // when refused
    const QString m0_100 = QStringLiteral("Enter a Number between 0 and  100\r\n");
    QTest::newRow("top of range") << "txtVertRicochet" << "100" << true << "";
    QTest::newRow("bottom of range") << "txtStartpos" << "0" << true << "";
    QTest::newRow("above") << "txtVertRicochet" << "101" << false << m0_100;
    QTest::newRow("negative") << "txtVertRicochet" << "-1" << false << m0_100;
    // A decimal point is refused even with a whole value, while a leading blank and a plus sign
    // are accepted.
    QTest::newRow("full stop and zero") << "txtHorizRicochet" << "5.0" << false << m0_100;
    QTest::newRow("trailing full stop") << "txtHorizRicochet" << "5." << false << m0_100;
    QTest::newRow("leading blank") << "txtHorizRicochet" << " 5" << true << "";
    QTest::newRow("empty") << "txtVerticalSlither" << "" << false << m0_100;
    QTest::newRow("letters") << "txtVertCurtain" << "abc" << false << m0_100;
    // Focal size refuses 0 on Enter; leaving the field by Tab accepts 0 (see leaveCheck_data).
    QTest::newRow("focal size 0 on Enter") << "txtFocalSizeZoom" << "0" << false
                                           << "Enter a Number between 1 and  100\r\n";
    QTest::newRow("focal size 1") << "txtFocalSizeZoom" << "1" << true << "";
    QTest::newRow("jump height 9000") << "txtJumpHeightUndulate" << "9000" << true << "";
    QTest::newRow("jump height 0") << "txtJumpHeightUndulate" << "0" << false
                                   << "Enter a Number between 1 and  9000\r\n";
    QTest::newRow("jump height 9001") << "txtJumpHeightUndulate" << "9001" << false
                                      << "Enter a Number between 1 and  9000\r\n";
    QTest::newRow("plus sign") << "txtHorizMarquee" << "+5" << true << "";
    QTest::newRow("morph 30") << "txtHorizontalMorph" << "30" << true << "";
}

void TestNumberFields::enterCheck()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    const int f = fieldIndex(name);
    QVERIFY(f >= 0);
    // Go to the field's tab the way a user does.
    for (int e = 0; e < kEffectCount; ++e)
        for (int fi : effects()[e].fields)
            if (fi == f)
                clickTab(e);
    auto *box = control<QLineEdit>(name);
    retype(name, typed);
    // Checks that retype left the typed text and the focus in the field before Enter is pressed.
    QCOMPARE(box->text(), typed);
    QVERIFY(box->hasFocus());
    pressEnter();
    if (accepted) {
        QCOMPARE(m_doubles->messages->count(), 0);
        // An accepted value is left exactly as typed, so " 5" keeps its blank.
        QCOMPARE(box->text(), typed); // never reformatted
        QVERIFY(!box->hasFocus());    // went on to the successor
    } else {
        expectMessage(message, "Warning Invalid Input Entered", MsgIcon::Exclamation, MsgButtons::Ok);
        // A refused value is cleared, and the field keeps the focus for the next try.
        QCOMPARE(box->text(), QString());
        QVERIFY(box->hasFocus());
    }
}

void TestNumberFields::rangeMessageIsExact()
{
    retype("txtSizechangeZoom", "101");
    // The message is shown before the field is emptied.
    QString textWhileShown = QStringLiteral("unset");
    // The message double calls onShow while the message is shown, so this records what the field
    // held at that moment.
    m_doubles->messages->onShow = [&](const RecordedMessage &) { textWhileShown = field("txtSizechangeZoom")->text(); };
    pressEnter();
    QCOMPARE(textWhileShown, QStringLiteral("101"));
    const QByteArray bytes = m_doubles->messages->last().text.toLatin1();
    // Compared as Latin-1 bytes, so the two spaces and the trailing 0x0d 0x0a must match exactly.
    QCOMPARE(bytes, QByteArray("Enter a Number between 0 and  100\x0d\x0a"));
}

// The widget Enter moves the focus to after an accepted value. The last field of a tab goes to its
// speed slider.
void TestNumberFields::validEnterMovesToSuccessor_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("successor");
    QTest::newRow("start position") << 0 << "txtStartpos" << "txtHorizRicochet";
    QTest::newRow("horizontal ricochet") << 0 << "txtHorizRicochet" << "txtVertRicochet";
    QTest::newRow("vertical ricochet") << 0 << "txtVertRicochet" << "sldSpeedRicochet";
    QTest::newRow("jumpstep") << 1 << "txtJumpstepHopscotch" << "txtVerticalHopscotch";
    QTest::newRow("size change") << 2 << "txtSizechangeZoom" << "txtFocalSizeZoom";
    QTest::newRow("focal size") << 2 << "txtFocalSizeZoom" << "sldSpeedZoom";
    QTest::newRow("slither") << 3 << "txtHorizontalSlither" << "txtVerticalSlither";
    QTest::newRow("serpent") << 4 << "txtVerticalSerpent" << "sldSpeedSerpent";
    QTest::newRow("ripple jump") << 5 << "txtJumpHeightRipple" << "txtVerticalRipple";
    QTest::newRow("ripple vertical") << 5 << "txtVerticalRipple" << "sldSpeedRipple";
    QTest::newRow("curtain") << 6 << "txtVertCurtain" << "sldSpeedCurtain";
    QTest::newRow("marquee") << 8 << "txtHorizMarquee" << "sldSpeedMarquee";
    QTest::newRow("scatter") << 9 << "txtScatterDistScatter" << "sldSpeedScatter";
    QTest::newRow("undulate jump") << 10 << "txtJumpHeightUndulate" << "sldSpeedUndulate";
    // Both Undulate fields lead to the slider, so Enter in the vertical field does not go back to
    // the jump height.
    QTest::newRow("undulate vertical") << 10 << "txtVerticalUndulate" << "sldSpeedUndulate";
    QTest::newRow("morph") << 11 << "txtHorizontalMorph" << "sldSpeedMorph";
}

void TestNumberFields::validEnterMovesToSuccessor()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QString, successor);
    clickTab(tab);
    retype(name, "7");
    pressEnter();
    QCOMPARE(QApplication::focusWidget(), control(successor));
    QCOMPARE(m_doubles->messages->count(), 0);
}

// The successor of Hopscotch's vertical field is whichever option button is checked: optYes at
// first, optNo after it is clicked.
void TestNumberFields::hopscotchSuccessorIsTheSelectedOption()
{
    clickTab(1);
    retype("txtVerticalHopscotch", "10");
    pressEnter();
    QCOMPARE(QApplication::focusWidget(), control("optYes"));
    click("optNo");
    QVERIFY(control<QRadioButton>("optNo")->isChecked());
    retype("txtVerticalHopscotch", "10");
    pressEnter();
    QCOMPARE(QApplication::focusWidget(), control("optNo"));
}

// Rows for leaving a field with Tab. An empty message column means the value is accepted.
void TestNumberFields::leaveCheck_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // "" when accepted
    QTest::newRow("focal size 0 by Tab is accepted") << 2 << "txtFocalSizeZoom" << "0" << "";
    QTest::newRow("letters") << 0 << "txtStartpos" << "abc" << "Enter a Number between 0 and  100\r\n";
    QTest::newRow("empty") << 3 << "txtHorizontalSlither" << "" << "Enter a Number between 0 and  100\r\n";
    QTest::newRow("undulate 9001") << 10 << "txtJumpHeightUndulate" << "9001"
                                   << "Enter a Number between 1 and  9000\r\n";
    // Blanks on both sides are accepted on leave, and the text is kept as typed.
    QTest::newRow("blank and number") << 11 << "txtHorizontalMorph" << " 7 " << "";
}

void TestNumberFields::leaveCheck()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    clickTab(tab);
    retype(name, typed);
    pressTab();
    auto *box = control<QLineEdit>(name);
    if (message.isEmpty()) {
        QCOMPARE(m_doubles->messages->count(), 0);
        QCOMPARE(box->text(), typed);
        QVERIFY(!box->hasFocus());
    } else {
        // Exactly one message. The leave check does not show a second one for the same Tab press.
        QCOMPARE(m_doubles->messages->count(), 1);
        QCOMPARE(m_doubles->messages->last().text, message);
        QCOMPARE(m_doubles->messages->last().title, QStringLiteral("Warning Invalid Input Entered"));
        QCOMPARE(m_doubles->messages->last().icon, MsgIcon::Exclamation);
        QCOMPARE(box->text(), QString());
        QVERIFY(box->hasFocus());
        // The field's tab stays selected after a refused leave.
        QCOMPARE(m_form->currentTab(), tab);
    }
}

// A refused field gives its message again on every attempt to leave it, whether by Tab or by a
// click, until a value is accepted.
void TestNumberFields::refusedFieldCannotBeLeft()
{
    retype("txtSizechangeZoom", "x");
    pressTab();
    QCOMPARE(m_doubles->messages->count(), 1);
    // Emptied and still refused: every attempt to leave brings the message back.
    pressTab();
    // The emptied field is still refused, so the second Tab shows a second message.
    QCOMPARE(m_doubles->messages->count(), 2);
    QVERIFY(field("txtSizechangeZoom")->hasFocus());
    click("txtFocalSizeZoom");
    QCOMPARE(m_doubles->messages->count(), 3);
    QVERIFY(field("txtSizechangeZoom")->hasFocus());
    // An accepted value lets the user go.
    QTest::keyClicks(field("txtSizechangeZoom"), "3");
    pressTab();
    // The count stays at 3, so no new message was shown when leaving.
    QCOMPARE(m_doubles->messages->count(), 3);
    QVERIFY(!field("txtSizechangeZoom")->hasFocus());
}

// A failed leave by a click on another tab: the field's own tab is selected
// again, the field is empty and has the focus, so no refused value stays in
// a field the user cannot see (and Compile never writes it).
void TestNumberFields::failedLeaveReselectsTheFieldsTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("Curtain vertical") << 6 << "txtVertCurtain" << "Enter a Number between 0 and  100\r\n";
    QTest::newRow("Ripple vertical") << 5 << "txtVerticalRipple" << "Enter a Number between 0 and  100\r\n";
    QTest::newRow("Undulate jump height") << 10 << "txtJumpHeightUndulate"
                                          << "Enter a Number between 1 and  9000\r\n";
}

// Types a refused value, then clicks Ricochet's tab, which is itself an attempt to leave the
// field.
void TestNumberFields::failedLeaveReselectsTheFieldsTab()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QString, message);
    clickTab(tab);
    retype(name, "abc");
    clickTab(0); // the user clicks Ricochet
    QCOMPARE(m_doubles->messages->count(), 1);
    QCOMPARE(m_doubles->messages->last().text, message);
    QCOMPARE(m_doubles->messages->last().title, QStringLiteral("Warning Invalid Input Entered"));
    QCOMPARE(m_form->currentTab(), tab);
    // qPrintable turns the fetched name back into the const char * that the field helper takes.
    QCOMPARE(field(qPrintable(name))->text(), QString());
    QVERIFY(field(qPrintable(name))->hasFocus());
    QVERIFY(field(qPrintable(name))->isVisible());
    // The list panel belongs to Curtain and is shown again; the other tabs show the text box.
    QCOMPARE(control("picMultitext")->isVisible(), tab == 6);
}

// After one refused field takes the focus back, clicking its neighbour on the same tab brings one
// message for the left field only. The neighbour is not checked and keeps its text.
void TestNumberFields::twoRefusedFieldsDoNotFightForTheFocus()
{
    // Ripple's vertical field is refused by a click on another tab: Ripple is back ...
    clickTab(5);
    retype("txtVerticalRipple", "abc");
    clickTab(0);
    QCOMPARE(m_doubles->messages->count(), 1);
    QVERIFY(field("txtVerticalRipple")->hasFocus());
    // ... then the user clicks into the other field of the tab: one message for
    // the field that was left, which keeps the focus; the other is untouched.
    click("txtJumpHeightRipple");
    // Lets queued events run before the messages are counted, so any message caused by the focus
    // change is already recorded.
    settle();
    QCOMPARE(m_doubles->messages->count(), 2);
    QVERIFY(field("txtVerticalRipple")->hasFocus());
    // The clicked field still holds 10, so it was neither cleared nor refused.
    QCOMPARE(field("txtJumpHeightRipple")->text(), QStringLiteral("10"));
    // An accepted value lets the user go on.
    QTest::keyClicks(field("txtVerticalRipple"), "4");
    click("txtJumpHeightRipple");
    settle();
    // An accepted 4 adds no message, and the focus moves to the clicked field.
    QCOMPARE(m_doubles->messages->count(), 2);
    QVERIFY(field("txtJumpHeightRipple")->hasFocus());
}

QTEST_MAIN(TestNumberFields)
#include "tst_number_fields.moc"
