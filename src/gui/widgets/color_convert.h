// Colours are held as numbers 0x00BBGGRR (red in the lowest byte), as the
// settings record and the project file keep them; these turn them into Qt's
// colours and back.
#pragma once

#include <QColor>

class QWidget;

namespace tarvo {

inline QColor colorFromRgb(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

inline quint32 rgbFromColor(const QColor &c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// Gives `w` the text colour `fore` and the background colour `back`, for its
// text and its box alike (its palette's Text, WindowText, Base and Window).
void setBoxColors(QWidget *w, quint32 fore, quint32 back);

} // namespace tarvo
