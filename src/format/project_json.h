// A project as JSON: everything a .tvp file holds (all twelve effects, the
// list lines, the applet's size and alignment), in the schema described in
// docs/project-json.md. The JSON is read with the rules of Open: it replaces
// the project the editor holds, and a member it leaves out keeps the value the
// editor had. A text too long for a .tvp record is taken; only saving a .tvp
// refuses it.
#pragma once

#include "core/messages.h"
#include "core/settings_record.h"

#include <QByteArray>

namespace tarvo {

// The project of this record as JSON (UTF-8, indented, ending with a line end).
QByteArray projectToJson(const SettingsRecord &record);

struct JsonOpenResult {
    bool ok = false;
    SettingsRecord record;
    Message message; // why the JSON was refused; the record is then unchanged
};
// Open applied to JSON text: what the editor holds after opening it.
JsonOpenResult projectFromJson(const SettingsRecord &current, const QByteArray &json);

} // namespace tarvo
