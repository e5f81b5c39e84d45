#include "generator/page_builder.h"

#include "editor/settings_record.h"
#include "generator/tag_builder.h"

namespace tarvo {

QString wrapInPage(const QString &tag)
{
    QString page;
    page.reserve(tag.size() + 80);
    page += QLatin1String("<HTML>\r\n<HEAD><TITLE>Title</TITLE></HEAD>\r\n<BODY>\r\n");
    page += tag;
    page += QLatin1String("\r\n</BODY>\r\n</HTML>");
    return page;
}

QString CreateHtmlCode(SettingsRecord &record, MessageSink &messages)
{
    const QString tag = CreateApplet(record, messages);
    return record.htmlSelected ? wrapInPage(tag) : tag;
}

} // namespace tarvo
