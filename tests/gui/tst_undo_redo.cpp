// Undo and redo in the main window, driven as a user drives it: every accepted
// change of the project is a step (typing gathered into words, fields, the
// tool strip, the list buttons, the applet size dialog); Ctrl+Z, Ctrl+Shift+Z
// and Ctrl+Y work from anywhere in the window; a refused value is never a
// step; undoing back to the saved state is no unsaved change; the title names
// the project and marks unsaved changes; New and Open start a new history.
#include "window_test.h"

#include "core/numbers.h"
#include "gui/dialogs/applet_size_dialog.h"
#include "gui/live_preview/live_preview_shell.h"
#include "gui/main_window/main_form.h"
#include "generator/effect_scene.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {
constexpr int kCurtain = 6;
const QString kInitial = QStringLiteral("Enter Text Here");

// What a user sees of the steps this test makes.
struct Seen {
    QString text, sizeChange, curtainLines;
    bool bold = false;
    bool operator==(const Seen &o) const
    {
        return text == o.text && sizeChange == o.sizeChange && curtainLines == o.curtainLines && bold == o.bold;
    }
};
char *toString(const Seen &s)
{
    return QTest::toString(QStringLiteral("text \"%1\", size change %2, lines [%3], bold %4")
                               .arg(s.text, s.sizeChange, s.curtainLines, s.bold ? "on" : "off"));
}
} // namespace

class TestUndoRedo : public MainWindowTest {
    Q_OBJECT

    Seen seen()
    {
        Seen s;
        s.text = control<QLineEdit>(QStringLiteral("txtStringCenter"))->text();
        s.sizeChange = control<QLineEdit>(QStringLiteral("txtSizechangeZoom"))->text();
        QStringList lines;
        for (const ListLine &l : m_form->lineList().lines())
            lines << l.text;
        s.curtainLines = lines.join(QLatin1Char('|'));
        s.bold = m_form->boldState() == 1;
        return s;
    }

    // The title as the desktop shows it (the mark for unsaved changes in place).
    QString shownTitle() const { return m_form->windowHandle()->title(); }

    // A key pressed where the keyboard focus is, as a user presses it.
    void key(Qt::Key k, Qt::KeyboardModifiers mods)
    {
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus->window() != m_form)
            focus = m_form;
        QTest::keyClick(focus, k, mods);
        settle();
    }
    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }

private slots:
    void aSessionUndoneAndRedone()
    {
        // Saved first: the title names the file.
        QCOMPARE(shownTitle(), QStringLiteral("Tarvo v1.4"));
        const QString path = tempFile(QStringLiteral("session.tvp"));
        m_doubles->files->answers = {path};
        click(QStringLiteral("sscmdSave"));
        QCOMPARE(shownTitle(), QStringLiteral("session.tvp - Tarvo v1.4"));
        QVERIFY(!m_form->canUndo());

        QList<Seen> states{seen()};
        retype(QStringLiteral("txtStringCenter"), QStringLiteral("Hello world"));
        QCOMPARE(shownTitle(), QStringLiteral("session.tvp* - Tarvo v1.4"));
        // The typing made three steps: the text erased, "Hello ", "Hello world".
        Seen s = states.last();
        for (const char *t : {"", "Hello ", "Hello world"}) {
            s.text = QString::fromLatin1(t);
            states << s;
        }
        QCOMPARE(seen(), states.last());

        // A field changed with Enter; then a refused value, which is no step.
        retype(QStringLiteral("txtSizechangeZoom"), QStringLiteral("7"));
        pressEnter();
        s.sizeChange = QStringLiteral("7");
        states << s;
        QCOMPARE(seen(), s);
        m_doubles->messages->messages.clear();
        retype(QStringLiteral("txtSizechangeZoom"), QStringLiteral("999"));
        pressEnter();
        expectMessage(rangeMessage(0, 100), QStringLiteral("Warning Invalid Input Entered"));
        retype(QStringLiteral("txtSizechangeZoom"), QStringLiteral("7"));
        pressEnter();

        click(QStringLiteral("vsecmdBold"));
        s.bold = true;
        states << s;

        clickTab(kCurtain);
        retype(QStringLiteral("txtCurtain"), QStringLiteral("First line"));
        click(QStringLiteral("sscmdAddCurtain"));
        s.curtainLines = QStringLiteral("First line");
        states << s;
        QCOMPARE(seen(), s);

        // The live preview plays what the window shows.
        const auto scene = sceneSourceOf(m_form);
        QVERIFY(scene() == sceneOf(m_form->acceptedSnapshot()));

        // Back step by step, from the line entry (a text box) and elsewhere.
        m_doubles->messages->messages.clear();
        for (int i = int(states.size()) - 2; i >= 0; --i) {
            undo();
            QCOMPARE(seen(), states[i]);
            QVERIFY(scene() == sceneOf(m_form->acceptedSnapshot()));
        }
        QVERIFY(!m_form->canUndo());
        // Back at the saved state: no unsaved change, no question.
        QVERIFY(!m_form->hasUnsavedChanges());
        QCOMPARE(shownTitle(), QStringLiteral("session.tvp - Tarvo v1.4"));
        undo(); // nothing more to undo: nothing changes
        QCOMPARE(seen(), states.first());

        // Forward again, with both keys of redo.
        for (int i = 1; i < states.size(); ++i) {
            if (i % 2)
                key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            else
                key(Qt::Key_Y, Qt::ControlModifier);
            QCOMPARE(seen(), states[i]);
        }
        QVERIFY(!m_form->canRedo());
        QCOMPARE(shownTitle(), QStringLiteral("session.tvp* - Tarvo v1.4"));
        QCOMPARE(m_doubles->messages->count(), 0);

        // New asks (the changes were not saved), then starts a new history.
        m_doubles->messages->setNextAnswer(MsgAnswer::No);
        click(QStringLiteral("sscmdNew"));
        expectSaveQuestion();
        QVERIFY(!m_form->canUndo());
        QCOMPARE(shownTitle(), QStringLiteral("Tarvo v1.4"));

        // Open names the file it opened, with nothing to undo.
        m_doubles->files->answers = {path};
        click(QStringLiteral("sscmdOpen"));
        QCOMPARE(shownTitle(), QStringLiteral("session.tvp - Tarvo v1.4"));
        QVERIFY(!m_form->canUndo());
        QCOMPARE(seen(), states.first());
    }

    // The Open button's menu lists the last projects, newest first, and opens
    // the one picked as Open does; both are in the desktop's recently used files.
    void recentProjectsFromTheOpenButton()
    {
        const QString first = projectFileWithText(QStringLiteral("first.tvp"), QStringLiteral("One"));
        const QString second = projectFileWithText(QStringLiteral("second.tvp"), QStringLiteral("Two"));
        for (const QString &path : {first, second}) {
            m_doubles->files->answers = {path};
            click(QStringLiteral("sscmdOpen"));
        }
        QCOMPARE(shownTitle(), QStringLiteral("second.tvp - Tarvo v1.4"));
        auto *menu = m_form->findChild<QMenu *>(QStringLiteral("mnuRecentProjects"));
        QVERIFY(menu);
        QTimer::singleShot(0, menu, [menu] {
            QStringList texts;
            for (QAction *a : menu->actions())
                texts << a->text();
            menu->setProperty("seen", texts);
            menu->actions().value(1)->trigger();
            menu->close();
        });
        menu->exec(QPoint(0, 0));
        settle();
        QCOMPARE(menu->property("seen").toStringList(), (QStringList{"&1 second.tvp", "&2 first.tvp"}));
        QCOMPARE(control<QLineEdit>(QStringLiteral("txtStringCenter"))->text(), QStringLiteral("One"));
        QCOMPARE(shownTitle(), QStringLiteral("first.tvp - Tarvo v1.4"));
        QCOMPARE(m_doubles->messages->count(), 0);
        QFile xbel(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/recently-used.xbel"));
        QVERIFY(xbel.open(QIODevice::ReadOnly));
        const QByteArray bytes = xbel.readAll();
        QVERIFY(bytes.contains(QUrl::fromLocalFile(first).toEncoded()));
        QVERIFY(bytes.contains(QUrl::fromLocalFile(second).toEncoded()));
    }

    // While a box holds typing not yet accepted, Ctrl+Z is the box's own; once
    // the box has nothing of its own to undo, the window's history goes back.
    void aBoxKeepsItsOwnUndoWhileTyping()
    {
        retype(QStringLiteral("txtFocalSizeZoom"), QStringLiteral("33"));
        pressEnter(); // accepted: a step
        auto *box = control<QLineEdit>(QStringLiteral("txtSizechangeZoom"));
        box->setFocus();
        settle();
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("5"));
        QCOMPARE(box->text(), QStringLiteral("25"));
        undo();
        QCOMPARE(box->text(), QStringLiteral("2")); // the box's own undo
        QCOMPARE(control<QLineEdit>(QStringLiteral("txtFocalSizeZoom"))->text(), QStringLiteral("33"));
        undo();
        QCOMPARE(control<QLineEdit>(QStringLiteral("txtFocalSizeZoom"))->text(), QStringLiteral("10"));
        QVERIFY(!m_form->canUndo());
    }

    // The live preview plays only accepted values: a width being typed (and
    // then refused) never reaches it, nor the history.
    void typingNotYetAcceptedIsNotPlayed()
    {
        AppletSizeDialog *dialog = m_form->appletSizeDialog();
        dialog->showModal();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        retype(dialog, QStringLiteral("txtappletwidth"), QStringLiteral("99999"));
        QCOMPARE(m_form->snapshot().appletText[0], QStringLiteral("99999"));
        QCOMPARE(m_form->acceptedSnapshot().appletText[0], QStringLiteral("600"));
        pressEnter(dialog);
        expectMessage(rangeMessage(0, 9000), QStringLiteral("Warning Invalid Input Entered"));
        QCOMPARE(m_form->acceptedSnapshot().appletText[0], QStringLiteral("600"));
        QVERIFY(!m_form->canUndo());
        retype(dialog, QStringLiteral("txtappletwidth"), QStringLiteral("480"));
        pressEnter(dialog);
        QCOMPARE(m_form->acceptedSnapshot().appletText[0], QStringLiteral("480"));
        QVERIFY(m_form->canUndo());
        click(dialog, QStringLiteral("sscmdOk"));
        // The offscreen platform gives the main window no focus back by itself.
        QApplication::setActiveWindow(m_form);
        QVERIFY(QTest::qWaitForWindowActive(m_form));
        QVERIFY(m_form->canUndo());
        undo();
        QCOMPARE(m_form->appletSizeDialog()->fieldText(0), QStringLiteral("600"));
    }
};

QTEST_MAIN(TestUndoRedo)
#include "tst_undo_redo.moc"
