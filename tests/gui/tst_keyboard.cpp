// The main window by keyboard alone: from start-up Tab reaches every control
// of every tab in reading order and comes back round (Shift+Tab the other
// way); Ctrl+Tab and its kin switch tabs through the same field checks as a
// click on a tab; every control reached is worked by keys (Space and Enter
// press buttons, arrows move lists and sliders); the line list moves its
// selection with Up and Down exactly as a click on a line does, and Delete
// deletes as the Delete button does; the live preview's keys work from the
// main window too.
#include "window_test.h"

#include "format/app_settings.h"
#include "core/effect_catalogue.h"
#include "core/numbers.h"
#include "format/user_files.h"
#include "gui/dialogs/applet_size_dialog.h"
#include "gui/widgets/line_list_view.h"
#include "gui/live_preview/live_preview.h"
#include "gui/live_preview/live_preview_shell.h"
#include "gui/main_window/main_form.h"
#include "gui/widgets/picture_button.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

// The control that has the focus, by name (a font box's text line counts as the box).
QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        return QStringLiteral("<none>");
    if (auto *combo = qobject_cast<QComboBox *>(w->parentWidget()); combo && combo->lineEdit() == w)
        return combo->objectName();
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// A key pressed where the focus is (in `window` when no control has it).
void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget *window = nullptr)
{
    QWidget *w = QApplication::focusWidget();
    if (!w)
        w = window ? window : QApplication::activeWindow();
    QTest::keyClick(w, Qt::Key(k), mods);
    settle();
}

// The controls Tab visits, in order, starting from the one after the focus,
// until the focus is back where it started (at most `limit` presses).
QStringList walk(bool forward, int limit = 80)
{
    const QString start = focusName();
    QStringList seen;
    for (int i = 0; i < limit; ++i) {
        key(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        seen << focusName();
        if (seen.last() == start)
            break;
    }
    return seen;
}

// The order every tab shares before its page: the command bar, the tool strip
// and the text (the line list on the list tabs), then the tab strip.
QStringList headOrder(bool listTab)
{
    return {"sscmdPreview", "sscmdNew", "sscmdOpen", "sscmdSave", "sscmdCompile", "sscmdOption",
            "sscmdQuit", "sscmdHelp", "vsecmdBold", "vsecmdItalic", "cmbFontName", "cmbFontsize",
            "vsecmdForeground", "vsecmdBackground", "vsecmdAppletSize",
            listTab ? "picMultitext" : "txtStringCenter", "ssTabs"};
}

} // namespace

class TestKeyboard : public MainWindowTest {
    Q_OBJECT

    // Presses Tab until the named control has the focus; fails after a round.
    bool tabTo(const QString &name)
    {
        for (int i = 0; i < 80; ++i) {
            if (focusName() == name)
                return true;
            key(Qt::Key_Tab, Qt::NoModifier, m_form);
        }
        return focusName() == name;
    }

    // Ctrl+Tab until the tab is selected (at least once: the focus is then on the strip).
    void selectTabByKeys(int index)
    {
        do {
            const int before = m_form->currentTab();
            key(Qt::Key_Tab, Qt::ControlModifier, m_form);
            if (m_form->currentTab() == before)
                QFAIL("Ctrl+Tab does not change the tab");
        } while (m_form->currentTab() != index);
    }

private slots:
    void init()
    {
        MainWindowTest::init();
        setProgramFolder(tempFolder());
        appSettings().iniFile = tempFile(QStringLiteral("tarvo.ini"));
    }

    void tabGoesRoundEveryTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("page"); // the tab's own controls, in order
        QTest::newRow("Ricochet") << 0 << QStringList{"txtStartpos", "txtHorizRicochet", "txtVertRicochet", "sldSpeedRicochet"};
        QTest::newRow("Hopscotch") << 1 << QStringList{"txtJumpstepHopscotch", "txtVerticalHopscotch", "optYes", "sldSpeedHopscotch"};
        QTest::newRow("Zoom") << 2 << QStringList{"txtSizechangeZoom", "txtFocalSizeZoom", "sldSpeedZoom"};
        QTest::newRow("Slither") << 3 << QStringList{"txtHorizontalSlither", "txtVerticalSlither", "sldSpeedSlither"};
        QTest::newRow("Serpent") << 4 << QStringList{"txtVerticalSerpent", "sldSpeedSerpent"};
        QTest::newRow("Ripple") << 5 << QStringList{"txtJumpHeightRipple", "txtVerticalRipple", "sldSpeedRipple"};
        QTest::newRow("Curtain") << 6 << QStringList{"txtCurtain", "sscmdAddCurtain", "txtVertCurtain", "sldSpeedCurtain"};
        QTest::newRow("Wanderer") << 7 << QStringList{"sldSpeedWanderer"};
        QTest::newRow("Marquee") << 8 << QStringList{"txtMarquee", "sscmdAddMarquee", "txtHorizMarquee", "sldSpeedMarquee"};
        QTest::newRow("Scatter") << 9 << QStringList{"txtScatterDistScatter", "sldSpeedScatter"};
        QTest::newRow("Undulate") << 10 << QStringList{"txtJumpHeightUndulate", "txtVerticalUndulate", "sldSpeedUndulate"};
        QTest::newRow("Morph") << 11 << QStringList{"txtHorizontalMorph", "sldSpeedMorph"};
    }

    // From start-up, keys alone: Ctrl+Tab to the tab, then Tab goes round every
    // control in reading order and back to the tab strip; Shift+Tab the same
    // round backwards. No field complains on the way.
    void tabGoesRoundEveryTab()
    {
        QFETCH(int, tab);
        QFETCH(QStringList, page);
        selectTabByKeys(tab);
        QCOMPARE(focusName(), QStringLiteral("ssTabs"));
        const QStringList head = headOrder(isListCaption(m_form->currentCaption()));
        // The round from the tab strip: its page, then from the top of the window.
        QStringList round = page + head;
        const QStringList seen = walk(true);
        QVERIFY2(seen == round, qPrintable(seen.mid(0, 30).join(u',')));
        QCOMPARE(m_form->currentTab(), tab);
        QStringList back = round;
        std::reverse(back.begin(), back.end());
        back.removeFirst();
        back << QStringLiteral("ssTabs");
        QCOMPARE(walk(false), back);
        QCOMPARE(m_doubles->messages->count(), 0);
    }

    void startUpRoundIsTheZoomRound()
    {
        // Whatever has the focus at start-up, Tab alone visits the same round.
        const QStringList seen = walk(true);
        QStringList round = headOrder(false) + QStringList{"txtSizechangeZoom", "txtFocalSizeZoom", "sldSpeedZoom"};
        QCOMPARE(seen.size(), round.size());
        for (const QString &name : round)
            QVERIFY2(seen.contains(name), qPrintable(name + QStringLiteral(" not reached: ") + seen.join(u',')));
    }

    // Each control Tab reaches does its work by keys.
    void everyReachedControlWorksByKeys()
    {
        appSettings().browserFile = tempFile(QStringLiteral("browser"));

        // Command buttons: Space or Enter.
        // Help opens the current topic: that of the control the keyboard's
        // focus reached last, the Help button's own (the main window's page).
        QVERIFY(tabTo("sscmdHelp"));
        key(Qt::Key_Space);
        QTRY_COMPARE(m_doubles->help->topics, QList<int>{2});
        QVERIFY(tabTo("sscmdSave"));
        key(Qt::Key_Return);
        QCOMPARE(m_doubles->files->calls.size(), 1);
        QCOMPARE(m_doubles->files->calls[0].kind, QStringLiteral("save"));
        QVERIFY(tabTo("sscmdOpen"));
        key(Qt::Key_Space);
        QCOMPARE(m_doubles->files->calls.size(), 2);
        QCOMPARE(m_doubles->files->calls[1].kind, QStringLiteral("open"));
        QVERIFY(tabTo("sscmdPreview"));
        key(Qt::Key_Enter);
        QTRY_COMPARE(m_doubles->processes->programs, QStringList{appSettings().browserFile});
        QVERIFY(tabTo("sscmdCompile"));
        key(Qt::Key_Space);
        QWidget *compile = shownWindow(QStringLiteral("frmCompile"));
        QVERIFY(compile);
        compile->hide();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));

        QVERIFY(tabTo("sscmdOption"));
        bool optionsShown = false;
        QTimer::singleShot(0, this, [&] {
            if (QWidget *w = shownWindow(QStringLiteral("frmOptions"))) {
                optionsShown = true;
                click(w, "butCancel");
            }
        });
        key(Qt::Key_Space);
        QVERIFY(optionsShown);
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));

        // Tool strip: Space and Enter on the picture buttons.
        QVERIFY(tabTo("vsecmdBold"));
        key(Qt::Key_Space);
        QCOMPARE(m_form->boldState(), qint16(1));
        QCOMPARE(control<PictureButton>("vsecmdBold")->bevelWidth(), 5);
        QVERIFY(tabTo("vsecmdItalic"));
        key(Qt::Key_Return);
        QCOMPARE(m_form->italicState(), qint16(1));
        m_doubles->textColor->next = 0x0000FF;
        QVERIFY(tabTo("vsecmdForeground"));
        key(Qt::Key_Space);
        QCOMPARE(m_form->textColor(), quint32(0x0000FF));
        m_doubles->backgroundColor->next = 0x00FF00;
        QVERIFY(tabTo("vsecmdBackground"));
        key(Qt::Key_Enter);
        QCOMPARE(m_form->backgroundColor(), quint32(0x00FF00));
        QVERIFY(tabTo("vsecmdAppletSize"));
        key(Qt::Key_Space);
        QVERIFY(m_form->appletSizeDialog()->isVisible());
        m_form->appletSizeDialog()->hide();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));

        // The font boxes: arrows pick from the list.
        QVERIFY(tabTo("cmbFontName"));
        key(Qt::Key_Up); // Times New Roman -> MS Sans Serif
        QCOMPARE(control<QComboBox>("cmbFontName")->currentText(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(control<QLineEdit>("txtStringCenter")->font().family(), QStringLiteral("MS Sans Serif"));
        QVERIFY(tabTo("cmbFontsize"));
        key(Qt::Key_Down); // 20 -> 22
        QCOMPARE(m_form->textFontSize(), QStringLiteral("22"));
        QCOMPARE(control<QLineEdit>("txtStringCenter")->font().pointSize(), 22);

        // The text, typed.
        QVERIFY(tabTo("txtStringCenter"));
        key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Keys"));
        QCOMPARE(control<QLineEdit>("txtStringCenter")->text(), QStringLiteral("Keys"));

        // A field: typed and Enter, which moves on to its successor.
        QVERIFY(tabTo("txtSizechangeZoom"));
        key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        key(Qt::Key_Return);
        QCOMPARE(control<QLineEdit>("txtSizechangeZoom")->text(), QStringLiteral("7"));
        QCOMPARE(focusName(), QStringLiteral("txtFocalSizeZoom"));

        // The slider: arrows and PgUp/PgDn.
        QVERIFY(tabTo("sldSpeedZoom"));
        auto *slider = control<QSlider>("sldSpeedZoom");
        const int was = slider->value();
        key(Qt::Key_Right);
        QCOMPARE(slider->value(), was + slider->singleStep());

        // The tab strip: Left and Right.
        QVERIFY(tabTo("ssTabs"));
        key(Qt::Key_Left);
        QCOMPARE(m_form->currentCaption(), QStringLiteral("Hopscotch"));

        // The option buttons: an arrow moves the choice.
        QVERIFY(tabTo("optYes"));
        key(Qt::Key_Right);
        QVERIFY(control<QRadioButton>("optNo")->isChecked());

        // The list tab: a line typed and added with Space, then Clear All by Enter.
        QVERIFY(tabTo("ssTabs"));
        selectTabByKeys(6);
        QVERIFY(tabTo("txtCurtain"));
        key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Anna"));
        QVERIFY(tabTo("sscmdAddCurtain"));
        key(Qt::Key_Space);
        QCOMPARE(m_form->lineList().line(0).text, QStringLiteral("Anna"));
        QVERIFY(tabTo("sscmdClearCurtain")); // enabled by the Add
        m_doubles->messages->setNextAnswer(MsgAnswer::Yes);
        key(Qt::Key_Return);
        QVERIFY(m_form->lineList().isEmpty());
        QCOMPARE(m_doubles->messages->count(), 1);

        // New, by Space: the question about the changes (answered No), then New.
        QVERIFY(tabTo("sscmdNew"));
        key(Qt::Key_Space);
        QCOMPARE(m_doubles->messages->count(), 2);
        QCOMPARE(m_doubles->messages->last().buttons, MsgButtons::YesNoCancel);
        QVERIFY(control<QLineEdit>("txtStringCenter")->text().isEmpty());

        // Quit, by Enter, closes the window (nothing to save: answered No).
        QVERIFY(tabTo("sscmdQuit"));
        key(Qt::Key_Return);
        QVERIFY(!m_form->isVisible());
    }

    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp, round the ends.
    void tabKeysStepThroughTheTabs_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("keyCode");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        QTest::newRow("Ctrl+Tab") << 2 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 3;
        QTest::newRow("Ctrl+Tab at the end") << 11 << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Ctrl+Shift+Tab") << 2 << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1;
        QTest::newRow("Ctrl+Shift+Tab at the start") << 0 << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 11;
        QTest::newRow("Ctrl+PgDn") << 5 << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 6;
        QTest::newRow("Ctrl+PgUp") << 0 << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 11;
    }

    void tabKeysStepThroughTheTabs()
    {
        QFETCH(int, from);
        QFETCH(int, keyCode);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        clickTab(from);
        // From a field of the page, as from anywhere in the window.
        QVERIFY(tabTo(m_form->currentCaption() == QLatin1String("Wanderer") ? QStringLiteral("sldSpeedWanderer")
                                                                             : QStringLiteral("txtStringCenter")));
        key(keyCode, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_form->currentTab(), to);
        QCOMPARE(focusName(), QStringLiteral("ssTabs"));
    }

    // A refused value stops Ctrl+Tab exactly as it stops a click on the tab.
    void tabKeysCheckTheFieldAsAClick_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::newRow("click, font size") << false << "cmbFontsize" << "5";
        QTest::newRow("Ctrl+Tab, font size") << true << "cmbFontsize" << "5";
        QTest::newRow("click, page field") << false << "txtSizechangeZoom" << "500";
        QTest::newRow("Ctrl+Tab, page field") << true << "txtSizechangeZoom" << "500";
        QTest::newRow("click, good value") << false << "txtSizechangeZoom" << "50";
        QTest::newRow("Ctrl+Tab, good value") << true << "txtSizechangeZoom" << "50";
    }

    void tabKeysCheckTheFieldAsAClick()
    {
        QFETCH(bool, byKey);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QVERIFY(tabTo(box));
        key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        if (byKey)
            key(Qt::Key_Tab, Qt::ControlModifier);
        else
            clickTab(3);
        settle();
        // What the click does, the key does: the same messages, the same tab,
        // the same box text and focus. The expected outcome per case:
        const bool refused = typed != QLatin1String("50");
        const bool fontBox = box == QLatin1String("cmbFontsize");
        QCOMPARE(m_doubles->messages->count(), refused ? 1 : 0);
        // A refused font box keeps the tab; a page field is checked with the
        // new tab selected, and its leave rule reselects its own tab (Zoom).
        QCOMPARE(m_form->currentTab(), refused ? 2 : 3);
        if (refused) {
            QCOMPARE(m_doubles->messages->last().title,
                     fontBox ? QStringLiteral("Warning Invalid Font Size Entered")
                             : QStringLiteral("Warning Invalid Input Entered"));
            QCOMPARE(focusName(), box);
        }
    }

    // Up and Down in the focused list select as a click on the line does.
    void listKeysSelectAsAClick()
    {
        clickTab(6); // Curtain
        for (const char *name : {"Anna", "Ben", "Cleo", "Dora", "Emil", "Fay", "Gus"}) {
            retype("txtCurtain", QString::fromLatin1(name));
            click("sscmdAddCurtain");
        }
        QVERIFY(tabTo("picMultitext"));
        LineListView *view = m_form->lineListView();
        QVERIFY(view->hasFocus());
        struct Step {
            int key;
            int line;
        };
        const Step steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0},
                              {Qt::Key_End, 6}, {Qt::Key_Up, 5}, {Qt::Key_Home, 0}};
        for (const Step &s : steps) {
            key(s.key);
            const int marked = m_form->lineList().findHighlighted(m_form->highlightColor());
            QCOMPARE(marked, s.line);
            QCOMPARE(m_form->lineList().selectedLine, s.line);
            // The same entry texts and buttons as a click on the line.
            const QString text = m_form->lineList().line(s.line).text;
            QCOMPARE(control<QLineEdit>("txtCurtain")->text(), text);
            QCOMPARE(control<QLineEdit>("txtMarquee")->text(), text);
            QVERIFY(control<QPushButton>("sscmdEditCurtain")->isEnabled());
            QVERIFY(control<QPushButton>("sscmdDeleteMarquee")->isEnabled());
            // The line is in the panel, scrolled there when needed.
            QVERIFY2(view->rect().contains(view->lineRect(s.line)), qPrintable(text));
            QVERIFY(view->hasFocus());
        }
        QCOMPARE(m_doubles->messages->count(), 0);

        // A click on line 2 and Down: line 3, as a click on line 3 would.
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, view->lineRect(2).center());
        settle();
        QVERIFY(view->hasFocus());
        key(Qt::Key_Down);
        QCOMPARE(m_form->lineList().selectedLine, 3);
        QCOMPARE(control<QLineEdit>("txtCurtain")->text(), QStringLiteral("Dora"));

        // Delete: what the Delete button does (the line goes, the boxes are
        // emptied, the focus goes to the entry box, Edit and Delete disabled).
        key(Qt::Key_Delete);
        QCOMPARE(m_form->lineList().lastLine(), 5);
        QCOMPARE(m_form->lineList().line(3).text, QStringLiteral("Emil"));
        QVERIFY(control<QLineEdit>("txtCurtain")->text().isEmpty());
        QCOMPARE(focusName(), QStringLiteral("txtCurtain"));
        QVERIFY(!control<QPushButton>("sscmdDeleteCurtain")->isEnabled());

        // Delete with no line selected: the button's message.
        QVERIFY(tabTo("picMultitext"));
        key(Qt::Key_Delete);
        expectMessage(QStringLiteral("You must select a text first"), QStringLiteral("Warning"));
    }

    void listKeysOnAnEmptyListDoNothing()
    {
        clickTab(8); // Marquee
        QVERIFY(tabTo("picMultitext"));
        for (int k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End})
            key(k);
        QVERIFY(m_form->lineList().isEmpty());
        QCOMPARE(m_form->lineList().findHighlighted(m_form->highlightColor()), -1);
        QCOMPARE(m_doubles->messages->count(), 0);
    }

    // Moving the focus with the keyboard sets the help topic as pointing does;
    // the latest of the two wins, so F1 opens the page of what was last reached.
    void focusSetsTheHelpTopic_data()
    {
        QTest::addColumn<QString>("pointed");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("topic");
        QTest::newRow("Quit") << "sscmdCompile" << "sscmdQuit" << 35;
        QTest::newRow("Option") << "sscmdCompile" << "sscmdOption" << 30;
        QTest::newRow("font size box") << "sscmdCompile" << "cmbFontsize" << 65;
        QTest::newRow("a field of the Zoom tab") << "sscmdCompile" << "txtFocalSizeZoom" << 150;
    }
    void focusSetsTheHelpTopic()
    {
        QFETCH(QString, pointed);
        QFETCH(QString, focused);
        QFETCH(int, topic);
        pointAt(pointed);
        QVERIFY(tabTo(focused));
        key(Qt::Key_F1);
        QCOMPARE(m_doubles->help->topics, QList<int>{topic});
        // Pointing afterwards wins again.
        pointAt(QStringLiteral("vsecmdBold"));
        key(Qt::Key_F1);
        QCOMPARE(m_doubles->help->topics.last(), 50);
    }

    // Enter in the line entry adds the line as the Add button does.
    void enterInTheLineEntryAdds()
    {
        clickTab(8); // Marquee
        retype(QStringLiteral("txtMarquee"), QStringLiteral("Anna"));
        pressEnter();
        QCOMPARE(m_form->lineList().line(0).text, QStringLiteral("Anna"));
        QCOMPARE(focusName(), QStringLiteral("txtMarquee"));
        QCOMPARE(m_doubles->messages->count(), 0);
    }

    // Ctrl+Space, Ctrl+R and Ctrl+E work the live preview from either window,
    // and its buttons' tool tips name them.
    void previewKeysFromBothWindows()
    {
        attachLivePreview(m_form);
        LivePreview *live = livePreviewOf(m_form);
        qint64 now = 1000;
        live->setClock([&now] { return now; });
        live->show();
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        const std::pair<const char *, QString> tips[] = {
            {"cmdPlay", QStringLiteral("Ctrl+Space")}, {"cmdRestart", QStringLiteral("Ctrl+R")},
            {"cmdExport", QStringLiteral("Ctrl+E")}};
        for (const auto &tip : tips)
            QVERIFY2(control<QPushButton>(live, tip.first)->toolTip().contains(tip.second), tip.first);

        QVERIFY(tabTo("txtStringCenter"));
        QVERIFY(live->isPlaying());
        key(Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(!live->isPlaying());
        QCOMPARE(control<QLineEdit>("txtStringCenter")->text(), QStringLiteral("Enter Text Here")); // nothing typed
        key(Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(live->isPlaying());
        now += 3000;
        live->showFrame();
        QCOMPARE(live->effectTime(), 3000.0);
        key(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(live->effectTime(), 0.0);

        // In the live preview's own window.
        QTest::keyClick(live, Qt::Key_Space, Qt::ControlModifier);
        QVERIFY(!live->isPlaying());

        // Ctrl+E opens the export dialog (closed again here by its Cancel).
        bool opened = false;
        QTimer::singleShot(0, this, [&] {
            if (QWidget *w = shownWindow(QStringLiteral("frmExport"))) {
                opened = true;
                click(w, "sscmdCancel");
            }
        });
        key(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(opened);
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form));

        // A refused field stops Ctrl+E as it stops a command button.
        QVERIFY(tabTo("txtSizechangeZoom"));
        key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("500"));
        opened = false;
        QTimer::singleShot(0, this, [&] {
            if (QWidget *w = shownWindow(QStringLiteral("frmExport"))) {
                opened = true;
                click(w, "sscmdCancel");
            }
        });
        key(Qt::Key_E, Qt::ControlModifier);
        QVERIFY(!opened);
        expectMessage(rangeMessage(0, 100), QStringLiteral("Warning Invalid Input Entered"));
        delete live;
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
