#include "core/line_list.h"

namespace tarvo {

namespace {
constexpr int kNarrowWhenOver = kListPanelHeight; // the list overflows above this height
} // namespace

LineList::LineList() { m_lines.append(ListLine{}); }

void LineList::appendLine(QString text, quint32 backgroundColor, int fontSize)
{
    const int left = m_lines.constLast().left;
    const int top = m_lines.constLast().top + m_lines.constLast().height - kListLineOverlap;
    ListLine &l = m_lines.emplaceBack();
    l.left = left;
    l.top = top;
    l.background = backgroundColor;
    l.visible = true;
    l.height = kListLineHeight;
    l.fontSize = fontSize;
    l.text = std::move(text);
    // listHeight sums full heights and ignores the overlap: 285 + 4 × 222 = 1173 passes 1035, so
    // the fifth line is the first one narrowed.
    listHeight += kListLineHeight;
    if (listHeight > kNarrowWhenOver) {
        // Only the new box narrows; boxes added earlier keep their width.
        m_lines.last().width = kListNarrowWidth;
        scrollVisible = true;
    }
}

bool LineList::add(const QString &text, quint32 backgroundColor, int fontSize)
{
    if (m_lines[0].text.isEmpty()) {
        ListLine &first = m_lines[0];
        first.height = kListLineHeight;
        first.fontSize = fontSize;
        first.text = text;
        return true;
    }
    if (isFull())
        return false;
    appendLine(text, backgroundColor, fontSize);
    // scrollMax is the line count, so scroll(scrollMax) shows the last line at the top.
    if (listHeight > kNarrowWhenOver)
        scrollMax = lastLine() + 1;
    return true;
}

void LineList::deleteSelected(quint32 backgroundColor)
{
    // sel may be out of range, since select records any clicked index, even one it refuses.
    const int sel = selectedLine;
    const int last = lastLine();
    if (sel >= 0 && sel <= last) {
        m_lines[sel].text.clear();
        m_lines[sel].background = backgroundColor;
    }
    // Move the later texts up (only the texts move; each box keeps its colours).
    for (int j = qMax(sel, 0); j < last; ++j)
        m_lines[j].text = std::move(m_lines[j + 1].text);
    if (last > 0) {
        m_lines.removeLast();
        scrollMax = lastLine() + 1;
        listHeight -= m_lines.constLast().height;
    }
    if (listHeight <= kNarrowWhenOver) {
        // The scroll bar goes away: a list that was scrolled shows from its
        // first line again, so no line is left out of view with no bar to reach it.
        if (topLine > 0 && !m_lines.isEmpty()) {
            // scroll(1) makes every box visible and restacks them from top 0; showFromTop then
            // resets the scroll values.
            scroll(1);
            showFromTop();
        }
        scrollVisible = false;
        setAllWidths(kListPanelWidth);
    }
}

bool LineList::textSelected(int indexarray, quint32 highlightColor) const
{
    // The index is clamped to the last line; a negative index scans nothing and gives false.
    const int n = qMin(indexarray, lastLine());
    bool result = false;
    for (int i = 0; i <= n; ++i)
        if (m_lines[i].background == highlightColor)
            result = true;
    return result;
}

int LineList::findHighlighted(quint32 highlightColor) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].background == highlightColor)
            return i;
    return -1;
}

bool LineList::select(int i, quint32 backgroundColor, quint32 &highlightColor,
                      quint32 line0ForeColor)
{
    // selectedLine is set before the checks, so a refused click still moves it, and deleteSelected
    // then works from that index.
    selectedLine = i;
    if (i < 0 || i > lastLine() || m_lines[i].text.isEmpty())
        return false;
    if (backgroundColor == highlightColor)
        highlightColor = line0ForeColor == kYellow ? kCyan : kMagenta;
    for (ListLine &l : m_lines)
        if (l.background == highlightColor)
            l.background = backgroundColor;
    m_lines[i].background = highlightColor;
    return true;
}

void LineList::clearAll(quint32 backgroundColor)
{
    m_lines.resize(1);
    m_lines[0].text.clear();
    m_lines[0].background = backgroundColor;
    showFromTop();
    listHeight = kListFirstLineHeight;
}

void LineList::showFromTop()
{
    // Line 0, hidden while the list was scrolled, is back in its place, wide
    // as the panel, and the scroll state starts over, so the next line added
    // or read goes where the user sees it.
    ListLine &first = m_lines[0];
    first.visible = true;
    first.top = 0;
    first.width = kListPanelWidth;
    topLine = 0;
    scrollValue = 0;
    scrollMax = 1;
    scrollVisible = false;
}

void LineList::scroll(int p)
{
    scrollValue = p;
    topLine = p - 1;
    const int last = lastLine();
    for (int i = 0; i < topLine && i <= last; ++i)
        m_lines[i].visible = false;
    if (topLine >= 0 && topLine <= last)
        m_lines[topLine].top = 0;
    for (int i = qMax(topLine, 0); i <= last; ++i) {
        m_lines[i].visible = true;
        if (i < last)
            m_lines[i + 1].top = m_lines[i].top + m_lines[i].height - kListLineOverlap;
    }
}

void LineList::relayout(int fontSize)
{
    m_lines[0].fontSize = fontSize;
    m_lines[0].height = kListLineHeight;
    const int last = lastLine();
    for (int i = 1; i <= last; ++i) {
        ListLine &l = m_lines[i];
        const ListLine &prev = m_lines[i - 1];
        l.fontSize = fontSize;
        l.height = kListLineHeight;
        l.left = prev.left;
        l.top = prev.top + prev.height - kListLineOverlap;
    }
    listHeight = kListFirstLineHeight + kListLineHeight * last;
    if (listHeight > kNarrowWhenOver) {
        scrollVisible = true;
        scrollMax = last + 1;
    } else {
        scrollVisible = false;
        setAllWidths(kListPanelWidth);
    }
}

void LineList::emptyAll()
{
    for (int i = lastLine(); i >= 0; --i) {
        if (i == 0) {
            m_lines[0].text.clear();
        } else {
            m_lines.removeLast();
            listHeight -= m_lines.constLast().height;
            if (listHeight <= kNarrowWhenOver)
                scrollVisible = false;
        }
    }
    // The scroll state goes with the lines, as in Clear All.
    showFromTop();
}

void LineList::appendLoaded(const QString &text, quint32 backgroundColor, int fontSize)
{
    // The new line's own index serves as the final last line, so scrollMax comes out as it does in
    // add.
    appendLoaded(text, backgroundColor, fontSize, lastLine() + 1);
}

bool LineList::appendLoaded(const QString &text, quint32 backgroundColor, int fontSize,
                            int finalLastLine)
{
    return appendLoaded(QString(text), backgroundColor, fontSize, finalLastLine);
}

bool LineList::appendLoaded(QString &&text, quint32 backgroundColor, int fontSize, int finalLastLine)
{
    if (isFull())
        return false;
    appendLine(std::move(text), backgroundColor, fontSize);
    if (listHeight > kNarrowWhenOver)
        scrollMax = finalLastLine + 1;
    return true;
}

void LineList::setAllBackgrounds(quint32 color)
{
    for (ListLine &l : m_lines)
        l.background = color;
}

void LineList::setAllWidths(int width)
{
    for (ListLine &l : m_lines)
        l.width = width;
}

// The count is kept between 1 and the 32,768-line maximum.
void LineList::reserve(int lines) { m_lines.reserve(qBound(1, lines, kListMaxLines)); }

} // namespace tarvo
