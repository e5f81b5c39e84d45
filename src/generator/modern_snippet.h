// The code without APPLET: one element that page editors and their cleaners
// keep. The effect's settings are its data- attributes, the text (or the list
// lines) its content, so a page without scripts shows the text and the
// browser player plays the effect from it as it plays the APPLET tag.
#pragma once

#include "core/messages.h"

#include <QString>

namespace tarvo {

struct SettingsRecord;

// The snippet of the record's effect, pure ASCII, lines joined by CR LF:
//
//   <span data-tarvo="zoom" data-width="600" data-height="100" data-align="Top"
//    data-vspace="0" data-hspace="0" data-speed="10" ... data-background="0,0,0">
//   the text</span>
//
// The data- attributes after the applet's five numbers are the tag's PARAM
// values in the tag's order, names in lower case, values escaped as in the
// tag; the text PARAM is the element's content instead, and on Curtain and
// Marquee each list line is a <span> of its own, <br> between them. The
// paragraph of the page alignment wraps it as it wraps the tag. The record
// takes the default text as CreateApplet's does.
QString CreateModernSnippet(SettingsRecord &record, MessageSink &messages);

// The same, appended to `out`.
void appendModernSnippet(QString &out, SettingsRecord &record, MessageSink &messages);

} // namespace tarvo
