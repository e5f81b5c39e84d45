/*
 * Pure tool-strip rules: each takes the FormState by value, changes the copy and returns it, so
 * the window decides when to show the result. Bold and Italic step a per-style counter. The two
 * colour tools also work out the highlight again from the chosen colour. A picked size goes either
 * to the list, which is laid out again, or to the sample text, depending on the tab caption.
 */
#include "core/tool_strip_rules.h"

#include "core/effect_catalogue.h"
#include "core/tab_selection.h"

#include <utility>

namespace tarvo {

qint16 nextStyleState(qint16 state)
{
    state = qint16(state + 1);
    if (state == 3)
        state = 1;
    return state;
}

bool styleOn(qint16 state) { return state == 1; }

FormState toggleStyle(FormState state, FontStyle style)
{
    // The reference points into the local copy, so only the returned state carries the new
    // counter.
    qint16 &s = style == FontStyle::Bold ? state.boldState : state.italicState;
    s = nextStyleState(s);
    return state;
}

quint32 highlightAfterColorChoice(quint32 chosen, quint32 highlight, quint32 line0ForeColor)
{
    if (chosen != highlight && line0ForeColor != kYellow)
        return kYellow;
    return highlight;
}

FormState chooseTextColor(FormState state, quint32 chosen)
{
    state.textColor = chosen;
    // The highlight is worked out before line0ForeColor is overwritten, so it compares against the
    // first line's previous colour.
    state.highlightColor = highlightAfterColorChoice(chosen, state.highlightColor, state.line0ForeColor);
    state.line0ForeColor = chosen;
    return state;
}

FormState chooseBackgroundColor(FormState state, quint32 chosen)
{
    state.backgroundColor = chosen;
    // Unlike the text tool, this leaves line0ForeColor as it was.
    state.highlightColor = highlightAfterColorChoice(chosen, state.highlightColor, state.line0ForeColor);
    state.multitextBackColor = chosen;
    state.list.setAllBackgrounds(chosen);
    return state;
}

int listLinePoints(const QString &listFontSize)
{
    int points = 0;
    // If fontPointSize fails or gives zero or less, the result is 10.
    return fontPointSize(listFontSize, points) && points > 0 ? points : 10;
}

SizeChoice chooseFontSize(FormState state, const QString &tabCaption, const QString &size)
{
    SizeChoice choice;
    choice.listRelaidOut = isListCaption(tabCaption);
    if (choice.listRelaidOut) {
        state.listFontSize = size;
        // The layout reads the size text only after it has been stored in the state.
        state.list.relayout(listLinePoints(state.listFontSize));
    } else {
        state.textFontSize = size;
    }
    choice.state = std::move(state);
    return choice;
}

} // namespace tarvo
