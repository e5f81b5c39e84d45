// The main window as a user first sees it: layout, names, hints, help topics,
// F1, the Help button, Quit and closing.
#include "window_test.h"

#include "gui/dialogs/applet_size_dialog.h"
#include "core/effect_catalogue.h"
#include "gui/widgets/effect_tabs.h"
#include "gui/main_window/main_form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QWindow>
#include <QToolButton>

using namespace tarvo;
using namespace tarvo::testsupport;

class TestMainWindow : public MainWindowTest {
    Q_OBJECT
private slots:
    void windowFrame();
    void layoutInTwips_data();
    void layoutInTwips();
    void everyCatalogueControlIsNamed();
    void startUpState();
    void commandCaptionsAndIcons();
    void pointerSetsHintsAndTopics_data();
    void pointerSetsHintsAndTopics();
    void hintStaysOverTabStripAndGoesOverText();
    void tabStripTopicFollowsSelection();
    void emptyPartsOfAPageSetTheTabTopic_data();
    void emptyPartsOfAPageSetTheTabTopic();
    void f1OpensCurrentTopic();
    void helpButtonOpensTopicTwo();
    void quitClosesEverythingWithoutAsking();
    void closeBoxEndsLikeQuit();
};

// Checks the window's title, its fixed size, its frame buttons and its grey background.
void TestMainWindow::windowFrame()
{
    // As the desktop shows it: no project file yet, no unsaved change.
    QCOMPARE(m_form->windowHandle()->title(), QStringLiteral("Tarvo v1.4"));
    // Client area 6030 x 6750 twips at 15 twips to the pixel, fixed size.
    QCOMPARE(m_form->size(), QSize(402, 450));
    // A minimum size equal to the maximum size is what keeps the window from being resized.
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    QVERIFY(!(m_form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(m_form->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Each channel is 0xC0, the light grey expected behind every control.
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
}

// Expected geometries in twips, relative to each control's parent. The test divides them by 15 and
// rounds, so "command bar" (90, 0, 5895, 915) becomes (6, 0, 393, 61) pixels.
void TestMainWindow::layoutInTwips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips"); // left, top, width, height relative to the parent
    QTest::newRow("command bar") << "Picture1" << QRect(90, 0, 5895, 915);
    QTest::newRow("tool strip") << "Picture4" << QRect(420, 900, 5085, 465);
    QTest::newRow("text frame") << "Frame1" << QRect(90, 1380, 5835, 1395);
    QTest::newRow("sample box") << "pStringContainer" << QRect(120, 240, 5565, 1035);
    QTest::newRow("list panel") << "picMultitext" << QRect(120, 240, 5565, 1035);
    QTest::newRow("tabs") << "ssTabs" << QRect(60, 2820, 5775, 3315);
    QTest::newRow("banner") << "Picture2" << QRect(120, 6180, 5655, 600);
    QTest::newRow("bold hint") << "txtBoldHelp" << QRect(510, 1380, 555, 285);
    QTest::newRow("italic hint") << "txtItalicHelp" << QRect(900, 1380, 555, 285);
    QTest::newRow("text colour hint") << "txtTextColorHelp" << QRect(4170, 1380, 975, 285);
    QTest::newRow("background hint") << "txtBackColorHelp" << QRect(3330, 1380, 1635, 285);
    QTest::newRow("applet size hint") << "txtAppletSizeHelp" << QRect(4320, 1380, 1095, 285);
    // A height of 996 twips becomes qRound(66.4) = 66 pixels, so rounding matters here.
    QTest::newRow("scroll bar") << "VScroll1" << QRect(5340, 0, 180, 996);
}

void TestMainWindow::layoutInTwips()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QWidget *w = control(name); // the test fails here when no control has the name
    // Each edge is converted separately with qRound, so half-pixel values round away from zero,
    // not down.
    const QRect expected(qRound(twips.x() / 15.0), qRound(twips.y() / 15.0), qRound(twips.width() / 15.0),
                         qRound(twips.height() / 15.0));
    QCOMPARE(w->geometry(), expected);
}

// Collects every control name the window must have, from fixed lists and from the catalogue. It
// then checks each catalogue field's position, initial text and label, and the tab captions.
void TestMainWindow::everyCatalogueControlIsNamed()
{
    QStringList names = {"sscmdPreview", "sscmdNew", "sscmdOpen", "sscmdSave", "sscmdCompile", "sscmdOption",
                         "sscmdQuit", "sscmdHelp", "vsecmdBold", "vsecmdItalic", "cmbFontName", "cmbFontsize",
                         "vsecmdForeground", "vsecmdBackground", "vsecmdAppletSize", "txtStringCenter",
                         "optYes", "optNo", "txtCurtain", "txtMarquee"};
    // Four kinds times two list tabs gives eight names, such as sscmdAddCurtain and
    // sscmdClearMarquee.
    for (const char *kind : {"Add", "Edit", "Delete", "Clear"})
        for (const char *tab : {"Curtain", "Marquee"})
            names << QStringLiteral("sscmd%1%2").arg(QLatin1String(kind), QLatin1String(tab));
    for (const auto &f : effectFields())
        names << QString::fromLatin1(f.control);
    // Each effect adds two names: its speed control and its speed display.
    for (const auto &e : effects())
        names << speedControlName(e) << speedDisplayName(e);
    // A missing name fails the test and prints that name.
    for (const QString &n : names)
        QVERIFY2(m_form->findChild<QWidget *>(n), qPrintable(n));

    // Field labels and rows as the catalogue gives them.
    for (const auto &f : effectFields()) {
        auto *edit = control<QLineEdit>(QString::fromLatin1(f.control));
        // Fields sit in one column at x 102, 33 x 19 pixels. The top is (270 + (row - 1) * 360) /
        // 15, so row 1 is at y 18 and row 2 at y 42.
        QCOMPARE(edit->geometry(), QRect(102, qRound((270 + (f.row - 1) * 360) / 15.0), 33, 19));
        QCOMPARE(edit->text(), QString::fromLatin1(f.initial));
        bool labelled = false;
        // A label counts only if its text matches the catalogue's label and its vertical centre is
        // level with the field's.
        for (auto *l : edit->parentWidget()->findChildren<QLabel *>())
            labelled = labelled || (l->text() == QLatin1String(f.label) && l->geometry().center().y() == edit->geometry().center().y());
        QVERIFY2(labelled, f.control);
    }
    auto *tabs = control<EffectTabs>("ssTabs");
    // Twelve tabs, captioned in the catalogue's order.
    QCOMPARE(tabs->count(), 12);
    for (int i = 0; i < 12; ++i)
        QCOMPARE(tabs->tabText(i), QString::fromLatin1(effects()[i].caption));
}

// The state right after start-up: the Zoom tab, the sample text box with its font and colour, all
// hints hidden, only Add enabled among the list buttons, and help topic 0.
void TestMainWindow::startUpState()
{
    QCOMPARE(m_form->currentCaption(), QStringLiteral("Zoom"));
    QCOMPARE(control<QGroupBox>("Frame1")->title(), QStringLiteral("Enter Text"));
    auto *sample = control<QLineEdit>("txtStringCenter");
    QVERIFY(sample->isVisible());
    QVERIFY(!control("picMultitext")->isVisible());
    QCOMPARE(sample->text(), QStringLiteral("Enter Text Here"));
    QCOMPARE(sample->font().family(), QStringLiteral("Times New Roman"));
    QCOMPARE(sample->font().pointSize(), 20);
    QCOMPARE(sample->palette().color(QPalette::Text), QColor(64, 64, 64));
    // Vertically centred in its container.
    QCOMPARE(sample->y(), (69 - sample->height()) / 2);
    for (const char *h : {"txtBoldHelp", "txtItalicHelp", "txtTextColorHelp", "txtBackColorHelp", "txtAppletSizeHelp"})
        QVERIFY2(!control(h)->isVisible(), h);
    QCOMPARE(control<QComboBox>("cmbFontName")->currentText(), QStringLiteral("Times New Roman"));
    QCOMPARE(control<QComboBox>("cmbFontsize")->currentText(), QStringLiteral("20"));
    for (const char *b : {"sscmdEditCurtain", "sscmdDeleteCurtain", "sscmdClearCurtain", "sscmdEditMarquee",
                          "sscmdDeleteMarquee", "sscmdClearMarquee"})
        QVERIFY2(!control(b)->isEnabled(), b);
    QVERIFY(control("sscmdAddCurtain")->isEnabled());
    QCOMPARE(m_form->helpTopic(), 0);
    // No applet size dialog exists yet; appletSizeDialog and onAppletSize are only called in other
    // tests.
    QVERIFY(!m_form->hasAppletSizeDialog());
}

void TestMainWindow::commandCaptionsAndIcons()
{
    // The ampersand in each caption marks its keyboard mnemonic. Captions and names are paired by
    // index.
    const QStringList captions = {"&Preview", "&New", "&Open", "&Save", "&Compile", "&Option", "&Quit", "&Help"};
    const QStringList names = {"sscmdPreview", "sscmdNew", "sscmdOpen", "sscmdSave",
                               "sscmdCompile", "sscmdOption", "sscmdQuit", "sscmdHelp"};
    int left = -1;
    for (int i = 0; i < names.size(); ++i) {
        auto *b = control<QToolButton>(names[i]);
        QCOMPARE(b->text(), captions[i]);
        QCOMPARE(b->size(), QSize(49, 57));
        // Each button must lie strictly right of the one before, so the order of names is the
        // order on screen.
        QVERIFY(b->x() > left); // side by side, left to right
        left = b->x();
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->iconSize(), QSize(32, 32));
        // The icon must actually render at 32 x 32, not merely exist.
        QVERIFY(!b->icon().pixmap(32, 32).toImage().isNull());
    }
}

// For each control, the hint label that hovering over it shows, if any, and the help topic it
// sets.
void TestMainWindow::pointerSetsHintsAndTopics_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("hint"); // the one hint label shown, "" for none
    QTest::addColumn<int>("topic");
    QTest::newRow("bold") << "vsecmdBold" << "txtBoldHelp" << 50;
    QTest::newRow("italic") << "vsecmdItalic" << "txtItalicHelp" << 55;
    QTest::newRow("text colour") << "vsecmdForeground" << "txtTextColorHelp" << 70;
    QTest::newRow("background") << "vsecmdBackground" << "txtBackColorHelp" << 75;
    QTest::newRow("applet size") << "vsecmdAppletSize" << "txtAppletSizeHelp" << 80;
    QTest::newRow("preview") << "sscmdPreview" << "" << 5;
    QTest::newRow("new") << "sscmdNew" << "" << 10;
    QTest::newRow("open") << "sscmdOpen" << "" << 15;
    QTest::newRow("save") << "sscmdSave" << "" << 20;
    QTest::newRow("compile") << "sscmdCompile" << "" << 25;
    QTest::newRow("option") << "sscmdOption" << "" << 30;
    QTest::newRow("quit") << "sscmdQuit" << "" << 35;
    QTest::newRow("help") << "sscmdHelp" << "" << 2;
}

void TestMainWindow::pointerSetsHintsAndTopics()
{
    QFETCH(QString, over);
    QFETCH(QString, hint);
    QFETCH(int, topic);
    // Start from another hint being shown, so that hiding is visible too.
    pointAt(over == QLatin1String("vsecmdItalic") ? "vsecmdBold" : "vsecmdItalic");
    pointAt(over);
    QCOMPARE(m_form->helpTopic(), topic);
    // Exactly the expected hint is visible; with an empty hint column, none is.
    for (const char *h : {"txtBoldHelp", "txtItalicHelp", "txtTextColorHelp", "txtBackColorHelp", "txtAppletSizeHelp"})
        QCOMPARE(control(h)->isVisible(), hint == QLatin1String(h));
}

// Hovering over the tab strip, the font boxes or a tab's fields leaves a shown hint and the topic
// alone. The sample text, the list panel and the window's background hide hints.
void TestMainWindow::hintStaysOverTabStripAndGoesOverText()
{
    pointAt("vsecmdBold");
    auto *tabs = control<EffectTabs>("ssTabs");
    // The centre of tab 3's strip; pointing there does not select the tab.
    pointAt("ssTabs", tabs->tabRect(3).center());
    QVERIFY(control("txtBoldHelp")->isVisible());
    // The font boxes and a tab's fields leave the hints alone.
    pointAt("cmbFontName");
    pointAt("txtSizechangeZoom");
    QVERIFY(control("txtBoldHelp")->isVisible());
    // 150 was set while the Zoom tab was current, and pointing at the strip kept it.
    QCOMPARE(m_form->helpTopic(), 150); // Zoom's topic from the tab strip, unchanged since
    pointAt("txtStringCenter");
    QVERIFY(!control("txtBoldHelp")->isVisible());
    QCOMPARE(m_form->helpTopic(), 150);
    // Over the list panel of a list tab: hidden as well, topic unchanged.
    clickTab(8);
    pointAt("vsecmdForeground");
    QVERIFY(control("txtTextColorHelp")->isVisible());
    pointAt("picMultitext", QPoint(40, 30));
    QVERIFY(!control("txtTextColorHelp")->isVisible());
    QCOMPARE(m_form->helpTopic(), 70);
    // The window's own background: hints hidden, topic 2.
    pointAt("vsecmdItalic");
    // A point 2 pixels from the left edge and 2 above the bottom of the 450-pixel-high window,
    // where no control covers the window.
    QTest::mouseMove(m_form, QPoint(2, 448));
    settle();
    QVERIFY(!control("txtItalicHelp")->isVisible());
    QCOMPARE(m_form->helpTopic(), 2);
}

// The topic follows the selected tab, and hovering over another tab's strip keeps the selected
// tab's topic.
void TestMainWindow::tabStripTopicFollowsSelection()
{
    for (int i = 0; i < kEffectCount; ++i) {
        clickTab(i);
        QCOMPARE(m_form->currentTab(), i);
        QCOMPARE(m_form->helpTopic(), effects()[i].helpTopic);
        pointAt("sscmdSave");
        auto *tabs = control<EffectTabs>("ssTabs");
        // (i + 1) % 12 picks the neighbouring tab and wraps from tab 11 to tab 0.
        pointAt("ssTabs", tabs->tabRect((i + 1) % 12).center());
        QCOMPARE(m_form->helpTopic(), effects()[i].helpTopic);
    }
}

// Each row gives a tab index and a point in twips where only that tab's page lies.
void TestMainWindow::emptyPartsOfAPageSetTheTabTopic_data()
{
    // Points of the tab control (its own coordinates, twips) where a page shows
    // no control.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QPoint>("twipsAt");
    QTest::newRow("Ricochet, between frame and picture") << 0 << QPoint(2918, 1500);
    QTest::newRow("Zoom, below the picture") << 2 << QPoint(4200, 2900);
    QTest::newRow("Marquee, left of the frames") << 8 << QPoint(90, 1500);
    QTest::newRow("Morph, right of the picture") << 11 << QPoint(5600, 1500);
}

void TestMainWindow::emptyPartsOfAPageSetTheTabTopic()
{
    QFETCH(int, tab);
    QFETCH(QPoint, twipsAt);
    clickTab(tab);
    auto *tabs = control<EffectTabs>("ssTabs");
    // Integer division truncates, so 2918 twips becomes 194 pixels, not 195.
    const QPoint at(twipsAt.x() / 15, twipsAt.y() / 15);
    QWidget *under = tabs->childAt(at);
    QVERIFY(under);
    // Guards the data: if a control lay under the point, the row would not test an empty part of
    // the page.
    QCOMPARE(under, tabs->page(tab)); // nothing but the page there
    pointAt("sscmdSave"); // another topic first
    // 20 is Save's topic, so the change that follows must come from the page.
    QCOMPARE(m_form->helpTopic(), 20);
    pointAt("ssTabs", at);
    QCOMPARE(m_form->helpTopic(), effects()[tab].helpTopic);
    QTest::keyClick(m_form, Qt::Key_F1);
    // F1 opens the help exactly once, at the tab's topic.
    QCOMPARE(m_doubles->help->topics, QList<int>{effects()[tab].helpTopic});
}

void TestMainWindow::f1OpensCurrentTopic()
{
    pointAt("sscmdSave");
    QTest::keyClick(m_form, Qt::Key_F1);
    QCOMPARE(m_doubles->help->topics, QList<int>{20});
    // Only the file name's ending is checked, since the folder in front of it can vary.
    QVERIFY(m_doubles->help->files.first().endsWith(QLatin1String("Tarvo.hlp")));
    // F1 with the focus in a field reaches the window too.
    clickTab(0);
    control("txtStartpos")->setFocus();
    QTest::keyClick(control("txtStartpos"), Qt::Key_F1);
    // 100 is the topic expected while txtStartpos on Ricochet has the focus, even though the F1
    // press goes to the field.
    QCOMPARE(m_doubles->help->topics.last(), 100);
}

void TestMainWindow::helpButtonOpensTopicTwo()
{
    pointAt("sscmdSave");
    pointAt("sscmdHelp");
    click("sscmdHelp");
    // QTRY_COMPARE keeps processing events until the topic list matches or its timeout ends.
    QTRY_COMPARE(m_doubles->help->topics, QList<int>{2});
}

void TestMainWindow::quitClosesEverythingWithoutAsking()
{
    // Opens the applet size dialog first, so the test can check that Quit closes it as well.
    m_form->onAppletSize();
    QVERIFY(m_form->appletSizeDialog()->isVisible());
    click("sscmdQuit");
    QVERIFY(!m_form->isVisible());
    QVERIFY(!m_form->appletSizeDialog()->isVisible());
    // Quit shows no message, so nothing asks whether to save.
    QCOMPARE(m_doubles->messages->count(), 0);
}

void TestMainWindow::closeBoxEndsLikeQuit()
{
    retype("txtSizechangeZoom", "7");
    // close returns true when the close is accepted.
    QVERIFY(m_form->close());
    QVERIFY(!m_form->isVisible());
    // The changed field was asked about (and not saved), as Quit asks.
    expectSaveQuestion();
}

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
