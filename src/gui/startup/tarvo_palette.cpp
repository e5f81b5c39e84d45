/*
 * Builds one fixed light palette from a grey face colour and installs it for the whole
 * application. The constructor fills the basic roles; the calls after it set the remaining ones.
 */
#include "gui/startup/tarvo_palette.h"

#include "gui/widgets/color_convert.h"

#include <QApplication>

namespace tarvo {

QPalette tarvoPalette()
{
    const QColor face = colorFromRgb(0xC0C0C0);
    const QColor black(Qt::black), white(Qt::white);
    // The arguments follow Qt's order: window text, button, light, dark, mid, text, bright text,
    // base, window. The shades of the face give the bevel colours.
    QPalette p(black, face, face.lighter(125), face.darker(150), face.darker(120), black, white, white, face);
    p.setColor(QPalette::Midlight, face.lighter(110));
    p.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::AlternateBase, QColor(0xF0, 0xF0, 0xF0));
    p.setColor(QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    p.setColor(QPalette::HighlightedText, white);
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, black);
    p.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Link, QColor(0x00, 0x00, 0xC0));
    p.setColor(QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
    const QColor greyed(0x80, 0x80, 0x80);
    // Only the Disabled group's three text roles turn grey; every other role keeps its colour when
    // a control is disabled.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, greyed);
    return p;
}

void useTarvoPalette() { QApplication::setPalette(tarvoPalette()); }

} // namespace tarvo
