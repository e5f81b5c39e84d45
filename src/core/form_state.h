// The main window's form-level state: the values the window keeps beside its
// controls (style states, remembered colours and sizes, the list's appearance
// and the line list itself). The settings record contains them unchanged, so
// the window takes them into a snapshot and shows them from a record in one step.
#pragma once

#include "core/line_list.h"

#include <QString>
#include <QtGlobal>

namespace tarvo {

struct FormState {
    // Bold and Italic: 0 at start-up, then 1 (on) and 2 (off) in turn.
    qint16 boldState = 0;
    qint16 italicState = 0;
    // The colours last chosen with the Text Color and Background Color tools,
    // and the background that marks the selected list line.
    quint32 textColor = 0;
    quint32 backgroundColor = 0xFFFFFF;
    quint32 highlightColor = kYellow;
    // The size last picked from the size box on a single-text tab and on a list tab.
    QString textFontSize = QStringLiteral("20");
    QString listFontSize = QStringLiteral("10");

    // Appearance of the list lines (Text1): font name, colours.
    QString listFontName = QStringLiteral("Times New Roman");
    quint32 line0ForeColor = 0x404040;     // foreground of Text1(0): the tag's text colour
    quint32 multitextBackColor = 0xFFFFFF; // background of picMultitext: the tag's background

    // The line list of the two list effects.
    LineList list;
};

} // namespace tarvo
