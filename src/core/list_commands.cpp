/*
 * Turns each list-tab command into a ListOutcome. The form state and buttons are first moved into
 * the outcome unchanged, then the input is checked. A refusal carries a warning Message and leaves
 * the list as it was. Only on success is the list changed through LineList and are the entry boxes
 * and buttons set. Each function takes the state by value and hands back the new one inside the
 * outcome.
 */
#include "core/list_commands.h"

#include "core/tool_strip_rules.h"

#include <utility>

namespace tarvo {

namespace {

Message warning(const char *text, const char *title = "Warning")
{
    // Every warning is an Ok box with the exclamation icon, titled "Warning" unless a title is
    // given.
    return {QString::fromLatin1(text), QString::fromLatin1(title), MsgIcon::Exclamation, MsgButtons::Ok};
}

// An outcome that changes nothing yet.
ListOutcome unchanged(FormState &&state, ListButtons buttons)
{
    ListOutcome out;
    out.state = std::move(state);
    out.buttons = buttons;
    return out;
}

// at(0) needs a non-empty text; each caller tests isEmpty() first, editListLine through the
// short-circuit of its ||.
bool startsWithBlank(const QString &text) { return text.at(0) == QLatin1Char(' '); }

} // namespace

ListOutcome addListLine(FormState state, ListButtons buttons, const QString &entry)
{
    ListOutcome out = unchanged(std::move(state), buttons);
    // The focus goes back to this tab's entry box even when the add is refused.
    out.focusOwnEntry = true;
    if (entry.isEmpty()) {
        out.message = warning("You must Enter a character before adding");
        return out;
    }
    if (startsWithBlank(entry)) {
        out.message = warning("No Leading Spaces Allowed");
        return out;
    }
    FormState &s = out.state;
    if (!s.list.add(entry, s.backgroundColor, listLinePoints(s.listFontSize))) {
        // The list holds at most 32,768 lines; nothing changes.
        out.message = warning("The list is full: it cannot hold more than 32768 lines.");
        return out;
    }
    // On success both entry boxes are emptied, and Clear All is enabled because the list now holds
    // text.
    out.ownEntry = QString();
    out.otherEntry = QString();
    out.buttons.clearAllEnabled = true;
    return out;
}

ListOutcome editListLine(FormState state, ListButtons buttons, const QString &entry)
{
    ListOutcome out = unchanged(std::move(state), buttons);
    FormState &s = out.state;
    // Edit finds its line by the highlight colour, not by selectedLine.
    const int found = s.list.findHighlighted(s.highlightColor);
    if (found < 0) {
        out.message = warning("You must select a text first");
        out.focusOwnEntry = true;
        return out;
    }
    // An empty entry gets the leading-space message too; focusOwnEntry stays false here.
    if (entry.isEmpty() || startsWithBlank(entry)) {
        // The focus stays where it is.
        out.message = warning("No Leading Spaces Allowed!", "Warning!");
        return out;
    }
    // Only the text changes; the box keeps the highlight, so a further Edit reaches the same line.
    // The other tab's box shows the new text, and this tab's box keeps its own.
    s.list.line(found).text = entry;
    out.focusOwnEntry = true;
    out.otherEntry = entry;
    return out;
}

ListOutcome deleteListLine(FormState state, ListButtons buttons)
{
    ListOutcome out = unchanged(std::move(state), buttons);
    FormState &s = out.state;
    out.focusOwnEntry = true;
    if (s.list.findHighlighted(s.highlightColor) < 0) {
        out.message = warning("You must select a text first");
    } else {
        // The highlighted line was found; the selected one goes.
        s.list.deleteSelected(s.backgroundColor);
        out.ownEntry = QString();
        out.otherEntry = QString();
        // deleteSelected gave the removed line's box the plain background, so Edit and Delete are
        // disabled until the next click.
        out.buttons.editEnabled = out.buttons.deleteEnabled = false;
    }
    // The test is on the first line: a damaged file's list may hold lines
    // after an empty first one.
    if (s.list.line(0).text.isEmpty())
        out.buttons.clearAllEnabled = false;
    return out;
}

Message clearAllQuestion()
{
    return {QStringLiteral("Are you sure you want to Clear all?"), QStringLiteral("Warning"), MsgIcon::None,
            MsgButtons::YesNo};
}

ListOutcome clearAllListLines(FormState state, ListButtons buttons, MsgAnswer answer)
{
    ListOutcome out = unchanged(std::move(state), buttons);
    // Any answer but Yes, including the unanswered reply No, leaves everything unchanged.
    if (answer != MsgAnswer::Yes)
        return out;
    out.state.list.clearAll(out.state.backgroundColor);
    out.ownEntry = QString();
    out.otherEntry = QString();
    out.focusOwnEntry = true;
    // Default ListButtons disable Clear All, Edit and Delete alike.
    out.buttons = ListButtons{};
    return out;
}

ListOutcome selectListLine(FormState state, ListButtons buttons, int line)
{
    ListOutcome out = unchanged(std::move(state), buttons);
    FormState &s = out.state;
    // A refused click changes nothing but selectedLine inside the state; no text or button
    // changes.
    if (s.list.select(line, s.backgroundColor, s.highlightColor, s.line0ForeColor)) {
        const QString text = s.list.line(line).text;
        out.ownEntry = text;
        out.otherEntry = text;
        // In declaration order the three flags enable Clear All, Edit and Delete.
        out.buttons = ListButtons{true, true, true};
    }
    return out;
}

} // namespace tarvo
