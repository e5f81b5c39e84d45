// The tool strip and the Delay frames: font name and size boxes, Bold and
// Italic, the two colour dialogs, the delay displays.
#include "window_test.h"

#include "gui/widgets/line_list_view.h"
#include "gui/main_window/main_form.h"
#include "gui/widgets/picture_button.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

using namespace tarvo;
using namespace tarvo::testsupport;

// Each slot drives the main window through the MainWindowTest helpers and then checks the widgets,
// the form's accessors and the messages and dialog calls that the test doubles in m_doubles
// record.
class TestTextTools : public MainWindowTest {
    Q_OBJECT
private slots:
    void typedFontName_data();
    void typedFontName();
    void pickedFontNameReachesSampleAndLines();
    void typedFontSize_data();
    void typedFontSize();
    void typedSizeIsNotRemembered_data();
    void typedSizeIsNotRemembered();
    void pickedSizeIsRememberedPerKind();
    void boldAndItalicBevels_data();
    void boldAndItalicBevels();
    void textColourDialog();
    void cancelledColourDialogsChangeNothing();
    void backgroundColourDialog();
    void delayDisplayAtSliderEnds_data();
    void delayDisplayAtSliderEnds();

private:
    // The centred sample line edit, looked up by object name on each call; the font, size and
    // colour tests read their results from its font and palette.
    QLineEdit *sample() { return control<QLineEdit>("txtStringCenter"); }
};

// Each row gives the typed name, whether the box is left with Tab instead of Enter, and whether
// the name is taken. Only exact names pass: wrong case, a trailing blank or the start of a name is
// refused, whichever key ends the typing.
void TestTextTools::typedFontName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byTab"); // leave the box instead of pressing Enter
    QTest::addColumn<bool>("accepted");
    QTest::newRow("lower case") << "arial" << false << false;
    QTest::newRow("lower case, left") << "arial" << true << false;
    QTest::newRow("trailing blank") << "Arial " << false << false;
    QTest::newRow("unknown") << "Comic" << false << false;
    QTest::newRow("start of a name, left") << "Cou" << true << false;
    QTest::newRow("Arial") << "Arial" << false << true;
    QTest::newRow("Arial, left") << "Arial" << true << true;
    QTest::newRow("Courier New") << "Courier New" << false << true;
    QTest::newRow("MS Sans Serif") << "MS Sans Serif" << false << true;
}

void TestTextTools::typedFontName()
{
    QFETCH(QString, typed);
    QFETCH(bool, byTab);
    QFETCH(bool, accepted);
    clickTab(0); // Ricochet
    retype("cmbFontName", typed);
    if (byTab)
        pressTab();
    else
        pressEnter();
    auto *box = control<QComboBox>("cmbFontName");
    if (accepted) {
        QCOMPARE(m_doubles->messages->count(), 0);
        QCOMPARE(sample()->font().family(), typed);
        QCOMPARE(box->currentText(), typed);
    } else {
        // A refused name brings one exclamation warning with an OK button, empties the box and
        // keeps the focus in it. The sample keeps its starting family, Times New Roman.
        expectMessage("Enter a correct Font type\r\n", "Warning Invalid Font Type Entered", MsgIcon::Exclamation,
                      MsgButtons::Ok);
        QCOMPARE(box->currentText(), QString());
        QVERIFY(box->hasFocus());
        QCOMPARE(sample()->font().family(), QStringLiteral("Times New Roman"));
        // Leaving the emptied box is refused too.
        pressTab();
        // The count is 2: the first warning plus a second one, raised when Tab tries to leave the
        // emptied box.
        QCOMPARE(m_doubles->messages->count(), 2);
        QVERIFY(box->hasFocus());
    }
}

// On the Curtain tab a name picked from the list reaches the sample and the snapshot's
// listFontName, with no warning.
void TestTextTools::pickedFontNameReachesSampleAndLines()
{
    clickTab(6); // Curtain
    pickFromList("cmbFontName", "Arial");
    QCOMPARE(sample()->font().family(), QStringLiteral("Arial")); // the hidden sample too
    QCOMPARE(m_form->snapshot().listFontName, QStringLiteral("Arial"));
    QCOMPARE(m_doubles->messages->count(), 0);
    // Typed on a list tab, the name is accepted but applied to nothing.
    retype("cmbFontName", "Courier New");
    pressEnter();
    QCOMPARE(m_doubles->messages->count(), 0);
    QCOMPARE(sample()->font().family(), QStringLiteral("Arial"));
    QCOMPARE(m_form->snapshot().listFontName, QStringLiteral("Arial"));
}

// Only whole sizes from 6 to 200 are taken. Both ends are inside the range, and 5, 201, a fraction
// and an empty box are refused.
void TestTextTools::typedFontSize_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("5") << "5" << false;
    QTest::newRow("201") << "201" << false;
    QTest::newRow("12.5") << "12.5" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("6") << "6" << true;
    QTest::newRow("200") << "200" << true;
}

void TestTextTools::typedFontSize()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    clickTab(0);
    retype("cmbFontsize", typed);
    pressEnter();
    auto *box = control<QComboBox>("cmbFontsize");
    if (accepted) {
        QCOMPARE(m_doubles->messages->count(), 0);
        QCOMPARE(sample()->font().pointSize(), typed.toInt());
        // The sample box grows with its font and stays centred.
        QVERIFY(sample()->height() >= QFontMetrics(sample()->font()).height());
        // Integer division: a sample 30 pixels high is expected at y (69 - 30) / 2 = 19.
        QCOMPARE(sample()->y(), (69 - sample()->height()) / 2);
    } else {
        // The expected text keeps its double blank before 200 exactly as the window shows it.
        expectMessage("Enter a Fontsize between 6 and  200\r\n", "Warning Invalid Font Size Entered");
        QCOMPARE(box->currentText(), QString());
        QVERIFY(box->hasFocus());
        // 20 is the sample's starting point size, so a refused size leaves the font as it was.
        QCOMPARE(sample()->font().pointSize(), 20);
    }
}

void TestTextTools::typedSizeIsNotRemembered_data()
{
    QTest::addColumn<bool>("byTab");
    QTest::newRow("Enter") << false;
    QTest::newRow("leaving the box") << true;
}

// A typed size is applied to the sample and to the generated applet, but not stored: textFontSize
// stays "20" whether the typing ends with Enter or with Tab.
void TestTextTools::typedSizeIsNotRemembered()
{
    QFETCH(bool, byTab);
    clickTab(0);
    retype("cmbFontsize", "36");
    if (byTab)
        pressTab();
    else
        pressEnter();
    QCOMPARE(m_doubles->messages->count(), 0);
    QCOMPARE(m_form->textFontSize(), QStringLiteral("20"));
    QCOMPARE(sample()->font().pointSize(), 36);
    // The applet parameter carries the typed size with a leading blank, " 36".
    QVERIFY(m_form->CreateApplet().contains(QStringLiteral("<param name=\"fontsize\" value=\" 36\">")));
    // Going to another tab and back loads the box from the stored size, so the typed 36 is
    // replaced by 20.
    clickTab(3);
    clickTab(0);
    QCOMPARE(control<QComboBox>("cmbFontsize")->currentText(), QStringLiteral("20"));
    QCOMPARE(sample()->font().pointSize(), 20);
}

// Picked sizes are stored per kind. The text tab and the list tabs each keep their own value, and
// the Curtain tab starts at 10.
void TestTextTools::pickedSizeIsRememberedPerKind()
{
    clickTab(0);
    pickFromList("cmbFontsize", "36");
    QCOMPARE(sample()->font().pointSize(), 36);
    clickTab(6);
    QCOMPARE(control<QComboBox>("cmbFontsize")->currentText(), QStringLiteral("10"));
    pickFromList("cmbFontsize", "14");
    QCOMPARE(m_form->listFontSize(), QStringLiteral("14"));
    clickTab(0);
    QCOMPARE(control<QComboBox>("cmbFontsize")->currentText(), QStringLiteral("36"));
    QCOMPARE(sample()->font().pointSize(), 36);
    // Tab 8 shows the 14 picked on tab 6, so the two list tabs share one stored size.
    clickTab(8);
    QCOMPARE(control<QComboBox>("cmbFontsize")->currentText(), QStringLiteral("14"));
}

void TestTextTools::boldAndItalicBevels_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("bold") << "vsecmdBold";
    QTest::newRow("italic") << "vsecmdItalic";
}

// Each button starts at state 0 with bevel 2 and plain text. Clicks then alternate 1, 2, 1, 2.
// State 1 turns the style on with bevel 5, and state 2 turns it off with bevel 2. State 0 does not
// come back.
void TestTextTools::boldAndItalicBevels()
{
    QFETCH(QString, button);
    // The row gives the button's name, and this flag picks which getter the two lambdas read.
    const bool bold = button == QLatin1String("vsecmdBold");
    auto *b = control<PictureButton>(button);
    auto styled = [&] { return bold ? sample()->font().bold() : sample()->font().italic(); };
    auto state = [&] { return bold ? m_form->boldState() : m_form->italicState(); };
    // The bevel is read once through the Qt property and afterwards through the accessor. Both
    // must agree on 2 before any click.
    QCOMPARE(b->property("bevelWidth").toInt(), 2);
    QCOMPARE(state(), qint16(0));
    QVERIFY(!styled());
    const int expectedState[] = {1, 2, 1, 2};
    for (int click = 0; click < 4; ++click) {
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(state(), qint16(expectedState[click]));
        QCOMPARE(styled(), expectedState[click] == 1);
        QCOMPARE(b->bevelWidth(), expectedState[click] == 1 ? 5 : 2);
    }
}

void TestTextTools::textColourDialog()
{
    // The colour is stored as 0x00BBGGRR. 0x0000FF has red in its low byte, so it shows as
    // QColor(255,0,0) and is written to the applet as "255,0,0".
    m_doubles->textColor->next = 0x0000FF; // pure red
    click("vsecmdForeground");
    // The first opening starts at 0x404040, the text's starting grey.
    QCOMPARE(m_doubles->textColor->openedWith, QList<quint32>{0x404040}); // opens at the text's grey
    QCOMPARE(sample()->palette().color(QPalette::Text), QColor(255, 0, 0));
    QCOMPARE(m_form->textColor(), quint32(0x0000FF));
    QCOMPARE(m_form->snapshot().line0ForeColor, quint32(0x0000FF));
    QVERIFY(m_form->CreateApplet().contains(QStringLiteral("<param name=\"color\" value=\"255,0,0\">")));
    // It opens at the colour the text has now.
    m_doubles->textColor->next = 0x00FF00;
    click("vsecmdForeground");
    // The second opening starts at the colour picked the first time.
    QCOMPARE(m_doubles->textColor->openedWith.last(), quint32(0x0000FF));
    // Only the text dialog is opened: the background dialog's record of calls stays empty.
    QVERIFY(m_doubles->backgroundColor->openedWith.isEmpty());
}

// With both dialog doubles set to cancel, each of the seven colour fields in the snapshot must
// come out equal to its value before.
void TestTextTools::cancelledColourDialogsChangeNothing()
{
    const SettingsRecord before = m_form->snapshot();
    m_doubles->textColor->cancel = true;
    m_doubles->backgroundColor->cancel = true;
    click("vsecmdForeground");
    click("vsecmdBackground");
    // The cancelled text dialog was opened exactly once.
    QCOMPARE(m_doubles->textColor->openedWith.size(), 1);
    QCOMPARE(m_doubles->backgroundColor->openedWith, QList<quint32>{0xFFFFFF}); // starts with white
    const SettingsRecord after = m_form->snapshot();
    QCOMPARE(after.textColor, before.textColor);
    QCOMPARE(after.line0ForeColor, before.line0ForeColor);
    QCOMPARE(after.backgroundColor, before.backgroundColor);
    QCOMPARE(after.highlightColor, before.highlightColor);
    QCOMPARE(after.sampleForeColor, before.sampleForeColor);
    QCOMPARE(after.sampleBackColor, before.sampleBackColor);
    QCOMPARE(after.multitextBackColor, before.multitextBackColor);
}

void TestTextTools::backgroundColourDialog()
{
    // In the low-byte-red layout, 0x808000 has red 0, green 0x80 and blue 0x80, so it shows as
    // QColor(0,128,128) and is written as "0,128,128".
    m_doubles->backgroundColor->next = 0x808000; // teal
    click("vsecmdBackground");
    QCOMPARE(m_form->backgroundColor(), quint32(0x808000));
    QCOMPARE(sample()->palette().color(QPalette::Base), QColor(0, 128, 128));
    // The container behind the sample takes the same colour in its Window role.
    QCOMPARE(control("pStringContainer")->palette().color(QPalette::Window), QColor(0, 128, 128));
    QCOMPARE(m_form->snapshot().multitextBackColor, quint32(0x808000));
    QVERIFY(m_form->CreateApplet().contains(QStringLiteral("<param name=\"background\" value=\"0,128,128\">")));
    // After the background change, the highlight colour reads 0x00FFFF.
    QCOMPARE(m_form->highlightColor(), quint32(0x00FFFF));
}

// Each row gives the tab, the caption that completes the slider and display names, the display's
// starting text, and its text with the slider at 0.
void TestTextTools::delayDisplayAtSliderEnds_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("atLeft");
    QTest::newRow("factor 20") << 2 << "Zoom" << "500" << "1000";
    QTest::newRow("Wanderer") << 7 << "Wanderer" << "250" << "500";
    QTest::newRow("Serpent") << 4 << "Serpent" << "25" << "50";
    QTest::newRow("Marquee") << 8 << "Marquee" << "500" << "1000";
}

// The display shows (50 - value) * atLeft / 50 with integer division. For Serpent, value 44 gives
// 6 * 50 / 50 = 6. For Zoom, value 44 gives 6 * 1000 / 50 = 120. End makes it 0, and PageDown from
// there lands on 45.
void TestTextTools::delayDisplayAtSliderEnds()
{
    QFETCH(int, tab);
    QFETCH(QString, caption);
    QFETCH(QString, initial);
    QFETCH(QString, atLeft);
    clickTab(tab);
    auto *slider = control<QSlider>(QStringLiteral("sldSpeed") + caption);
    auto *display = control<QLineEdit>(QStringLiteral("txtSpeedVal") + caption);
    QCOMPARE(display->text(), initial);
    QVERIFY(display->isReadOnly());
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    QCOMPARE(slider->value(), 0);
    QCOMPARE(display->text(), atLeft);
    QTest::keyClick(slider, Qt::Key_End);
    QCOMPARE(display->text(), QStringLiteral("0"));
    QTest::keyClick(slider, Qt::Key_PageDown); // large change 5 towards the left
    QCOMPARE(slider->value(), 45);
    QTest::keyClick(slider, Qt::Key_Left); // small change 1
    QCOMPARE(slider->value(), 44);
    QCOMPARE(display->text(), QString::number((50 - 44) * atLeft.toInt() / 50));
    // Typing into the display is impossible.
    QTest::keyClicks(display, "9");
    QCOMPARE(display->text(), QString::number((50 - 44) * atLeft.toInt() / 50));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTextTools)
#include "tst_text_tools.moc"
