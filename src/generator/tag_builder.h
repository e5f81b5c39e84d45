// The APPLET tag for the effect of the selected tab.
#pragma once

#include "core/messages.h"

#include <QString>

namespace tarvo {

struct SettingsRecord;
class LineList;

// How a PARAM value is written: HTML-escaped in quotes, as it stands in quotes
// (values that are made of digits and fixed words), or bare (value=true).
enum class ParamForm { Escaped, Plain, Bare };

// Receives the PARAM values of a tag in the tag's order.
class ParamSink {
public:
    virtual ~ParamSink() = default;
    // One PARAM: its name and its value as a browser reads it.
    virtual void param(QLatin1String name, const QString &value, ParamForm form) = 0;
    // The list lines, as PARAMs line1 .. lineN, each text escaped.
    virtual void lines(const LineList &list) = 0;
};

// The one walk over a record's PARAM values: the effect's speed, its own
// fields and fixed line, the text (the default text where the text box is
// empty) or the list lines, then the appearance values. "Font not supported!"
// goes to `messages`. The record is not changed.
void walkParams(const SettingsRecord &record, MessageSink &messages, ParamSink &sink);

// Builds the complete tag from the record: the opening tag from the applet size
// fields, the effect's PARAM lines, the text (or the list lines on Curtain and
// Marquee), the appearance lines, and the paragraph wrapper of the page
// alignment. Lines end with CR LF except the last. On a single-text tab an empty
// text is first replaced in the record by "Brellow Software". "Font not
// supported!" goes to `messages`; the tag is still complete.
//
// Every text copied into a PARAM value is HTML-escaped, and the four numbers of
// the opening tag (width, height, vspace, hspace) are written as they stand when
// they are numeric (isNumeric) and as empty text otherwise.
QString CreateApplet(SettingsRecord &record, MessageSink &messages);

// The same tag appended to `out` (the page builder writes the page around it
// in one buffer).
void appendApplet(QString &out, SettingsRecord &record, MessageSink &messages);

// How the code of the record's effect (the tag, or the code without APPLET)
// begins: on a single-text tab an empty text is replaced in the record by the
// default text, and the paragraph of the page alignment is opened in `out`
// when there is one. Returns the effect's class base name; *wrapped (true
// when the paragraph was opened) tells the caller to close it with </P>.
QString openEffectCode(QString &out, SettingsRecord &record, bool *wrapped);

// A size to reserve for the tag of this record.
qsizetype appletSizeHint(const SettingsRecord &record);

// One PARAM line: <param name="NAME" value="VALUE"> + CR LF (value as given).
QString paramLine(const QString &name, const QString &value);

} // namespace tarvo
