/*
 * Installs an event filter on a button that turns a plain Enter or Return press into a click.
 */
#include "gui/keyboard_access.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>

namespace tarvo {

namespace {

class EnterPresses : public QObject {
public:
    // The filter is parented to the button, so it is deleted together with it.
    explicit EnterPresses(QAbstractButton *button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Modified and auto-repeated presses pass on, so holding Enter clicks once. A disabled
        // button still swallows the key.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() != Qt::NoModifier
            || key->isAutoRepeat())
            return false;
        if (m_button->isEnabled())
            m_button->click();
        return true;
    }

private:
    QAbstractButton *m_button;
};

} // namespace

void pressOnEnter(QAbstractButton *button)
{
    button->installEventFilter(new EnterPresses(button));
}

} // namespace tarvo
