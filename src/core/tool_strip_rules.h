// The rules of the main window's tool strip: the Bold and Italic buttons, the
// Text Color and Background Color tools, and a size picked from the size box.
// Each takes the form-level state and returns the new one; the window then
// shows it (fonts, palettes, bevels, the list view).
#pragma once

#include "core/form_state.h"

#include <QString>

namespace tarvo {

// Bold and Italic: each click adds one to the state, and 3 wraps to 1, so the
// states run 0 (start-up), 1, 2, 1, 2, ...
qint16 nextStyleState(qint16 state);
// The style is on only in state 1.
bool styleOn(qint16 state);

enum class FontStyle { Bold, Italic };
// A click on the Bold or Italic button.
FormState toggleStyle(FormState state, FontStyle style);

// The highlight after the user chose a colour with either colour tool: it
// becomes yellow when the chosen colour differs from the highlight and the
// first line's text colour is not yellow; otherwise it stays.
quint32 highlightAfterColorChoice(quint32 chosen, quint32 highlight, quint32 line0ForeColor);

// The Text Color tool chose `chosen`: it is the text colour and the list lines'
// text colour from now on.
FormState chooseTextColor(FormState state, quint32 chosen);
// The Background Color tool chose `chosen`: it is the background of the sample
// and of the list panel, and every list line takes it (the selection's
// highlight is gone).
FormState chooseBackgroundColor(FormState state, quint32 chosen);

// The point size the list lines take for a list font size text: the size it
// gives, or the lines' start size (10) when it gives none.
int listLinePoints(const QString &listFontSize);

// A size picked from the size box changes one remembered size: on a list tab
// the list's (and the lines are laid out again in it), on a single-text tab
// the sample text's.
struct SizeChoice {
    FormState state;
    bool listRelaidOut = false; // true on a list tab
};
SizeChoice chooseFontSize(FormState state, const QString &tabCaption, const QString &size);

} // namespace tarvo
