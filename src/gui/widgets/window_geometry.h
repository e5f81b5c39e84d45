// Positions and sizes of the windows are designed in twips, 15 to the pixel
// at 96 dots per inch; every window converts them here, with one rounding rule
// (to the nearest pixel), and centres itself on the screen here. A caption too
// wide for its room is given a smaller size here too.
#pragma once

#include <QFont>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QtGlobal>

class QString;
class QWidget;

namespace tarvo {

inline int px(int twips) { return qRound(twips / 15.0); }

inline QRect twips(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// Where the top left corner of a window's frame goes so that the whole frame
// (the window plus its title bar and borders) sits in the middle of `area`.
QPoint centredFramePosition(QSize clientSize, QMargins frame, QRect area);

// Moves a top-level window to the middle of the primary screen, frame
// included; when the window manager has not framed the window yet, centres it
// again once the frame is known.
void centreOnScreen(QWidget *window);

// `font` at its own size when `text` fits in `room` pixels at it; otherwise at
// the largest size a quarter point at a time below it where the text fits,
// down to `smallest`. Few sizes are tried (each size tried loads the font once
// more at that size).
QFont fittedFont(QFont font, const QString &text, int room, qreal smallest = 6);

} // namespace tarvo
