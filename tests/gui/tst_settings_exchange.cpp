// The window and the settings record: showRecord() puts a record on the
// controls, snapshot() reads the same record back; the window shows it as a
// user would see it.
#include "window_test.h"

#include "gui/dialogs/applet_size_dialog.h"
#include "core/effect_catalogue.h"
#include "gui/widgets/line_list_view.h"
#include "gui/main_window/main_form.h"
#include "gui/widgets/picture_button.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {
// Every field of a record changed away from its start value.
SettingsRecord changedRecord(int tab)
{
    SettingsRecord r;
    r.currentTab = tab;
    r.stringCenterText = QStringLiteral("Hello \"you\"");
    r.sampleFontName = QStringLiteral("Courier New");
    r.sampleFontSize = 36;
    r.sampleForeColor = 0x0000FF;
    r.sampleBackColor = 0x00FF00;
    r.fontNameBox = QStringLiteral("Arial");
    r.fontSizeBox = QStringLiteral("28");
    r.boldState = 1;
    r.italicState = 2;
    r.textColor = 0x0000FF;
    r.backgroundColor = 0x00FF00;
    r.highlightColor = 0xFF00FF;
    r.textFontSize = QStringLiteral("36");
    r.listFontSize = QStringLiteral("12");
    r.listFontName = QStringLiteral("Arial");
    r.line0ForeColor = 0x0000FF;
    r.multitextBackColor = 0x00FF00;
    // Six lines give lastLine() 5. The later test expects VScroll1's maximum to be 6 for these
    // lines and lastLine() 4 after one delete.
    for (int i = 0; i < 6; ++i)
        r.list.add(QStringLiteral("line %1").arg(i), 0x00FF00, 12);
    r.curtainEntry = QStringLiteral("line 2");
    r.marqueeEntry = QStringLiteral("line 3");
    r.clearAllEnabled = true;
    r.editEnabled = true;
    r.deleteEnabled = false;
    // Each field gets its own value (40, 41, ...), so two fields swapped by showRecord or snapshot
    // would not compare equal.
    for (int i = 0; i < r.fieldText.size(); ++i)
        r.fieldText[i] = QString::number(40 + i);
    for (int e = 0; e < r.sliderValue.size(); ++e) {
        // Each slider is set to its index times 4. Its display text comes from speedDisplayText
        // for that effect, so the two stay consistent. Morph's 44 later on is effect index 11.
        r.sliderValue[e] = e * 4;
        r.speedDisplay[e] = speedDisplayText(effects()[e], e * 4);
    }
    r.hopscotchRandomYes = false;
    r.appletText = {QStringLiteral("320"), QStringLiteral("64"), QStringLiteral("8"), QStringLiteral("9")};
    // These alignment values are what make optrightalign and optAbsBottom checked in
    // shownRecordIsWhatTheUserSees.
    r.pageAlign = 2;
    r.lineAlign = 8;
    r.htmlSelected = true;
    return r;
}
} // namespace

class TestSettingsExchange : public MainWindowTest {
    Q_OBJECT
private slots:
    void startUpSnapshotIsTheStartRecord();
    void recordRoundTrip_data();
    void recordRoundTrip();
    void shownRecordIsWhatTheUserSees();
};

// A QCOMPARE that fails returns only from this helper, so callers go on afterwards; the failure is
// still recorded for the test.
static void compareRecords(const SettingsRecord &a, const SettingsRecord &b)
{
    QCOMPARE(a.currentTab, b.currentTab);
    QCOMPARE(a.stringCenterText, b.stringCenterText);
    QCOMPARE(a.sampleFontName, b.sampleFontName);
    QCOMPARE(a.sampleFontSize, b.sampleFontSize);
    QCOMPARE(a.sampleForeColor, b.sampleForeColor);
    QCOMPARE(a.sampleBackColor, b.sampleBackColor);
    QCOMPARE(a.fontNameBox, b.fontNameBox);
    QCOMPARE(a.fontSizeBox, b.fontSizeBox);
    QCOMPARE(a.boldState, b.boldState);
    QCOMPARE(a.italicState, b.italicState);
    QCOMPARE(a.textColor, b.textColor);
    QCOMPARE(a.backgroundColor, b.backgroundColor);
    QCOMPARE(a.highlightColor, b.highlightColor);
    QCOMPARE(a.textFontSize, b.textFontSize);
    QCOMPARE(a.listFontSize, b.listFontSize);
    QCOMPARE(a.listFontName, b.listFontName);
    QCOMPARE(a.line0ForeColor, b.line0ForeColor);
    QCOMPARE(a.multitextBackColor, b.multitextBackColor);
    // The line-by-line loop uses a's count, so it is only reached once both lists end at the same
    // line.
    QCOMPARE(a.list.lastLine(), b.list.lastLine());
    for (int i = 0; i <= a.list.lastLine(); ++i) {
        QCOMPARE(a.list.line(i).text, b.list.line(i).text);
        QCOMPARE(a.list.line(i).background, b.list.line(i).background);
        QCOMPARE(a.list.line(i).width, b.list.line(i).width);
    }
    QCOMPARE(a.list.listHeight, b.list.listHeight);
    QCOMPARE(a.list.scrollVisible, b.list.scrollVisible);
    QCOMPARE(a.curtainEntry, b.curtainEntry);
    QCOMPARE(a.marqueeEntry, b.marqueeEntry);
    QCOMPARE(a.clearAllEnabled, b.clearAllEnabled);
    QCOMPARE(a.editEnabled, b.editEnabled);
    QCOMPARE(a.deleteEnabled, b.deleteEnabled);
    QCOMPARE(a.fieldText, b.fieldText);
    QCOMPARE(a.sliderValue, b.sliderValue);
    QCOMPARE(a.speedDisplay, b.speedDisplay);
    QCOMPARE(a.hopscotchRandomYes, b.hopscotchRandomYes);
    QCOMPARE(a.appletText, b.appletText);
    QCOMPARE(a.pageAlign, b.pageAlign);
    QCOMPARE(a.lineAlign, b.lineAlign);
    QCOMPARE(a.htmlSelected, b.htmlSelected);
}

void TestSettingsExchange::startUpSnapshotIsTheStartRecord()
{
    compareRecords(m_form->snapshot(), SettingsRecord());
    // snapshot() reads the applet settings without creating the applet size dialog; showRecord()
    // does create it, as checked below.
    QVERIFY(!m_form->hasAppletSizeDialog()); // reading it does not create it
}

void TestSettingsExchange::recordRoundTrip_data()
{
    QTest::addColumn<int>("tab");
    // The three rows cover a single-text tab (0), a list tab (8) and the tab the window starts on
    // (2).
    QTest::newRow("single-text tab") << 0;
    QTest::newRow("list tab") << 8;
    QTest::newRow("start tab") << 2;
}

void TestSettingsExchange::recordRoundTrip()
{
    QFETCH(int, tab);
    const SettingsRecord r = changedRecord(tab);
    // showRecord() followed by snapshot() must give back every field compared in compareRecords.
    m_form->showRecord(r);
    compareRecords(m_form->snapshot(), r);
    // And back to the start record, as New would.
    m_form->showRecord(SettingsRecord());
    compareRecords(m_form->snapshot(), SettingsRecord());
}

void TestSettingsExchange::shownRecordIsWhatTheUserSees()
{
    // Tab 6 is Curtain, a list tab. It shows picMultitext and the scroll bar in place of the
    // single-line sample.
    m_form->showRecord(changedRecord(6));
    QCOMPARE(m_form->currentCaption(), QStringLiteral("Curtain"));
    QCOMPARE(control<QGroupBox>("Frame1")->title(), QString());
    QVERIFY(control("picMultitext")->isVisible());
    QVERIFY(!control("txtStringCenter")->isVisible());
    QVERIFY(control("VScroll1")->isVisible());
    QCOMPARE(control<QScrollBar>("VScroll1")->maximum(), 6);
    // boldState 1 gives the pressed bevel of 5, and italicState 2 the raised bevel of 2.
    QCOMPARE(control<PictureButton>("vsecmdBold")->bevelWidth(), 5);
    QCOMPARE(control<PictureButton>("vsecmdItalic")->bevelWidth(), 2);
    QVERIFY(control<QRadioButton>("optNo")->isChecked());
    QCOMPARE(control<QSlider>("sldSpeedMorph")->value(), 44);
    // "120" is what speedDisplayText gave for Morph at slider value 44 in changedRecord.
    QCOMPARE(control<QLineEdit>("txtSpeedValMorph")->text(), QStringLiteral("120"));
    QCOMPARE(control<QComboBox>("cmbFontsize")->currentText(), QStringLiteral("28"));
    QVERIFY(m_form->hasAppletSizeDialog());
    AppletSizeDialog *d = m_form->appletSizeDialog();
    // showRecord() fills the applet dialog's controls without showing it.
    QVERIFY(!d->isVisible()); // created hidden
    QVERIFY(control<QRadioButton>(d, "optrightalign")->isChecked());
    QVERIFY(control<QRadioButton>(d, "optAbsBottom")->isChecked());
    QCOMPARE(control<QLineEdit>(d, "txtappletwidth")->text(), QStringLiteral("320"));
    // The shown list works like one the user typed: click a line, delete it.
    clickTab(0);
    clickTab(6);
    QTest::mouseClick(m_form->lineListView(), Qt::LeftButton, Qt::NoModifier,
                      m_form->lineListView()->lineRect(1).center());
    QCOMPARE(control<QLineEdit>("txtCurtain")->text(), QStringLiteral("line 1"));
    click("sscmdDeleteCurtain");
    QCOMPARE(m_form->lineList().lastLine(), 4);
    QCOMPARE(m_form->lineList().line(1).text, QStringLiteral("line 2"));
}

QTEST_MAIN(TestSettingsExchange)
#include "tst_settings_exchange.moc"
