// New: the settings of a fresh project.
#pragma once

#include "core/settings_record.h"

namespace tarvo {

// What the editor holds after New: an empty text and list, black on white in
// Times New Roman, bold and italic off (state 2), the remembered sizes "10" and
// "20" (the size box shows the one of the current tab's kind), every effect's
// numbers, slider 25 and delay display at their standard values, optYes, and
// the applet size dialog at 600 x 100, hspace 10, vspace 20, left and Top.
// The current tab, highlightColor and selectedLine stay as they were; the
// emptied list shows from its top.
SettingsRecord newProject(const SettingsRecord &current);

} // namespace tarvo
