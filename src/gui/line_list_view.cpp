#include "gui/line_list_view.h"

#include "core/line_list.h"
#include "gui/window_geometry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace tarvo {

LineListView::LineListView(const LineList *list, QWidget *parent)
    : QWidget(parent), m_list(list), m_scroll(new QScrollBar(Qt::Vertical, this))
{
    m_scroll->setObjectName(QStringLiteral("VScroll1"));
    m_scroll->setGeometry(px(5340), 0, px(180), px(996));
    m_scroll->setTracking(false); // the position is reported on release, not while dragging
    m_scroll->setMinimum(1);
    m_scroll->setMaximum(1);
    m_scroll->setPageStep(1);
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_syncing)
            emit scrolled(value);
    });
    m_font.setPointSize(10);
}

void LineListView::setLineAppearance(const QString &family, bool bold, bool italic, quint32 textColor)
{
    m_font.setFamily(family);
    m_font.setBold(bold);
    m_font.setItalic(italic);
    m_textColor = textColor;
    update();
}

void LineListView::setPanelColor(quint32 color)
{
    m_panelColor = color;
    update();
}

void LineListView::syncScrollBar()
{
    m_syncing = true;
    m_scroll->setMaximum(std::max(1, m_list->scrollMax));
    // A list that starts over (scroll value 0) puts the bar at its first position.
    m_scroll->setValue(std::max(m_scroll->minimum(), m_list->scrollValue));
    m_scroll->setVisible(m_list->scrollVisible);
    m_syncing = false;
    update();
}

int LineListView::firstCandidate() const
{
    // Tops grow with the index, so the first line reaching below the panel's
    // top edge is found by bisection.
    // Lines before topLine were hidden by scrolling and keep their old tops;
    // from topLine on the tops grow with the index.
    const auto &lines = m_list->lines();
    const int from = m_list->topLine > 0 && m_list->topLine <= m_list->lastLine() ? m_list->topLine : 0;
    auto it = std::partition_point(lines.begin() + from, lines.end(),
                                   [](const ListLine &l) { return l.top + l.height <= 0; });
    return int(it - lines.begin());
}

QRect LineListView::lineRect(int i) const
{
    if (i < 0 || i > m_list->lastLine())
        return QRect();
    const ListLine &l = m_list->line(i);
    if (!l.visible)
        return QRect();
    QRect r(px(l.left), px(l.top), px(l.width), px(l.height));
    return r.intersected(rect()).isEmpty() ? QRect() : r;
}

int LineListView::lineAt(const QPoint &point) const
{
    // Later lines lie over earlier ones where they overlap.
    int found = -1;
    const int last = m_list->lastLine();
    for (int i = firstCandidate(); i <= last; ++i) {
        const ListLine &l = m_list->line(i);
        if (px(l.top) >= height())
            break;
        if (l.visible && QRect(px(l.left), px(l.top), px(l.width), px(l.height)).contains(point))
            found = i;
    }
    return found;
}

void LineListView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), colorFromRgb(m_panelColor));
    const int last = m_list->lastLine();
    const int panelTwips = height() * 15;
    QFont f = m_font;
    p.setPen(colorFromRgb(m_textColor));
    for (int i = firstCandidate(); i <= last; ++i) {
        const ListLine &l = m_list->line(i);
        if (l.top >= panelTwips)
            break;
        if (!l.visible)
            continue;
        const QRect r(px(l.left), px(l.top), px(l.width), px(l.height));
        p.fillRect(r, colorFromRgb(l.background));
        if (f.pointSize() != l.fontSize && l.fontSize > 0)
            f.setPointSize(l.fontSize);
        p.setFont(f);
        p.setPen(colorFromRgb(m_textColor));
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, l.text);
    }
}

void LineListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int i = lineAt(event->position().toPoint());
    if (i >= 0)
        emit lineClicked(i);
}

} // namespace tarvo
