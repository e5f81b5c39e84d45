/*
 * Paints a LineList model's lines into a panel and turns the user's clicks, keys and scroll-bar
 * moves into signals, without changing the model itself. The model gives each line's box in twips,
 * and px() converts them to pixels. Painting and hit tests start at firstCandidate(), found by
 * bisection, and stop at the first line whose top lies below the panel, so only lines that reach
 * into the panel are visited. A line counts as selected only while its background has the
 * highlight colour. syncScrollBar copies the model's scroll state into the bar with m_syncing set,
 * so only the user's moves emit scrolled.
 */
#include "gui/widgets/line_list_view.h"

#include "core/line_list.h"
#include "gui/widgets/accessibility.h"
#include "gui/widgets/window_geometry.h"

#include <QKeyEvent>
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
    // Scroll positions count from 1; the range stays 1..1 until syncScrollBar reads the model's
    // maximum.
    m_scroll->setMinimum(1);
    m_scroll->setMaximum(1);
    m_scroll->setPageStep(1);
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        // Changes made by syncScrollBar are not reported back as scrolled.
        if (!m_syncing)
            emit scrolled(value);
    });
    m_font.setPointSize(10);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Lines"));
    installAccessibleInterfaces();
}

void LineListView::setHighlightColor(quint32 color)
{
    m_highlightColor = color;
    update();
}

// Lines are indexed 0 to lastLine(), so the count is one more than the last index.
int LineListView::lineCount() const { return m_list->isEmpty() ? 0 : m_list->lastLine() + 1; }

bool LineListView::isLineMarked(int i) const
{
    // A selectedLine whose background no longer has the highlight colour, or that lies out of
    // range, is not treated as marked.
    return i >= 0 && i < lineCount() && m_list->line(i).background == m_highlightColor;
}

int LineListView::lineForKey(int key) const
{
    const int count = lineCount();
    if (count == 0)
        return -1;
    // When selectedLine is not marked, the model's findHighlighted search supplies the marked
    // line; the range check below treats a negative result as none.
    const int marked = isLineMarked(m_list->selectedLine) ? m_list->selectedLine
                                                          : m_list->findHighlighted(m_highlightColor);
    // With no marked line, moves start from the top line, clamped into the list; for example,
    // topLine 12 in a 10-line list gives 9.
    const int from = marked >= 0 && marked < count ? marked : qBound(0, m_list->topLine, count - 1);
    switch (key) {
    case Qt::Key_Up: return marked >= 0 ? qMax(0, from - 1) : from;
    case Qt::Key_Down: return marked >= 0 ? qMin(count - 1, from + 1) : from;
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return count - 1;
    default: return -1;
    }
}

int LineListView::scrollPositionShowing(int i) const
{
    if (!m_list->scrollVisible || i < 0 || i > m_list->lastLine())
        return 0;
    const int first = qMax(0, m_list->topLine);
    // Lines wholly inside the panel when the list is scrolled to a line.
    const int whole = (kListPanelHeight - kListLineHeight) / (kListLineHeight - kListLineOverlap) + 1;
    int position = 0;
    if (i < first)
        position = i + 1;
    else if (i > first + whole - 1)
        position = i + 1 - (whole - 1);
    // 0 means no scrolling is needed; any other position is clamped to 1..scrollMax, with at least
    // 1 as the top.
    return position == 0 ? 0 : qBound(1, position, qMax(1, m_list->scrollMax));
}

void LineListView::keyPressEvent(QKeyEvent *event)
{
    // Only unmodified or keypad keys are handled here; any other combination goes to the base
    // class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Delete) {
            emit deletePressed();
            return;
        }
        const int line = lineForKey(event->key());
        if (line >= 0) {
            emit lineKeyed(line);
            return;
        }
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_Home
            || event->key() == Qt::Key_End)
            return; // an empty list: nothing to move to
    }
    QWidget::keyPressEvent(event);
}

void LineListView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // announceFocusedItem is called only when a line is actually marked.
    if (isLineMarked(m_list->selectedLine))
        announceFocusedItem(this, m_list->selectedLine);
    // The repaint draws or removes the dotted focus ring.
    update();
}

void LineListView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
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
    // A maximum of at least 1 keeps the range valid against the minimum of 1.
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
    // A topLine outside the list makes the search run over the whole list.
    const int from = m_list->topLine > 0 && m_list->topLine <= m_list->lastLine() ? m_list->topLine : 0;
    // partition_point needs the lines that end at or above the panel's top to come first; that
    // holds only from topLine on.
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
    // A line wholly outside the panel gives an empty rectangle; a line that only partly reaches in
    // keeps its full, unclipped rectangle.
    return r.intersected(rect()).isEmpty() ? QRect() : r;
}

int LineListView::lineAt(const QPoint &point) const
{
    // Later lines lie over earlier ones where they overlap.
    int found = -1;
    const int last = m_list->lastLine();
    // The loop does not stop at the first hit, so the last line containing the point wins, which
    // is the one drawn on top.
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
    // The panel's height in twips (15 per pixel) lets the loop compare model tops directly.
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
        // The font is carried from line to line and changes only for a positive fontSize, so a
        // line with 0 keeps the previous line's size.
        if (f.pointSize() != l.fontSize && l.fontSize > 0)
            f.setPointSize(l.fontSize);
        p.setFont(f);
        p.setPen(colorFromRgb(m_textColor));
        p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, l.text);
    }
    if (hasFocus()) {
        // The marked line is the one last selected (a look-up that does not
        // grow with the list).
        const int marked = m_list->selectedLine;
        // If there is no marked line, or it lies outside the panel, the ring goes around the whole
        // panel.
        QRect ring = isLineMarked(marked) ? lineRect(marked) : QRect();
        if (ring.isEmpty())
            ring = rect();
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // Shrinking the rectangle by one pixel keeps the ring's right and bottom edges inside the
        // widget.
        p.drawRect(ring.intersected(rect()).adjusted(0, 0, -1, -1));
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
