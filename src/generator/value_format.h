// The formatting operations that turn the appearance settings into the exact
// texts written as PARAM values.
#pragma once

#include "core/messages.h"

#include <QString>

namespace tarvo {

struct SettingsRecord;
class LineList;

// Escapes a text for a PARAM value: & " < > become &amp; &quot; &lt; &gt;, and
// every character outside ASCII becomes one numeric character reference per
// code point ("é" -> "&#233;", U+1F44D -> "&#128077;"; a surrogate half without
// its partner -> "&#65533;"). Every text copied into a value goes through it,
// so no project file and no typed text can add markup to the generated code,
// and the code is pure ASCII: it means the same in a page of any encoding. A
// pure-ASCII text without those four characters is copied as it stands.
QString htmlEscape(const QString &text);

// Applet font value of a font name ("Arial" -> "Helvetica"), exact and
// case-sensitive; empty when the name is not one of the four.
QString appletFontValue(const QString &fontName);

// Applet font of the sample's font. Shows "Font not supported!" (title
// "Tarvo 1.4", OK, no icon) and gives an empty value for any other font.
QString GetFontType(const SettingsRecord &record, MessageSink &messages);

// The font size box's text as a signed number: "24" -> " 24"; empty when the
// text is not a number.
QString GetFontSize(const QString &fontSizeBox);
QString GetFontSize(const SettingsRecord &record);

// "bold", "italic", "bold+italic" or "normal" (a state counts as on only when it is 1).
QString GetStyleType(int boldState, int italicState);
QString GetStyleType(const SettingsRecord &record);

// "r,g,b" of a colour held as 0x00BBGGRR, in plain decimal.
QString GetForeGroundColorValue(quint32 forecolor);
QString GetBackGroundColorValue(quint32 backcolor);

// Alignment word for the tag of a vertical alignment option (index into
// lineAlignOptions(), -1 for none): "Top", "texttop", ...; empty for none.
QString GetAlignment(int lineAlign);
QString GetAlignment(const SettingsRecord &record);

// One PARAM line per list line, line1 .. lineN, each ending with CR LF.
QString GetMultiText(const LineList &list);
// The same, appended to `out`.
void appendMultiText(QString &out, const LineList &list);
// Appends a text HTML-escaped (see htmlEscape).
void appendEscaped(QString &out, QStringView text);

// The Serpent speed value: 51 minus the leading number of the delay display,
// rounded half to even, written signed (" 26" for "25").
QString serpentSpeedValue(const QString &speedDisplay);

} // namespace tarvo
