// The line list of Curtain and Marquee, driven through both tabs' entry boxes
// and buttons and by clicking the painted lines.
#include "window_test.h"

#include "gui/widgets/line_list_view.h"
#include "gui/main_window/main_form.h"
#include "core/line_list.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace tarvo;
using namespace tarvo::testsupport;

// Test class for the line list shared by the Curtain and Marquee tabs, built on MainWindowTest,
// whose m_form, m_doubles and helpers (click, retype, clickTab, expectMessage, settle) drive the
// window. Colour values are read in blue-green-red order: 0x00FFFF is checked as the pixel
// QColor(255, 255, 0), and 0xFF0000 is noted as blue.
class TestLineListView : public MainWindowTest {
    Q_OBJECT
private slots:
    void init();

    void firstAddFillsLineZero();
    void addRefusals_data();
    void addRefusals();
    void addKeepsBlanksInsideAndInitialText();
    void fifthLineBringsScrollBar();
    void deletingToFourLinesHidesScrollBar();
    void deleteFirstOfThree();
    void deleteOnlyLineDisablesClearAll();
    void deleteOrEditWithoutSelection_data();
    void deleteOrEditWithoutSelection();
    void clickSelectsAndHighlights();
    void clickOnEmptyLineOnlySetsSelectedLine();
    void highlightSwitchesWhenBackgroundIsYellow_data();
    void highlightSwitchesWhenBackgroundIsYellow();
    void editRefusesLeadingBlank_data();
    void editRefusesLeadingBlank();
    void editChangesSelectedLine();
    void clearAll_data();
    void clearAll();
    void clearAllWhileScrolledShowsTheTop();
    void newOrOpenWhileScrolledShowsTheTop_data();
    void newOrOpenWhileScrolledShowsTheTop();
    void scrollShowsLaterLines();
    void relayoutOnFontSize();
    void fullListRefusesAdd();
    void newEmptiesTheListAndWhitensIt();

private:
    // Types text into the entry box of the named tab and presses that tab's Add button, switching
    // tabs first when needed.
    void add(const QString &text, const char *tab = "Curtain");
    // Clicks the centre of the painted rectangle of the given line and fails the check if that
    // line is not on screen.
    void clickLine(int line);
    // Finds the entry box by object name, built as "txt" plus the tab caption, so "Curtain" gives
    // "txtCurtain".
    QLineEdit *entry(const char *tab) { return control<QLineEdit>(QStringLiteral("txt") + QLatin1String(tab)); }
    bool enabled(const QString &name) { return control(name)->isEnabled(); }
    const LineList &list() { return m_form->lineList(); }
};

// Every test starts on the Curtain tab.
void TestLineListView::init()
{
    MainWindowTest::init();
    // A failed base setup leaves no usable window, so the tab click is skipped rather than run
    // against it.
    if (QTest::currentTestFailed())
        return;
    clickTab(6); // Curtain
}

// New after a blue background and six lines: an empty list without scroll bar,
// the list buttons of both tabs disabled, and white lines whose highlight moves
// from one line to the next.
void TestLineListView::newEmptiesTheListAndWhitensIt()
{
    // The colour double hands this value to the next background pick, so the click below sets a
    // blue background without a dialog.
    m_doubles->backgroundColor->next = 0xFF0000; // blue
    click("vsecmdBackground");
    for (const char *text : {"A", "B", "C", "D", "E", "F"})
        add(text);
    QVERIFY(list().scrollVisible);
    clickLine(1);
    click("sscmdNew");
    QCOMPARE(list().lastLine(), 0);
    QCOMPARE(list().line(0).text, QString());
    // 285 is also the height with one filled line (see firstAddFillsLineZero), so New brings the
    // height back to that of a single line.
    QCOMPARE(list().listHeight, 285);
    QVERIFY(!list().scrollVisible);
    QVERIFY(!m_form->lineListView()->scrollBar()->isVisible());
    for (const char *b : {"sscmdEditCurtain", "sscmdDeleteCurtain", "sscmdClearCurtain", "sscmdEditMarquee",
                          "sscmdDeleteMarquee", "sscmdClearMarquee"})
        QVERIFY2(!enabled(b), b);
    // New resets the blue background of the lines to white.
    QCOMPARE(list().line(0).background, quint32(0xFFFFFF));
    add("Anna");
    add("Ben");
    clickLine(0);
    clickLine(1);
    QCOMPARE(list().line(0).background, quint32(0xFFFFFF));
    QCOMPARE(list().line(1).background, quint32(0x00FFFF));
    const QImage shot = m_form->lineListView()->grab().toImage();
    const QRect r = m_form->lineListView()->lineRect(0);
    QCOMPARE(QColor(shot.pixel(r.right() - 3, r.center().y())), QColor(255, 255, 255));
    // New asked about the changes first (and went on without saving them).
    expectSaveQuestion();
}

void TestLineListView::add(const QString &text, const char *tab)
{
    // The tab is switched only when the current caption differs; any caption other than "Curtain"
    // selects tab 8, the Marquee tab.
    if (m_form->currentCaption() != QLatin1String(tab))
        clickTab(QLatin1String(tab) == QLatin1String("Curtain") ? 6 : 8);
    retype(QStringLiteral("txt") + QLatin1String(tab), text);
    click(QStringLiteral("sscmdAdd") + QLatin1String(tab));
}

void TestLineListView::clickLine(int line)
{
    LineListView *view = m_form->lineListView();
    // An empty rectangle means the line is scrolled out of the panel or not drawn, and clicking
    // there would hit another line.
    const QRect r = view->lineRect(line);
    QVERIFY2(!r.isEmpty(), "line not shown");
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, r.center());
    settle();
}

void TestLineListView::firstAddFillsLineZero()
{
    QVERIFY(control("picMultitext")->isVisible());
    add("Anna");
    QCOMPARE(m_doubles->messages->count(), 0);
    QCOMPARE(list().lastLine(), 0);
    QCOMPARE(list().line(0).text, QStringLiteral("Anna"));
    // A line that holds text is 222 high, while the list as a whole is 285 high with one line.
    QCOMPARE(list().line(0).height, 222);
    QCOMPARE(list().listHeight, 285);
    QCOMPARE(entry("Curtain")->text(), QString());
    QCOMPARE(entry("Marquee")->text(), QString());
    // Focus stays in the Curtain entry after a successful Add, and both entry boxes are emptied.
    QVERIFY(entry("Curtain")->hasFocus());
    QVERIFY(enabled("sscmdClearCurtain"));
    QVERIFY(enabled("sscmdClearMarquee"));
    // With no line selected, Edit and Delete stay disabled even though Clear is enabled on both
    // tabs.
    QVERIFY(!enabled("sscmdEditCurtain"));
    QVERIFY(!enabled("sscmdDeleteMarquee"));
    // The line is painted in the panel.
    QVERIFY(!m_form->lineListView()->lineRect(0).isEmpty());
    QCOMPARE(m_form->lineListView()->lineAt(m_form->lineListView()->lineRect(0).center()), 0);
}

void TestLineListView::addRefusals_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // Each row gives the tab to use, the text typed and the warning expected: an empty entry and a
    // leading blank give different messages, and a single blank counts as a leading blank.
    QTest::newRow("empty, Curtain") << "Curtain" << "" << "You must Enter a character before adding";
    QTest::newRow("empty, Marquee") << "Marquee" << "" << "You must Enter a character before adding";
    QTest::newRow("leading blank") << "Curtain" << " Anna" << "No Leading Spaces Allowed";
    QTest::newRow("only a blank") << "Marquee" << " " << "No Leading Spaces Allowed";
}

void TestLineListView::addRefusals()
{
    QFETCH(QString, tab);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // The temporary byte array lives until the end of the full expression, so the pointer passed
    // to add stays valid for the whole call.
    add(typed, tab.toLatin1().constData());
    expectMessage(message, "Warning");
    // The refusal shows an Ok-only warning and the list gets no line.
    QCOMPARE(m_doubles->messages->last().buttons, MsgButtons::Ok);
    QVERIFY(list().isEmpty());
    QVERIFY(!enabled("sscmdClearCurtain"));
    // The refused text is left in the entry box and focus stays there, so the user can correct it.
    QCOMPARE(entry(tab.toLatin1().constData())->text(), typed);
    QVERIFY(entry(tab.toLatin1().constData())->hasFocus());
}

void TestLineListView::addKeepsBlanksInsideAndInitialText()
{
    // The untouched entry box holds "Enter Text Here", which is added as it stands.
    click("sscmdAddCurtain");
    add("Ben ", "Marquee");
    QCOMPARE(list().line(0).text, QStringLiteral("Enter Text Here"));
    QCOMPARE(list().line(1).text, QStringLiteral("Ben "));
    QCOMPARE(list().line(1).top, 0 + 222 - 15); // line 0 is 222 high once it holds a text
    QCOMPARE(m_doubles->messages->count(), 0);
    QVERIFY(enabled("sscmdClearCurtain")); // enabled from the other tab too
}

void TestLineListView::fifthLineBringsScrollBar()
{
    auto *bar = control<QScrollBar>("VScroll1");
    for (const char *name : {"Anna", "Ben", "Cleo", "Dora"})
        add(name);
    // Each line after the first adds 222, so four lines give 285 + 3 × 222 = 951 and still no
    // scroll bar.
    QCOMPARE(list().listHeight, 285 + 3 * 222); // 951
    QVERIFY(!bar->isVisible());
    add("Emil");
    // The fifth line adds another 222, 951 + 222 = 1173, and the bar appears.
    QCOMPARE(list().listHeight, 1173);
    QVERIFY(bar->isVisible());
    // The bar maximum equals the number of lines here, five lines giving 5 (seven give 7 in
    // relayoutOnFontSize).
    QCOMPARE(bar->maximum(), 5);
    // With five lines the last line is 5340 wide while the four before it keep 5565.
    QCOMPARE(list().line(4).width, 5340);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(list().line(i).width, 5565);
    // Each line sits 207 twips below the one before it.
    for (int i = 1; i < 5; ++i)
        QCOMPARE(list().line(i).top, list().line(i - 1).top + 207);
}

void TestLineListView::deletingToFourLinesHidesScrollBar()
{
    for (const char *name : {"Anna", "Ben", "Cleo", "Dora", "Emil"})
        add(name);
    clickLine(2);
    click("sscmdDeleteCurtain");
    QCOMPARE(list().lastLine(), 3);
    QVERIFY(!control("VScroll1")->isVisible());
    // Once the bar is gone, every remaining line is 5565 wide again.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(list().line(i).width, 5565);
    // The lines after the deleted one move up, so Dora, before at index 3, is now at index 2.
    QCOMPARE(list().line(2).text, QStringLiteral("Dora"));
}

void TestLineListView::deleteFirstOfThree()
{
    for (const char *name : {"Anna", "Ben", "Cleo"})
        add(name);
    clickLine(0);
    // Clicking a line copies its text into the entry boxes of both tabs, not only the current one.
    QCOMPARE(entry("Marquee")->text(), QStringLiteral("Anna"));
    click("sscmdDeleteCurtain");
    QCOMPARE(list().lastLine(), 1);
    QCOMPARE(list().line(0).text, QStringLiteral("Ben"));
    QCOMPARE(list().line(1).text, QStringLiteral("Cleo"));
    QVERIFY(enabled("sscmdClearCurtain"));
    QVERIFY(enabled("sscmdClearMarquee"));
    // Delete clears the selection, so Edit and Delete go disabled on both tabs while Clear stays
    // enabled.
    for (const char *b : {"sscmdEditCurtain", "sscmdDeleteCurtain", "sscmdEditMarquee", "sscmdDeleteMarquee"})
        QVERIFY2(!enabled(b), b);
    QCOMPARE(entry("Curtain")->text(), QString());
    QCOMPARE(entry("Marquee")->text(), QString());
    // No line counts as selected after the delete.
    QVERIFY(!m_form->textSelected(list().lastLine()));
}

void TestLineListView::deleteOnlyLineDisablesClearAll()
{
    add("Anna", "Marquee");
    clickLine(0);
    click("sscmdDeleteMarquee");
    QVERIFY(list().isEmpty());
    QVERIFY(!enabled("sscmdClearCurtain"));
    QVERIFY(!enabled("sscmdClearMarquee"));
    // Deleting a line asks no question, unlike Clear.
    QCOMPARE(m_doubles->messages->count(), 0);
}

void TestLineListView::deleteOrEditWithoutSelection_data()
{
    QTest::addColumn<QString>("button");
    // Each row names one button that needs a selected line, one on each tab.
    QTest::newRow("delete") << "sscmdDeleteCurtain";
    QTest::newRow("edit") << "sscmdEditMarquee";
}

void TestLineListView::deleteOrEditWithoutSelection()
{
    QFETCH(QString, button);
    add("Anna");
    add("Ben");
    clickLine(1);
    // A new background colour clears the highlight; Edit and Delete stay enabled.
    m_doubles->backgroundColor->next = 0xE0E0E0;
    click("vsecmdBackground");
    if (button.endsWith(QLatin1String("Marquee")))
        clickTab(8);
    // The button is still enabled, so the refusal comes from the warning below and not from a
    // disabled button.
    QVERIFY(enabled(button));
    click(button);
    expectMessage("You must select a text first", "Warning");
    // The refused command leaves both lines, and Ben's text, unchanged.
    QCOMPARE(list().lastLine(), 1);
    QCOMPARE(list().line(1).text, QStringLiteral("Ben"));
}

void TestLineListView::clickSelectsAndHighlights()
{
    add("Anna");
    add("Ben");
    clickLine(1);
    QCOMPARE(list().selectedLine, 1);
    // The selected line takes the highlight 0x00FFFF and the other line stays white.
    QCOMPARE(list().line(1).background, quint32(0x00FFFF));
    QCOMPARE(list().line(0).background, quint32(0xFFFFFF));
    QCOMPARE(entry("Curtain")->text(), QStringLiteral("Ben"));
    QCOMPARE(entry("Marquee")->text(), QStringLiteral("Ben"));
    // A selected line enables Edit, Delete and Clear on both tabs.
    for (const char *b : {"sscmdEditCurtain", "sscmdDeleteCurtain", "sscmdEditMarquee", "sscmdDeleteMarquee",
                          "sscmdClearCurtain", "sscmdClearMarquee"})
        QVERIFY2(enabled(b), b);
    // The painted line carries the highlight.
    const QImage shot = m_form->lineListView()->grab().toImage();
    const QRect r = m_form->lineListView()->lineRect(1);
    // The stored 0x00FFFF is drawn as red 255, green 255, blue 0, which shows the blue-green-red
    // order of the stored values.
    QCOMPARE(QColor(shot.pixel(r.right() - 3, r.center().y())), QColor(255, 255, 0));
    clickLine(0);
    QCOMPARE(list().line(1).background, quint32(0xFFFFFF));
    QCOMPARE(list().line(0).background, quint32(0x00FFFF));
    QVERIFY(m_form->textSelected(list().lastLine()));
}

void TestLineListView::clickOnEmptyLineOnlySetsSelectedLine()
{
    add("Anna");
    add("Ben");
    clickLine(1);
    QCOMPARE(list().selectedLine, 1);
    // The message double answers this first Clear confirmation with No, per the comment, so the
    // list keeps both lines and the next answer is set to Yes.
    click("sscmdClearCurtain"); // answered No: nothing happens
    m_doubles->messages->setNextAnswer(MsgAnswer::Yes);
    click("sscmdClearCurtain");
    QVERIFY(list().isEmpty());
    clickLine(0);
    QCOMPARE(list().selectedLine, 0);
    QCOMPARE(list().line(0).background, quint32(0xFFFFFF));
    QVERIFY(!enabled("sscmdEditCurtain"));
    QVERIFY(!enabled("sscmdClearMarquee"));
}

void TestLineListView::highlightSwitchesWhenBackgroundIsYellow_data()
{
    // yellowText tells whether the text colour is made yellow too; highlight is the colour the
    // clicked line must take.
    QTest::addColumn<bool>("yellowText");
    QTest::addColumn<quint32>("highlight");
    QTest::newRow("magenta") << false << quint32(0xFF00FF);
    QTest::newRow("cyan") << true << quint32(0xFFFF00);
}

void TestLineListView::highlightSwitchesWhenBackgroundIsYellow()
{
    QFETCH(bool, yellowText);
    QFETCH(quint32, highlight);
    add("Anna");
    add("Ben");
    if (yellowText) {
        // Yellow text on top of the yellow background changes which substitute highlight is used,
        // cyan instead of magenta.
        m_doubles->textColor->next = 0x00FFFF;
        click("vsecmdForeground");
    }
    m_doubles->backgroundColor->next = 0x00FFFF; // yellow, like the highlight
    click("vsecmdBackground");
    // Before any click the highlight colour still equals the yellow background.
    QCOMPARE(m_form->highlightColor(), quint32(0x00FFFF));
    clickLine(0);
    QCOMPARE(m_form->highlightColor(), highlight);
    QCOMPARE(list().line(0).background, highlight);
    QCOMPARE(list().line(1).background, quint32(0x00FFFF));
    const QImage shot = m_form->lineListView()->grab().toImage();
    const QRect r = m_form->lineListView()->lineRect(0);
    QCOMPARE(rgbFromColor(QColor(shot.pixel(r.right() - 3, r.top() + 3))), highlight);
}

void TestLineListView::editRefusesLeadingBlank_data()
{
    QTest::addColumn<QString>("typed");
    // For Edit, an empty entry gives the same warning as a leading blank, with "!" in both text
    // and title, unlike the two messages Add gives.
    QTest::newRow("empty") << "";
    QTest::newRow("leading blank") << " Hi";
}

void TestLineListView::editRefusesLeadingBlank()
{
    QFETCH(QString, typed);
    add("Anna");
    clickLine(0);
    retype("txtCurtain", typed);
    click("sscmdEditCurtain");
    expectMessage("No Leading Spaces Allowed!", "Warning!");
    // The refused edit leaves the selected line's text as it was.
    QCOMPARE(list().line(0).text, QStringLiteral("Anna"));
}

void TestLineListView::editChangesSelectedLine()
{
    add("Anna");
    add("Ben");
    clickLine(1);
    // The edit runs from the Marquee tab while the line was selected on Curtain, so the selection
    // holds across tabs.
    clickTab(8);
    retype("txtMarquee", "Hi");
    click("sscmdEditMarquee");
    QCOMPARE(m_doubles->messages->count(), 0);
    QCOMPARE(list().line(1).text, QStringLiteral("Hi"));
    QCOMPARE(list().line(0).text, QStringLiteral("Anna"));
    // The edited line stays selected and its new text appears in both entry boxes.
    QVERIFY(m_form->textSelected(1));
    QCOMPARE(entry("Curtain")->text(), QStringLiteral("Hi"));
    QCOMPARE(entry("Marquee")->text(), QStringLiteral("Hi"));
}

void TestLineListView::clearAll_data()
{
    QTest::addColumn<int>("answer");
    // The answer is stored as int in the data table and turned back into MsgAnswer in the test.
    QTest::newRow("No") << int(MsgAnswer::No);
    QTest::newRow("Yes") << int(MsgAnswer::Yes);
}

void TestLineListView::clearAll()
{
    QFETCH(int, answer);
    for (const char *name : {"Anna", "Ben", "Cleo", "Dora", "Emil", "Finn"})
        add(name);
    clickLine(2);
    m_doubles->messages->setNextAnswer(MsgAnswer(answer));
    click("sscmdClearCurtain");
    // Clear asks a Yes/No question before it does anything, with either answer.
    expectMessage("Are you sure you want to Clear all?", "Warning", MsgIcon::None, MsgButtons::YesNo);
    QCOMPARE(m_doubles->messages->last().buttons, MsgButtons::YesNo);
    if (MsgAnswer(answer) == MsgAnswer::No) {
        QCOMPARE(list().lastLine(), 5);
        QCOMPARE(entry("Marquee")->text(), QStringLiteral("Cleo"));
        QVERIFY(enabled("sscmdEditMarquee"));
        return;
    }
    QVERIFY(list().isEmpty());
    // Clearing brings the height back to 285 and hides the bar that six lines had shown.
    QCOMPARE(list().listHeight, 285);
    QVERIFY(!control("VScroll1")->isVisible());
    QCOMPARE(entry("Curtain")->text(), QString());
    QCOMPARE(entry("Marquee")->text(), QString());
    for (const char *b : {"sscmdEditCurtain", "sscmdDeleteCurtain", "sscmdClearCurtain", "sscmdEditMarquee",
                          "sscmdDeleteMarquee", "sscmdClearMarquee"})
        QVERIFY2(!enabled(b), b);
}

void TestLineListView::clearAllWhileScrolledShowsTheTop()
{
    for (const char *name : {"Anna", "Ben", "Cleo", "Dora", "Emil", "Finn"})
        add(name);
    auto *bar = control<QScrollBar>("VScroll1");
    // The bar takes keyboard focus so the arrow keys move it one step each.
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Down);
    QTest::keyClick(bar, Qt::Key_Down);
    settle();
    QCOMPARE(list().topLine, 2);
    LineListView *view = m_form->lineListView();
    QVERIFY(view->lineRect(0).isEmpty());
    m_doubles->messages->setNextAnswer(MsgAnswer::Yes);
    click("sscmdClearCurtain");
    QVERIFY(list().isEmpty());
    // Clear empties the list and hides the bar; the checks below also expect it to have scrolled
    // back to the top.
    QVERIFY(!bar->isVisible());
    // The next Add writes into line 0, shown at the top of the panel.
    add("Gus");
    QCOMPARE(list().line(0).text, QStringLiteral("Gus"));
    QCOMPARE(view->lineRect(0).top(), 0);
    QCOMPARE(view->lineAt(QPoint(20, 3)), 0);
    clickLine(0);
    QCOMPARE(entry("Marquee")->text(), QStringLiteral("Gus"));
}

// New and Open while the list is scrolled: the list shows from its first
// line, and the next line added or read is drawn where the user can click it.
void TestLineListView::newOrOpenWhileScrolledShowsTheTop_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("New") << "sscmdNew";
    QTest::newRow("Open") << "sscmdOpen";
}

void TestLineListView::newOrOpenWhileScrolledShowsTheTop()
{
    QFETCH(QString, command);
    const QStringList names = {"Line 1", "Line 2", "Line 3", "Line 4", "Line 5", "Line 6", "Line 7"};
    for (const QString &name : names)
        add(name);
    const QString path = tempFile(QStringLiteral("seven.tvp"));
    // The file double answers the save dialog with this path, so Save writes the seven lines
    // there.
    m_doubles->files->answers = {path};
    click("sscmdSave");
    // Saving asks nothing and the list is now saved, so neither New nor Open below adds a message
    // about unsaved changes.
    QCOMPARE(m_doubles->messages->count(), 0);
    auto *bar = control<QScrollBar>("VScroll1");
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Down);
    QTest::keyClick(bar, Qt::Key_Down);
    settle();
    QCOMPARE(list().topLine, 2);
    LineListView *view = m_form->lineListView();
    QVERIFY(view->lineRect(0).isEmpty());

    // The path is queued again for the file dialog that Open shows; New leaves it unused.
    m_doubles->files->answers = {path};
    click(command);
    QCOMPARE(m_doubles->messages->count(), 0);
    // Both commands bring the list back to its top line.
    QCOMPARE(list().topLine, 0);
    if (command == QLatin1String("sscmdNew")) {
        QVERIFY(list().isEmpty());
        add("Gus");
        QCOMPARE(list().line(0).text, QStringLiteral("Gus"));
    } else {
        // Open reads the seven saved lines back, lastLine 6, and keeps the bar shown because there
        // are more than four.
        QCOMPARE(list().lastLine(), 6);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->value(), bar->minimum()); // the bar at its first position
    }
    // Line 0 is drawn at the top of the panel and answers a click; the lines
    // after it follow without a gap.
    QCOMPARE(view->lineRect(0).top(), 0);
    QCOMPARE(view->lineAt(QPoint(20, 3)), 0);
    for (int i = 1; i <= list().lastLine() && i < 4; ++i)
        QCOMPARE(view->lineAt(view->lineRect(i).center()), i);
    clickLine(0);
    QCOMPARE(entry("Marquee")->text(), list().line(0).text);
    // A line below the panel comes into sight one arrow click at a time.
    if (command == QLatin1String("sscmdOpen")) {
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key_Down);
        settle();
        QCOMPARE(list().topLine, 1);
        QCOMPARE(view->lineAt(QPoint(20, 3)), 1);
    }
}

void TestLineListView::scrollShowsLaterLines()
{
    for (const char *name : {"Anna", "Ben", "Cleo", "Dora", "Emil", "Finn"})
        add(name);
    auto *bar = control<QScrollBar>("VScroll1");
    // Six lines give a maximum of 6, the same count-based maximum as with five lines.
    QCOMPARE(bar->maximum(), 6);
    bar->setFocus();
    // The bar is set to position 1 before the arrow clicks, so each click then adds exactly one.
    bar->setValue(1);
    // Two clicks on the lower arrow: position 3.
    QTest::keyClick(bar, Qt::Key_Down);
    QTest::keyClick(bar, Qt::Key_Down);
    settle();
    QCOMPARE(bar->value(), 3);
    QCOMPARE(list().topLine, 2);
    LineListView *view = m_form->lineListView();
    QVERIFY(view->lineRect(0).isEmpty());
    QVERIFY(view->lineRect(1).isEmpty());
    QCOMPARE(view->lineRect(2).top(), 0);
    QCOMPARE(view->lineAt(QPoint(20, 3)), 2);
    clickLine(3);
    QCOMPARE(entry("Curtain")->text(), QStringLiteral("Dora"));
}

void TestLineListView::relayoutOnFontSize()
{
    for (const char *name : {"A1", "A2", "A3", "A4", "A5", "A6", "A7"})
        add(name);
    // Font size is chosen through the combo box, which sets the size for the whole list.
    pickFromList("cmbFontsize", "14");
    QCOMPARE(m_form->listFontSize(), QStringLiteral("14"));
    // The height is 1617 = 285 + 6 × 222, the same 222 per extra line after the change to size 14.
    QCOMPARE(list().listHeight, 1617);
    QCOMPARE(control<QScrollBar>("VScroll1")->maximum(), 7);
    QVERIFY(control("VScroll1")->isVisible());
    // Every line, including those added before the change, now carries size 14.
    for (int i = 0; i <= list().lastLine(); ++i)
        QCOMPARE(list().line(i).fontSize, 14);
}

void TestLineListView::fullListRefusesAdd()
{
    // Fill to the limit through the same operation as Add.
    QVERIFY(m_form->AddMultytextinfo(QStringLiteral("first")));
    for (int i = 1; i < kListMaxLines; ++i)
        QVERIFY(m_form->AddMultytextinfo(QStringLiteral("line %1").arg(i)));
    // kListMaxLines lines give a last index of 32767.
    QCOMPARE(list().lastLine(), 32767);
    // One more call is refused and the last line index does not move.
    QVERIFY(!m_form->AddMultytextinfo(QStringLiteral("one too many")));
    QCOMPARE(list().lastLine(), 32767);
    // Add through the button on a full list gives exactly one warning, whose text contains the
    // line count 32768.
    add("Overflow");
    QCOMPARE(m_doubles->messages->count(), 1);
    QVERIFY(m_doubles->messages->last().text.contains(QStringLiteral("32768")));
    QCOMPARE(m_doubles->messages->last().title, QStringLiteral("Warning"));
    QCOMPARE(m_doubles->messages->last().icon, MsgIcon::Exclamation);
    QCOMPARE(list().lastLine(), 32767);
    // The refused text does not overwrite the last line, which keeps the text from the fill loop.
    QCOMPARE(list().line(32767).text, QStringLiteral("line 32767"));
    QCOMPARE(entry("Curtain")->text(), QStringLiteral("Overflow")); // kept for the user
    // The bar maximum stays at the line count, 32768, for a full list.
    QCOMPARE(control<QScrollBar>("VScroll1")->maximum(), 32768);
}

QTEST_MAIN(TestLineListView)
#include "tst_line_list_view.moc"
