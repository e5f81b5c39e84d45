#include "gui/widgets/field_check.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QKeyEvent>
#include <QList>
#include <QMetaObject>
#include <QWidget>

namespace tarvo {

namespace {
// True while a refused box takes the focus back. The box that loses the focus
// then was not left by the user and is not checked; otherwise two refused
// boxes would take the focus from each other with a message each, for ever.
bool returningFocus = false;

// Every box with a check, for the gate of the actions that move no focus.
QList<FieldCheck *> &allChecks()
{
    static QList<FieldCheck *> checks;
    return checks;
}
} // namespace

FieldCheck::FieldCheck(QWidget *box, Rule rule) : QObject(box), m_box(box), m_rule(std::move(rule))
{
    box->installEventFilter(this);
    allChecks().append(this);
    m_accepted = m_rule.text();
    // A text the program puts into the box (Open, New, a list item chosen) is
    // accepted as it is; typing marks the box modified until a check accepts it.
    auto *edit = qobject_cast<QLineEdit *>(box);
    if (auto *combo = qobject_cast<QComboBox *>(box))
        edit = combo->lineEdit();
    if (edit)
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString &text) {
            if (!edit->isModified() && !m_clearing)
                m_accepted = text;
        });
}

FieldCheck *FieldCheck::of(const QWidget *box)
{
    for (FieldCheck *c : allChecks())
        if (c->m_box == box)
            return c;
    return nullptr;
}

bool FieldCheck::unfinished() const { return m_box && m_rule.text() != m_accepted; }

void FieldCheck::accept(bool leaving)
{
    m_accepted = m_rule.text();
    QLineEdit *edit = qobject_cast<QLineEdit *>(m_box.data());
    if (auto *combo = qobject_cast<QComboBox *>(m_box.data()))
        edit = combo->lineEdit();
    if (edit)
        edit->setModified(false);
    const auto &action = leaving ? m_rule.leaveAccepted : m_rule.enterAccepted;
    if (action)
        action();
    emit accepted();
}

FieldCheck::~FieldCheck() { allChecks().removeOne(this); }

bool FieldCheck::leaveFocusedField(QWidget *window)
{
    // A box left by a press that moved the focus (a button that takes it) is
    // checked before the button's action, not after it.
    const QList<FieldCheck *> checks = allChecks();
    for (FieldCheck *c : checks)
        if (allChecks().contains(c) && c->m_queued && !c->leaveNow())
            return false;
    return leaveField(window ? window->focusWidget() : nullptr);
}

bool FieldCheck::leaveField(QWidget *focus)
{
    if (!focus)
        return true;
    const QList<FieldCheck *> checks = allChecks();
    for (FieldCheck *c : checks)
        if (c->m_box && (c->m_box == focus || c->m_box->isAncestorOf(focus)))
            return c->leaveNow();
    return true;
}

bool FieldCheck::leaveNow()
{
    m_queued = false;
    if (!m_box || !m_box->window()->isVisible())
        return true;
    if (!m_rule.leaveOk(m_rule.text())) {
        refuse(true);
        return false;
    }
    accept(true);
    return true;
}

bool FieldCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_box)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (m_rule.enterOk(m_rule.text())) {
            accept(false);
        } else {
            refuse(false);
        }
        // A one-line box inserts nothing for Enter; the key goes no further.
        return true;
    }
    if (event->type() == QEvent::FocusOut) {
        auto *focus = static_cast<QFocusEvent *>(event);
        // Switching to another application or opening the box's own list is
        // not leaving the box.
        if (focus->reason() == Qt::ActiveWindowFocusReason || focus->reason() == Qt::PopupFocusReason)
            return false;
        if (returningFocus)
            return false;
        if (!m_queued) {
            m_queued = true;
            // Skipped when a gate has run the check in the meantime.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_queued)
                        runLeaveCheck();
                },
                Qt::QueuedConnection);
        }
    }
    return false;
}

void FieldCheck::runLeaveCheck()
{
    m_queued = false;
    if (!m_box || !m_box->window()->isVisible())
        return;
    if (m_box->hasFocus())
        return; // the focus came back before the check ran: the box was not left
    if (!m_rule.leaveOk(m_rule.text()))
        refuse(true);
    else
        accept(true);
}

void FieldCheck::refuse(bool leaving)
{
    if (leaving)
        m_rule.leaveRefused();
    else
        m_rule.enterRefused();
    if (!m_box)
        return;
    // Emptied, the box still holds no accepted text but its last one.
    m_clearing = true;
    m_rule.clear();
    m_clearing = false;
    // A box on a page that is not shown cannot take the focus; it stays empty
    // and is checked again when it is next left.
    if (m_box->isVisible()) {
        returningFocus = true;
        m_box->setFocus(Qt::OtherFocusReason);
        returningFocus = false;
    }
}

} // namespace tarvo
