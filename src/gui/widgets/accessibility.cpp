/*
 * Tells screen readers about the items that some controls paint themselves: the effect tabs, the
 * lines of a list, and the help viewer's links. It also gives combo boxes a name of their own. A
 * factory, installed once, maps each class name to a PaintedControl, which reports its painted
 * items first and its child widgets after them. Each item holds only its control and an index, and
 * reads its text, state and rectangle from the control on every call.
 */
#include "gui/widgets/accessibility.h"

#include "core/line_list.h"
#include "gui/widgets/effect_tabs.h"
#include "gui/dialogs/help_viewer.h"
#include "gui/widgets/line_list_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QScrollBar>

namespace tarvo {

namespace {

// One item (a tab, a line) of a painted control: it has no widget of its own,
// so it reads everything from the control it belongs to, by its index.
class PaintedItem : public QAccessibleInterface {
public:
    // The item keeps no copy of the control's data, so an index past the control's current count
    // makes it invalid rather than stale.
    PaintedItem(QWidget *control, int index) : m_control(control), m_index(index) {}

    // This is checked on every call because the control may have shrunk since the item was made.
    // The index is never negative, since PaintedControl::child rejects negative ones.
    bool isValid() const override { return m_control && m_index < itemCount(); }
    // No QObject backs an item, so nothing ties its lifetime to one; the PaintedControl that made
    // it deletes it.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_control ? m_control->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_control); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        // Item rectangles are in the control's coordinates and are moved to screen coordinates
        // here. An empty rectangle, such as a line scrolled out of view, gives an empty result.
        const QRect r = itemRect();
        if (!m_control || r.isEmpty())
            return QRect();
        return QRect(m_control->mapToGlobal(r.topLeft()), r.size());
    }

protected:
    // Subclasses supply the count and the rectangle from their own control; isValid and rect are
    // built on them.
    virtual int itemCount() const = 0;
    virtual QRect itemRect() const = 0;

    QWidget *m_control;
    int m_index;
};

class EffectTabItem : public PaintedItem {
public:
    using PaintedItem::PaintedItem;

    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? tabs()->tabText(m_index) : QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        // Selected means the strip's current tab; focused also needs the strip itself to hold the
        // focus.
        s.selected = tabs()->currentIndex() == m_index;
        s.focused = s.selected && tabs()->hasFocus();
        s.invisible = !tabs()->isVisible();
        return s;
    }

protected:
    // The factory makes these items only for tarvo::EffectTabs, so the cast always matches the
    // control.
    EffectTabs *tabs() const { return static_cast<EffectTabs *>(m_control); }
    int itemCount() const override { return tabs()->count(); }
    QRect itemRect() const override { return tabs()->tabRect(m_index); }
};

class ListLineItem : public PaintedItem {
public:
    using PaintedItem::PaintedItem;

    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override
    {
        // isValid guards this so that an index past a list that has shrunk reads no line.
        return t == QAccessible::Name && isValid() ? view()->list()->line(m_index).text : QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.selected = isValid() && view()->isLineMarked(m_index);
        s.focused = s.selected && view()->hasFocus();
        // A line with no rectangle in the view is reported both invisible and offscreen.
        s.invisible = view()->lineRect(m_index).isEmpty();
        s.offscreen = s.invisible;
        return s;
    }

protected:
    LineListView *view() const { return static_cast<LineListView *>(m_control); }
    int itemCount() const override { return view()->lineCount(); }
    QRect itemRect() const override { return view()->lineRect(m_index); }
};

// A link of the help page: a link with the page's text, pressed to open its page.
class HelpLinkItem : public PaintedItem, public QAccessibleActionInterface {
public:
    using PaintedItem::PaintedItem;

    QAccessible::Role role() const override { return QAccessible::Link; }
    QString text(QAccessible::Text t) const override
    {
        // value() returns an empty link for an index out of range, so the name is empty then.
        return t == QAccessible::Name && isValid() ? viewer()->links().value(m_index).text : QString();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.linked = true;
        s.focusable = false;
        s.invisible = !viewer()->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Only the action interface is offered, and this same object answers it.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // Press follows the link. Any other action name, or an index the viewer no longer has,
        // does nothing.
        if (action == pressAction() && isValid())
            viewer()->followLink(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    HelpViewer *viewer() const { return static_cast<HelpViewer *>(m_control); }
    int itemCount() const override { return int(viewer()->links().size()); }
    QRect itemRect() const override { return viewer()->links().value(m_index).rect; }
};

// A painted control: its items first, then its child widgets (the pages of
// the tab strip, the scroll bar of the list). Item interfaces are made when
// first asked for and kept, registered, until the control goes.
template <typename Item>
class PaintedControl : public QAccessibleWidget {
public:
    PaintedControl(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    ~PaintedControl() override
    {
        // Each kept item was registered in child(), and deleting it through its id frees it, so no
        // item outlives the control's interface.
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Items come first, then the widget's child widgets. A list of 3 lines with one child widget
    // reports 4 children, and that widget is child 3.
    int childCount() const override { return items() + QAccessibleWidget::childCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0)
            return nullptr;
        // Indexes past the items are shifted down to the widget's own children: with 3 items,
        // child(3) asks the base class for its child 0.
        if (index >= items())
            return QAccessibleWidget::child(index - items());
        // value() gives 0 for an index not made yet, which falls through to creating the item.
        if (const QAccessible::Id id = m_items.value(index))
            return QAccessible::accessibleInterface(id);
        auto *item = new Item(widget(), index);
        // The item is registered so that Qt holds an id for it and the destructor can delete it.
        // Keeping it per index means that repeated queries return the same object.
        m_items.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A kept item whose index now lies past the current count is no longer a child, so it
        // gives -1.
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < items() ? it.key() : -1;
        const int w = QAccessibleWidget::indexOfChild(child);
        // Child widgets are counted after the items, so their base-class index is shifted up by
        // the item count.
        return w < 0 ? -1 : w + items();
    }
    // x and y are screen coordinates, matching the rectangles that items report. Items are tested
    // before child widgets, and each test creates the item's interface if it does not exist yet.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < items(); ++i) {
            auto *item = child(i);
            if (item && item->rect().contains(x, y))
                return item;
        }
        return QAccessibleWidget::childAt(x, y);
    }

protected:
    virtual int items() const = 0;

private:
    // Mutable because the const child() fills it on the first request for each index.
    mutable QHash<int, QAccessible::Id> m_items;
};

class AccessibleEffectTabs : public PaintedControl<EffectTabItem> {
public:
    explicit AccessibleEffectTabs(QWidget *w) : PaintedControl(w, QAccessible::PageTabList) {}
    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins; the fixed fallback applies only when that
        // name is empty.
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return QStringLiteral("Effects");
        return own;
    }

protected:
    int items() const override { return static_cast<EffectTabs *>(widget())->count(); }
};

class AccessibleLineList : public PaintedControl<ListLineItem> {
public:
    explicit AccessibleLineList(QWidget *w) : PaintedControl(w, QAccessible::List) {}
    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return QStringLiteral("Lines");
        return own;
    }

protected:
    int items() const override
    {
        return static_cast<LineListView *>(widget())->lineCount();
    }
};

// A combo box with a name of its own: Qt's combo box on this platform says
// its current text as its name ("Times New Roman"); this one says what it is
// ("Font name") and keeps the text as its value.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QWidget *w) : QAccessibleWidget(w, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override
    {
        // Only the value is the current text; the name and the other texts come from the base
        // class.
        if (t == QAccessible::Value)
            return static_cast<QComboBox *>(widget())->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        // The show-menu action is listed first, ahead of the base class's own actions.
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        // Both the show-menu and the press actions open the popup; every other action goes to the
        // base class.
        if (action == showMenuAction() || action == pressAction())
            static_cast<QComboBox *>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

class AccessibleHelpWindow : public PaintedControl<HelpLinkItem> {
public:
    explicit AccessibleHelpWindow(QWidget *w) : PaintedControl(w, QAccessible::Window) {}

protected:
    int items() const override { return int(static_cast<HelpViewer *>(widget())->links().size()); }
};

// Only widgets with one of the four class names below get an interface here; returning null leaves
// every other class to Qt's own interfaces.
QAccessibleInterface *tarvoInterfaces(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (className == QLatin1String("QComboBox"))
        return new NamedComboBox(w);
    if (className == QLatin1String("tarvo::EffectTabs"))
        return new AccessibleEffectTabs(w);
    if (className == QLatin1String("tarvo::LineListView"))
        return new AccessibleLineList(w);
    if (className == QLatin1String("tarvo::HelpViewer"))
        return new AccessibleHelpWindow(w);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces()
{
    // The static flag makes later calls return at once, since callers such as the EffectTabs
    // constructor call this once for each control they make.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(tarvoInterfaces);
}

void announceFocusedItem(QWidget *control, int item)
{
    // Nothing is sent while no assistive tool is listening.
    if (!control || !QAccessible::isActive())
        return;
    // Only an item the control has (a line selected in an empty list has none).
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
    // child(item) also creates and registers the item's interface, so the event names a child that
    // exists.
    if (!iface || item < 0 || item >= iface->childCount() || !iface->child(item))
        return;
    // The event is sent on the control, with the item's index as its child, which a reader
    // resolves through PaintedControl::child.
    QAccessibleEvent focus(control, QAccessible::Focus);
    focus.setChild(item);
    QAccessible::updateAccessibility(&focus);
}

} // namespace tarvo
