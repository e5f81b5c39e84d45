// picMultitext: the painted list panel of the list effects. It draws the lines
// of a LineList model where the model puts them (twips, 15 to the pixel) and
// carries the vertical scroll bar VScroll1. Only the lines inside the panel are
// painted, so the cost of a paint does not grow with the length of the list.
//
// The panel takes the focus (Tab, or a click on it): Up and Down, Home and End
// ask for the line above, below, first or last to be selected, and Delete for
// the selected line to be deleted; the main window does both as its buttons
// and a click on a line do. A dotted ring marks the selected line (or, with
// none, the panel) while the panel has the focus.
#pragma once

#include "gui/widgets/color_convert.h"

#include <QFont>
#include <QWidget>

class QScrollBar;

namespace tarvo {

class LineList;

class LineListView : public QWidget {
    Q_OBJECT
public:
    LineListView(const LineList *list, QWidget *parent = nullptr);

    // Appearance of every line (the list appearance of the text tools).
    void setLineAppearance(const QString &family, bool bold, bool italic, quint32 textColor);
    void setPanelColor(quint32 color);
    // The colour that marks the selected line (the list's highlight colour).
    void setHighlightColor(quint32 color);

    const LineList *list() const { return m_list; }
    // The number of lines with a text (0 for the empty list).
    int lineCount() const;
    // True when line i is the marked (selected) line.
    bool isLineMarked(int i) const;
    // The line a key press moves the selection to: Up, Down, Home or End from
    // the marked line (from the first line shown when none is marked); -1 for
    // another key or an empty list.
    int lineForKey(int key) const;
    // The scroll position that brings line i wholly into the panel, or 0 when
    // it is shown whole already (or the list does not scroll).
    int scrollPositionShowing(int i) const;

    // Reads visibility, maximum and position of the scroll bar from the model.
    void syncScrollBar();
    QScrollBar *scrollBar() const { return m_scroll; }

    // Where line i is drawn, in pixels of the panel (empty when hidden or outside).
    QRect lineRect(int i) const;
    // The line drawn at a point of the panel, or -1.
    int lineAt(const QPoint &point) const;

signals:
    void lineClicked(int line);
    void scrolled(int position); // the user moved the scroll bar to position
    void lineKeyed(int line);    // Up, Down, Home or End chose this line
    void deletePressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int firstCandidate() const; // first line whose box may reach into the panel

    const LineList *m_list;
    QScrollBar *m_scroll;
    QFont m_font;
    quint32 m_textColor = 0x404040;
    quint32 m_panelColor = 0xFFFFFF;
    quint32 m_highlightColor = 0x00FFFF;
    bool m_syncing = false;
};

} // namespace tarvo
