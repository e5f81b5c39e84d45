// The commands of the list tabs (Curtain and Marquee): Add, Edit, Delete and
// Clear All under the entry box, and a click on a line. Each decides from the
// form-level state and the entry box's text what happens: the new state, the
// message to show, what the two entry boxes and the buttons become, and whether
// the focus goes back to the entry box of the tab whose button was clicked.
// The window shows the message, then shows the rest.
#pragma once

#include "core/form_state.h"
#include "core/messages.h"

#include <QString>
#include <optional>

namespace tarvo {

// The enabled states of the list buttons (both list tabs always agree). The
// commands enable and disable Edit and Delete together; a record shown by Open
// may set them apart.
struct ListButtons {
    bool clearAllEnabled = false;
    bool editEnabled = false;
    bool deleteEnabled = false;
};

struct ListOutcome {
    FormState state;
    Message message;          // empty when there is nothing to show
    ListButtons buttons;
    // New texts of the entry boxes: of the tab whose button was clicked, and of
    // the other list tab. No value: the box keeps its text.
    std::optional<QString> ownEntry;
    std::optional<QString> otherEntry;
    bool focusOwnEntry = false;
};

// Add: the entry's text becomes the first line of an empty list or a new last
// line. Refused with a message when the text is empty, starts with a blank, or
// the list is full (32,768 lines).
ListOutcome addListLine(FormState state, ListButtons buttons, const QString &entry);

// Edit: the entry's text replaces the highlighted line. Refused when no line
// is highlighted, or the text is empty or starts with a blank.
ListOutcome editListLine(FormState state, ListButtons buttons, const QString &entry);

// Delete: removes the selected line once a line is highlighted.
ListOutcome deleteListLine(FormState state, ListButtons buttons);

// Clear All asks first; the answer decides.
Message clearAllQuestion();
ListOutcome clearAllListLines(FormState state, ListButtons buttons, MsgAnswer answer);

// A click on line `line`: a line with text is highlighted and its text goes
// to both entry boxes.
ListOutcome selectListLine(FormState state, ListButtons buttons, int line);

} // namespace tarvo
