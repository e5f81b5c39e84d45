#include "gui/widgets/effect_tabs.h"

#include "gui/widgets/accessibility.h"
#include "gui/widgets/field_check.h"
#include "gui/widgets/window_geometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tarvo {

EffectTabs::EffectTabs(QWidget *parent) : QWidget(parent)
{
    // Focus is taken explicitly after a click (see mousePressEvent), not by Qt
    // before the click is delivered.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Effects"));
    installAccessibleInterfaces();
}

bool EffectTabs::selectByUser(int index)
{
    // A box outside the pages (a font box) is left before the tab changes,
    // since the change writes the new tab's remembered values into those
    // boxes; a refused value keeps the tab. The boxes on the pages are
    // checked when the focus arrives, the new tab selected.
    QWidget *focus = window()->focusWidget();
    if (focus && !isAncestorOf(focus) && !FieldCheck::leaveField(focus))
        return false;
    setCurrentIndex(index);
    setFocus(Qt::MouseFocusReason);
    return true;
}

int EffectTabs::stepFromCurrent(int step) const
{
    if (count() == 0)
        return -1;
    return ((m_current + step) % count() + count()) % count();
}

void EffectTabs::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    announceFocusedItem(this, m_current);
    update();
}

void EffectTabs::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

QWidget *EffectTabs::addTab(const QString &caption)
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("page") + caption);
    page->setGeometry(0, pageTop(), width(), height() - pageTop());
    m_captions.append(caption);
    m_pages.append(page);
    if (m_current < 0)
        m_current = 0;
    page->setVisible(m_pages.size() - 1 == m_current);
    update();
    return page;
}

void EffectTabs::resizeEvent(QResizeEvent *)
{
    for (QWidget *page : m_pages)
        page->setGeometry(0, pageTop(), width(), height() - pageTop());
}

QRect EffectTabs::tabRect(int index) const
{
    if (index < 0 || index >= count())
        return QRect();
    const int row = index / kTabsPerRow;
    const int col = index % kTabsPerRow;
    const int w = width() / kTabsPerRow;
    const int x = col * w;
    const int right = col == kTabsPerRow - 1 ? width() : x + w;
    return QRect(x, row * kRowHeight, right - x, kRowHeight);
}

void EffectTabs::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == m_current)
        return;
    const int old = m_current;
    m_current = index;
    m_pages[index]->show();
    if (old >= 0 && old != m_current)
        m_pages[old]->hide();
    update();
    if (hasFocus())
        announceFocusedItem(this, index);
    emit currentChanged(index);
}

void EffectTabs::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    for (int i = 0; i < count(); ++i) {
        if (tabRect(i).contains(p)) {
            selectByUser(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void EffectTabs::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        setCurrentIndex(stepFromCurrent(event->key() == Qt::Key_Left ? -1 : 1));
        return;
    }
    QWidget::keyPressEvent(event);
}

void EffectTabs::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor face(0xC0, 0xC0, 0xC0), light(Qt::white), shadow(0x80, 0x80, 0x80);
    p.fillRect(rect(), face);
    // Page frame.
    const QRect page(0, pageTop() - 1, width() - 1, height() - pageTop());
    p.setPen(light);
    p.drawLine(page.topLeft(), page.bottomLeft());
    p.drawLine(page.topLeft(), page.topRight());
    p.setPen(Qt::black);
    p.drawLine(page.bottomLeft(), page.bottomRight());
    p.drawLine(page.topRight(), page.bottomRight());
    p.setPen(shadow);
    p.drawLine(page.bottomLeft() + QPoint(1, -1), page.bottomRight() + QPoint(-1, -1));
    p.drawLine(page.topRight() + QPoint(-1, 1), page.bottomRight() + QPoint(-1, -1));

    for (int i = 0; i < count(); ++i) {
        QRect r = tabRect(i).adjusted(1, 1, -1, 0);
        const bool current = i == m_current;
        if (current)
            r.adjust(-1, -1, 1, 1);
        p.fillRect(r, face);
        p.setPen(light);
        p.drawLine(r.bottomLeft(), r.topLeft() + QPoint(0, 2));
        p.drawLine(r.topLeft() + QPoint(2, 0), r.topRight() - QPoint(2, 0));
        p.setPen(Qt::black);
        p.drawLine(r.topRight() + QPoint(0, 2), r.bottomRight());
        p.setPen(shadow);
        p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, 0));
        QFont f = font();
        f.setBold(current);
        // A caption a little too wide for its tab (the selected one is bold) is
        // drawn a little smaller, so it stays whole inside the tab's edges.
        p.setFont(fittedFont(f, m_captions[i], r.width() - 6));
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, m_captions[i]);
        if (current && hasFocus()) {
            QRect fr = p.fontMetrics().boundingRect(r, Qt::AlignCenter, m_captions[i]).adjusted(-2, 0, 2, 0);
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.drawRect(fr);
        }
    }
}

} // namespace tarvo
