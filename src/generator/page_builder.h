// The text the compile dialog copies and the preview shows: the bare tag, or a
// small page around it when "HTML Code" is chosen.
#pragma once

#include "core/messages.h"

#include <QString>

namespace tarvo {

struct SettingsRecord;

// CreateApplet's tag, wrapped in the page when record.htmlSelected is set: <HTML>,
// the head line, <BODY>, the tag, </BODY>, </HTML>; CR LF between the lines,
// none after the last.
QString CreateHtmlCode(SettingsRecord &record, MessageSink &messages);

} // namespace tarvo
