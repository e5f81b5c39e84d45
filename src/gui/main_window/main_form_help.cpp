// The main window's help: the hint label and help topic the pointer sets as it
// moves over the window (no hint once it has left the window), and F1 and the
// Help button opening the current topic.
#include "gui/main_window/main_form.h"

#include "core/effect_catalogue.h"
#include "core/seams.h"
#include "format/user_files.h"
#include "gui/widgets/effect_tabs.h"
#include "gui/widgets/line_list_view.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

namespace tarvo {

namespace {

QString helpFilePath;

} // namespace

void MainForm::setHelpFile(const QString &path) { helpFilePath = path; }

QString MainForm::helpFile()
{
    if (helpFilePath.isEmpty())
        return dataFilePath(QStringLiteral("Tarvo.hlp"));
    return helpFilePath;
}

void MainForm::watchPointer(QWidget *w)
{
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

void MainForm::watchFocus()
{
    // A focus that comes from nowhere (the window shown or activated again)
    // was not moved by the user: the topic stays.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old && now && now->window() == this)
            m_helpTopic = topicOfFocus(now);
    });
}

int MainForm::topicOfFocus(QWidget *focus) const
{
    // The control's own page where it has one (command and tool buttons, the
    // font boxes), the selected effect's page on the tabs, else the window's.
    for (QWidget *w = focus; w && w != this; w = w->parentWidget()) {
        if (m_topicOf.contains(w))
            return m_topicOf.value(w);
        if (w == m_fontName)
            return 60;
        if (w == m_fontSize)
            return 65;
        if (w == m_tabs) {
            const int e = m_tabs->currentIndex();
            return (e >= 0 && e < kEffectCount) ? effects()[e].helpTopic : 2;
        }
    }
    return 2;
}

void MainForm::showHint(QLineEdit *hint)
{
    for (QLineEdit *l : {m_hintBold, m_hintItalic, m_hintTextColor, m_hintBackColor, m_hintAppletSize})
        l->setVisible(l == hint);
}

bool MainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Typing after the text box was left is a new step of the history.
    if (watched == m_stringCenter && event->type() == QEvent::FocusOut)
        m_history.breakMerge();
    if (event->type() == QEvent::MouseMove) {
        auto *w = qobject_cast<QWidget *>(watched);
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (m_topicOf.contains(watched)) {
            showHint(m_hintOf.value(watched));
            m_helpTopic = m_topicOf.value(watched);
        } else if (watched == m_tabs) {
            // Over the tab strip or an empty part of a page, not over a page's controls.
            QWidget *child = m_tabs->childAt(pos);
            bool onPage = false;
            for (int i = 0; i < m_tabs->count(); ++i)
                onPage = onPage || child == m_tabs->page(i);
            if (!child || onPage) {
                const int e = m_tabs->currentIndex();
                m_helpTopic = (e >= 0 && e < kEffectCount) ? effects()[e].helpTopic : 2;
            }
        } else if (m_hidesHints.contains(watched) && w) {
            // Only where the pointer is over the control itself (a line box of the
            // list counts as the panel), not over a child such as a font box.
            QWidget *child = w->childAt(pos);
            if (!child || (w == m_listView && child != m_listView->scrollBar()))
                showHint(nullptr);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainForm::mouseMoveEvent(QMouseEvent *event)
{
    // The window's own background.
    if (!childAt(event->position().toPoint())) {
        showHint(nullptr);
        m_helpTopic = 2;
    }
    QWidget::mouseMoveEvent(event);
}

void MainForm::leaveEvent(QEvent *event)
{
    // The pointer has left the window: no control is pointed at.
    showHint(nullptr);
    QWidget::leaveEvent(event);
}

void MainForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        seams().help->showTopic(helpFile(), m_helpTopic);
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainForm::onHelp()
{
    // The Help button sends F1 to the program, which opens the current topic.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
}

} // namespace tarvo
