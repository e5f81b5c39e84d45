// The line list of the two list effects (Curtain and Marquee): texts, selection,
// highlight and the stacked geometry of the line boxes, in twips. The window only
// paints it, so a list of 32,768 lines costs what its text costs.
#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

namespace tarvo {

// Geometry of the list panel and its lines, in twips.
constexpr int kListPanelWidth = 5565;
constexpr int kListPanelHeight = 1035;
constexpr int kListLineHeight = 222;
constexpr int kListFirstLineHeight = 285; // Text1(0) until it first receives a text
constexpr int kListLineOverlap = 15;
constexpr int kListNarrowWidth = 5340;    // a line appended while the list overflows
constexpr int kListMaxLines = 32768;      // lastLine is a 16-bit number

// Colours of the selection highlight (0x00BBGGRR).
constexpr quint32 kYellow = 0x00FFFF;  // the usual highlight
constexpr quint32 kCyan = 0xFFFF00;    // highlight when the background is yellow and the text too
constexpr quint32 kMagenta = 0xFF00FF; // highlight when only the background is yellow

struct ListLine {
    QString text;
    quint32 background = 0xFFFFFF;
    int left = 0;
    int top = 0;
    int width = kListPanelWidth;
    int height = kListFirstLineHeight;
    int fontSize = 10;    // points; each line keeps the size it was last given
    bool visible = true;
};
} // namespace tarvo
Q_DECLARE_TYPEINFO(tarvo::ListLine, Q_RELOCATABLE_TYPE);
namespace tarvo {

class LineList {
public:
    LineList();

    // Lines Text1(0) .. Text1(lastLine); never empty (Text1(0) always exists).
    const QVector<ListLine> &lines() const { return m_lines; }
    ListLine &line(int i) { return m_lines[i]; }
    const ListLine &line(int i) const { return m_lines[i]; }

    int lastLine() const { return int(m_lines.size()) - 1; }
    int selectedLine = 0;
    int topLine = 0;
    int listHeight = kListFirstLineHeight;
    bool scrollVisible = false;
    int scrollMax = 1;
    int scrollValue = 0;

    bool isEmpty() const { return m_lines.size() == 1 && m_lines[0].text.isEmpty(); }
    bool isFull() const { return m_lines.size() >= kListMaxLines; }

    // AddMultytextinfo: fills Text1(0) when the list is empty, else appends a line
    // with the given background and font size. Returns false (changing nothing)
    // when the list is full.
    bool add(const QString &text, quint32 backgroundColor, int fontSize);

    // DeleteMultytextinfo: removes line selectedLine, moving the later texts up.
    void deleteSelected(quint32 backgroundColor);

    // textSelected(indexarray): true when one of lines 0..indexarray has the highlight.
    bool textSelected(int indexarray, quint32 highlightColor) const;

    // First line whose background is the highlight, or -1 (the scan of Edit and Delete).
    int findHighlighted(quint32 highlightColor) const;

    // Select (click on line i). May change highlightColor. Returns false when the
    // line was empty (only selectedLine changed).
    bool select(int i, quint32 backgroundColor, quint32 &highlightColor, quint32 line0ForeColor);

    // Clear All after the user said Yes.
    void clearAll(quint32 backgroundColor);

    // Scroll to position p (shows line p-1 at the top).
    void scroll(int p);

    // Relayout after the list font size changed.
    void relayout(int fontSize);

    // Empties the list the way Open and New do (line by line from the last);
    // the emptied list shows from its top, as after Clear All.
    void emptyAll();

    // Appends line i > 0 as Open does when it reads the list from a file.
    void appendLoaded(const QString &text, quint32 backgroundColor, int fontSize);

    // Gives every line this background (a colour change clears the highlight).
    void setAllBackgrounds(quint32 color);

    // Appends line i > 0 as Open does, with the last line index the file gives
    // (the scroll bar's maximum is set from it while the list overflows).
    // Returns false, changing nothing, when the list is full.
    bool appendLoaded(const QString &text, quint32 backgroundColor, int fontSize,
                      int finalLastLine);
    bool appendLoaded(QString &&text, quint32 backgroundColor, int fontSize, int finalLastLine);

    // Gives every line this width.
    void setAllWidths(int width);

    // Reserves room for this many lines (a fill of known size).
    void reserve(int lines);

private:
    void showFromTop(); // line 0 in its place, the scroll state at its start
    void appendLine(QString text, quint32 backgroundColor, int fontSize);

    QVector<ListLine> m_lines;
};

} // namespace tarvo
