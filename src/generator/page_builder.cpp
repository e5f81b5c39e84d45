/*
 * Wraps CreateApplet's tag in a minimal HTML page when record.htmlSelected is set, otherwise
 * returns the tag alone.
 */
#include "generator/page_builder.h"

#include "core/settings_record.h"
#include "generator/tag_builder.h"

namespace tarvo {

namespace {
const QLatin1String kPageHead("<HTML>\r\n<HEAD><TITLE>Title</TITLE></HEAD>\r\n<BODY>\r\n");
const QLatin1String kPageFoot("\r\n</BODY>\r\n</HTML>");
} // namespace

QString CreateHtmlCode(SettingsRecord &record, MessageSink &messages)
{
    QString out;
    // The head and foot are counted even when they are not written; the reserve only sets
    // capacity.
    out.reserve(appletSizeHint(record) + kPageHead.size() + kPageFoot.size());
    if (record.htmlSelected)
        out += kPageHead;
    appendApplet(out, record, messages);
    if (record.htmlSelected)
        out += kPageFoot;
    return out;
}

} // namespace tarvo
