/*
 * Implements the window tests' doubles and the helpers that drive a MainForm as a user would.
 * WindowFixture installs the doubles before it builds the window and deletes them after it. The
 * helpers find controls by objectName, send keys or clicks through QTest, and then call settle()
 * so that queued handlers run before the test checks anything.
 */
#include "support_seams.h"

#include "gui/effect_tabs.h"
#include "gui/main_form.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace tarvo::testsupport {

MsgAnswer MessageRecorder::show(const QString &text, const QString &title, MsgIcon icon, MsgButtons buttons)
{
    RecordedMessage m{text, title, icon, buttons};
    messages.append(m);
    if (onShow)
        onShow(m);
    if (!answers.isEmpty())
        return answers.takeFirst();
    // With the queue empty, a Yes/No box is answered No and every other box Ok.
    return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
}

bool ColorDialogDouble::choose(quint32 current, quint32 &chosen)
{
    openedWith.append(current);
    if (cancel)
        return false;
    chosen = next;
    return true;
}

Doubles::Doubles()
{
    Seams &s = seams();
    s.messages = messages;
    s.textColorDialog = textColor;
    s.backgroundColorDialog = backgroundColor;
    s.help = help;
    s.clipboard = clipboard;
    s.sound = sound;
    s.files = files;
    s.processes = processes;
}

Doubles::~Doubles() { seams() = Seams(); }

QWidget *control(QWidget *root, const QString &name)
{
    // The root itself is checked first, so a helper can be passed the control directly.
    auto *w = root->objectName() == name ? root : root->findChild<QWidget *>(name);
    if (!w) {
        // Top-level windows created by the root (dialogs) are searched as well.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == name || (w = top->findChild<QWidget *>(name)))
                return w ? w : top;
    }
    if (!w)
        qWarning("no control named %s", qPrintable(name));
    return w;
}

bool WindowFixture::open()
{
    // The doubles are installed before the form is built, so the window uses them from its
    // constructor on.
    doubles = new Doubles;
    form = new MainForm;
    form->show();
    return QTest::qWaitForWindowActive(form);
}

void WindowFixture::close()
{
    // The form is deleted first, so anything it shows while closing still reaches the recorders.
    delete form;
    form = nullptr;
    delete doubles;
    doubles = nullptr;
}

void pickFromList(QWidget *root, const QString &comboName, const QString &item)
{
    auto *combo = control<QComboBox>(root, comboName);
    // A missing box gives -1 here, so it is handled like a missing item.
    const int target = combo ? combo->findText(item) : -1;
    if (target < 0) {
        qWarning("no item %s in %s", qPrintable(item), qPrintable(comboName));
        return;
    }
    combo->setFocus();
    settle();
    // When the box already shows the target, one press moves it away and the loop brings it back.
    // The box then sees a real change: for target 0 the sequence is Down then Up.
    if (combo->currentIndex() == target)
        QTest::keyClick(combo, target > 0 ? Qt::Key_Up : Qt::Key_Down);
    while (combo->currentIndex() != target)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    settle();
}

void settle()
{
    // Several passes also run the events that earlier passes' handlers posted.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void retype(QWidget *root, const QString &boxName, const QString &text)
{
    QWidget *box = control(root, boxName);
    if (!box)
        return;
    box->setFocus(Qt::MouseFocusReason);
    settle();
    // Ctrl+A then Delete clears whatever was there. Nothing confirms the edit; pressEnter or
    // pressTab does that.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

void pressEnter(QWidget *root)
{
    // The key goes to the focused control; root receives it only when nothing has the focus.
    QWidget *w = QApplication::focusWidget();
    QTest::keyClick(w ? w : root, Qt::Key_Return);
    settle();
}

void pressTab(QWidget *root)
{
    QWidget *w = QApplication::focusWidget();
    QTest::keyClick(w ? w : root, Qt::Key_Tab);
    settle();
}

void clickTab(MainForm &form, int index)
{
    auto *tabs = form.findChild<EffectTabs *>(QStringLiteral("ssTabs"));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
    settle();
}

void click(QWidget *root, const QString &name)
{
    QWidget *w = control(root, name);
    if (!w)
        return;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    settle();
}

void pointAt(QWidget *root, const QString &name, QPoint at)
{
    QWidget *w = control(root, name);
    if (!w)
        return;
    // The default QPoint(-1, -1) has a negative x, which selects the centre.
    QTest::mouseMove(w, at.x() < 0 ? w->rect().center() : at);
    settle();
}

} // namespace tarvo::testsupport
