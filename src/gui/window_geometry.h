// Positions and sizes of the windows are designed in twips, 15 to the pixel
// at 96 dots per inch; every window converts them here, with one rounding rule
// (to the nearest pixel), and centres itself on the screen here.
#pragma once

#include <QRect>
#include <QtGlobal>

class QWidget;

namespace tarvo {

inline int px(int twips) { return qRound(twips / 15.0); }

inline QRect twips(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// Moves a top-level window to the middle of the primary screen.
void centreOnScreen(QWidget *window);

} // namespace tarvo
