#include "generator/modern_snippet.h"

#include "core/effect_catalogue.h"
#include "core/line_list.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "generator/tag_builder.h"
#include "generator/value_format.h"

namespace tarvo {

namespace {

// One of the applet's numbers as an attribute value: as it stands when
// numeric, otherwise empty (the player takes its default, as for the tag).
QString numberValue(const QString &text) { return isNumeric(text) ? text : QString(); }

void appendAttribute(QString &out, QLatin1String name, const QString &value, bool escaped)
{
    out += QLatin1String(" data-");
    out += QString(name).toLower();
    out += QLatin1String("=\"");
    if (escaped)
        appendEscaped(out, value);
    else
        out += value;
    out += QLatin1Char('"');
}

// Collects the PARAM values: every one but the text becomes an attribute,
// the text and the list lines the content.
class SnippetParams : public ParamSink {
public:
    explicit SnippetParams(QString &attributes) : m_attributes(attributes) {}
    void param(QLatin1String name, const QString &value, ParamForm form) override
    {
        if (name == QLatin1String("text")) {
            appendEscaped(content, value);
            return;
        }
        // A quoted value keeps its text; a bare one (value=true) reads the same in quotes.
        appendAttribute(m_attributes, name, value, form == ParamForm::Escaped);
    }
    void lines(const LineList &list) override
    {
        const auto &all = list.lines();
        for (int i = 0; i < all.size(); ++i) {
            if (i > 0)
                content += QLatin1String("<br>\r\n");
            content += QLatin1String("<span>");
            appendEscaped(content, all[i].text);
            content += QLatin1String("</span>");
        }
    }
    QString content;

private:
    QString &m_attributes;
};

} // namespace

void appendModernSnippet(QString &out, SettingsRecord &record, MessageSink &messages)
{
    bool wrapped = false;
    const QString classBase = openEffectCode(out, record, &wrapped);

    out += QLatin1String("<span data-tarvo=\"") + classBase.toLower() + QLatin1Char('"');
    // The applet's fields: width, height, horizontal (hspace), vertical (vspace).
    out += QLatin1String(" data-width=\"") + numberValue(record.appletText.value(0))
        + QLatin1String("\" data-height=\"") + numberValue(record.appletText.value(1)) + QLatin1Char('"');
    out += QLatin1String(" data-align=\"") + GetAlignment(record) + QLatin1Char('"');
    out += QLatin1String(" data-vspace=\"") + numberValue(record.appletText.value(3))
        + QLatin1String("\" data-hspace=\"") + numberValue(record.appletText.value(2)) + QLatin1String("\"\r\n");

    QString attributes;
    SnippetParams params(attributes);
    walkParams(record, messages, params);
    out += attributes.mid(1); // the first attribute starts the line
    out += QLatin1Char('>'); // the content starts at once: its text is the text as typed
    out += params.content;
    out += QLatin1String("</span>");
    if (wrapped)
        out += QLatin1String("</P>");
}

QString CreateModernSnippet(SettingsRecord &record, MessageSink &messages)
{
    QString out;
    out.reserve(appletSizeHint(record));
    appendModernSnippet(out, record, messages);
    return out;
}

} // namespace tarvo
