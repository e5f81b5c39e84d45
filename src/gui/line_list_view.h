// picMultitext: the painted list panel of the list effects. It draws the lines
// of a LineList model where the model puts them (twips, 15 to the pixel) and
// carries the vertical scroll bar VScroll1. Only the lines inside the panel are
// painted, so the cost of a paint does not grow with the length of the list.
#pragma once

#include "gui/color_convert.h"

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

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int firstCandidate() const; // first line whose box may reach into the panel

    const LineList *m_list;
    QScrollBar *m_scroll;
    QFont m_font;
    quint32 m_textColor = 0x404040;
    quint32 m_panelColor = 0xFFFFFF;
    bool m_syncing = false;
};

} // namespace tarvo
