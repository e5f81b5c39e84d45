/*
 * Applies foreground and background colour numbers in the 0x00BBGGRR form to a widget's palette.
 */
#include "gui/widgets/color_convert.h"

#include <QPalette>
#include <QWidget>

namespace tarvo {

void setBoxColors(QWidget *w, quint32 fore, quint32 back)
{
    // This copies the current palette, so roles other than these four keep their colours.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, colorFromRgb(fore));
    pal.setColor(QPalette::WindowText, colorFromRgb(fore));
    pal.setColor(QPalette::Base, colorFromRgb(back));
    pal.setColor(QPalette::Window, colorFromRgb(back));
    w->setPalette(pal);
}

} // namespace tarvo
