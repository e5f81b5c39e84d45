/*
 * Two keyboard event filters. EnterPresses, parented to its button, turns an unmodified,
 * unrepeated Return or Enter on that button into a click. WindowKeys is a single application-wide
 * filter, created on first use by letWindowKeysThrough. On each ShortcutOverride that carries a
 * real modifier, it checks whether the focused widget's window has an enabled shortcut for the
 * key. Unless the window's keeps rule claims that key for the focused control, the override is
 * refused so the shortcut fires. A window's rule is dropped when the window is destroyed.
 */
#include "gui/widgets/keyboard_access.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

namespace tarvo {

namespace {

class EnterPresses : public QObject {
public:
    explicit EnterPresses(QAbstractButton *button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() != Qt::NoModifier
            || key->isAutoRepeat())
            return false;
        // The key is consumed even when the button is disabled, so it goes no further in either
        // case.
        if (m_button->isEnabled())
            m_button->click();
        return true;
    }

private:
    QAbstractButton *m_button;
};

// Watches every key a control is offered before the window's shortcuts: a
// key one of the window's own shortcuts has goes to the shortcut.
class WindowKeys : public QObject {
public:
    using Keeps = std::function<bool(QWidget *, const QKeySequence &)>;
    QHash<QObject *, Keeps> keeps;

    static WindowKeys *instance()
    {
        // A new filter is created and installed whenever none exists yet or the previous one has
        // been deleted.
        static QPointer<WindowKeys> filter;
        if (!filter) {
            filter = new WindowKeys;
            filter->setParent(qApp);
            qApp->installEventFilter(filter);
        }
        return filter;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_unknown || key->modifiers() == Qt::NoModifier
            || key->modifiers() == Qt::ShiftModifier || key->modifiers() == Qt::KeypadModifier)
            return false; // typing: letters, digits, Enter, Escape stay the box's
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *window = widget->window();
        const QKeySequence sequence(key->keyCombination());
        bool windowKey = false;
        // Only enabled shortcuts whose parent widget lies in this same window count, so shortcuts
        // belonging to other top-level windows among its children are left out.
        for (QShortcut *s : window->findChildren<QShortcut *>()) {
            auto *owner = qobject_cast<QWidget *>(s->parent());
            if (s->isEnabled() && owner && owner->window() == window && s->keys().contains(sequence))
                windowKey = true;
        }
        if (!windowKey)
            return false;
        const auto rule = keeps.constFind(window);
        QWidget *focus = QApplication::focusWidget();
        // When the window's rule says the focused control keeps this key, the override is left to
        // the control as usual.
        if (rule != keeps.constEnd() && *rule && focus && (*rule)(focus, sequence))
            return false;
        // Not taken: the shortcut map goes on to the window's shortcut.
        event->ignore();
        // Returning true keeps the event from the control's own handler, which could otherwise
        // accept the override and take the key.
        return true;
    }
};

} // namespace

void letWindowKeysThrough(QWidget *window, std::function<bool(QWidget *, const QKeySequence &)> keeps)
{
    WindowKeys *filter = WindowKeys::instance();
    // A second call for the same window replaces its earlier rule.
    filter->keeps.insert(window, std::move(keeps));
    // After destruction the window pointer serves only as a hash key; using filter as the
    // connection's context ties the connection to the filter's lifetime.
    QObject::connect(window, &QObject::destroyed, filter, [filter, window] { filter->keeps.remove(window); });
}

void pressOnEnter(QAbstractButton *button)
{
    // The filter is parented to the button, so it is deleted along with it.
    button->installEventFilter(new EnterPresses(button));
}

} // namespace tarvo
