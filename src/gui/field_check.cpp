#include "gui/field_check.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWidget>

namespace tarvo {

namespace {
// True while a refused box takes the focus back. The box that loses the focus
// then was not left by the user and is not checked; otherwise two refused
// boxes would take the focus from each other with a message each, for ever.
bool returningFocus = false;
} // namespace


FieldCheck::FieldCheck(QWidget *box, Rule rule) : QObject(box), m_box(box), m_rule(std::move(rule))
{
    box->installEventFilter(this);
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
            if (m_rule.enterAccepted)
                m_rule.enterAccepted();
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
            QMetaObject::invokeMethod(this, &FieldCheck::runLeaveCheck, Qt::QueuedConnection);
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
    else if (m_rule.leaveAccepted)
        m_rule.leaveAccepted();
}

void FieldCheck::refuse(bool leaving)
{
    if (leaving)
        m_rule.leaveRefused();
    else
        m_rule.enterRefused();
    if (!m_box)
        return;
    m_rule.clear();
    // A box on a page that is not shown cannot take the focus; it stays empty
    // and is checked again when it is next left.
    if (m_box->isVisible()) {
        returningFocus = true;
        m_box->setFocus(Qt::OtherFocusReason);
        returningFocus = false;
    }
}

} // namespace tarvo
