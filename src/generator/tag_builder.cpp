/*
 * Builds the APPLET tag from the settings record. openEffectCode prepares the record and opens the
 * optional alignment paragraph, and appendApplet writes the opening tag from the applet size
 * fields. walkParams then visits the PARAM values in a fixed order and hands each one to a
 * ParamSink. TagParams is the sink that writes them as PARAM lines into the same buffer.
 * openEffectCode is the only step here that changes the record.
 */
#include "generator/tag_builder.h"

#include "core/effect_catalogue.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "generator/value_format.h"

namespace tarvo {

namespace {
const QLatin1String kCrLf("\r\n");

// A number of the opening tag: as it stands when numeric, else an empty quoted
// value, so that the attributes after it keep their meaning ("width= height=100"
// would give width the text "height=100").
QString tagNumber(const QString &text) { return isNumeric(text) ? text : QStringLiteral("\"\""); }
} // namespace

// The value goes in exactly as given, unlike TagParams' Escaped form, which escapes it.
QString paramLine(const QString &name, const QString &value)
{
    return QLatin1String("<param name=\"") + name + QLatin1String("\" value=\"") + value
        + QLatin1String("\">") + kCrLf;
}

// This is a reserve estimate, not an exact size: 1024 for the fixed lines, plus the text, plus
// each list line's text and 40 for its PARAM wrapper. Example: a 20-character text and two
// 10-character lines give 1024+20+50+50 = 1144. Escaping can make the tag longer, which only costs
// a reallocation.
qsizetype appletSizeHint(const SettingsRecord &record)
{
    qsizetype size = 1024 + record.stringCenterText.size();
    if (isListCaption(record.currentCaption()))
        for (const ListLine &l : record.list.lines())
            size += l.text.size() + 40;
    return size;
}

QString CreateApplet(SettingsRecord &record, MessageSink &messages)
{
    QString out;
    out.reserve(appletSizeHint(record));
    appendApplet(out, record, messages);
    return out;
}

namespace {

// Writes each PARAM line into the tag.
class TagParams : public ParamSink {
public:
    explicit TagParams(QString &out) : m_out(out) {}
    // Bare writes value=VALUE with no quotes, as for center=true. Escaped passes the value through
    // appendEscaped inside quotes. Plain copies it unchanged inside quotes, so Plain is only for
    // values made of digits and fixed words.
    void param(QLatin1String name, const QString &value, ParamForm form) override
    {
        m_out += QLatin1String("<param name=\"");
        m_out += name;
        if (form == ParamForm::Bare) {
            m_out += QLatin1String("\" value=");
            m_out += value;
            m_out += QLatin1String(">\r\n");
            return;
        }
        m_out += QLatin1String("\" value=\"");
        if (form == ParamForm::Escaped)
            appendEscaped(m_out, value);
        else
            m_out += value;
        m_out += QLatin1String("\">\r\n");
    }
    // appendMultiText writes line1 .. lineN and escapes each line's text itself.
    void lines(const LineList &list) override { appendMultiText(m_out, list); }

private:
    QString &m_out;
};

} // namespace

void walkParams(const SettingsRecord &record, MessageSink &messages, ParamSink &sink)
{
    const QString caption = record.currentCaption();
    const int ei = effectIndex(caption);

    // Effect block.
    if (ei >= 0) {
        const Effect &e = effects()[ei];
        // QList::value gives an empty string when the index has no entry, so a missing speed
        // writes an empty value rather than failing.
        const QString display = record.speedDisplay.value(ei);
        // Serpent's speed is converted from its delay display (51 minus its number) and, being
        // numeric, is written Plain. Every other effect copies its display, escaped.
        if (caption == QLatin1String("Serpent"))
            sink.param(QLatin1String("speed"), serpentSpeedValue(display), ParamForm::Plain);
        else
            sink.param(QLatin1String("speed"), display, ParamForm::Escaped);
        // tagFields holds indexes into effectFields(), and the same index reads the record's
        // fieldText, so each field's text is written under that field's param name.
        for (int f : e.tagFields)
            sink.param(QLatin1String(effectFields()[f].param), record.fieldText.value(f), ParamForm::Escaped);
        // Only these two kinds of fixed line write anything; any other value adds no line.
        if (e.fixedLine == FixedLine::Popcorn)
            sink.param(QLatin1String("popcorn"),
                       record.hopscotchRandomYes ? QStringLiteral("yes") : QStringLiteral("no"),
                       ParamForm::Plain);
        else if (e.fixedLine == FixedLine::Center)
            sink.param(QLatin1String("center"), QStringLiteral("true"), ParamForm::Bare);
    }

    // Text block: the list tabs take their lines, a single-text tab its text or,
    // when that is empty, the default text.
    if (isListCaption(caption))
        sink.lines(record.list);
    else
        sink.param(QLatin1String("text"),
                   record.stringCenterText.isEmpty() ? QString::fromLatin1(kDefaultText)
                                                     : record.stringCenterText,
                   ParamForm::Escaped);

    // Appearance lines.
    sink.param(QLatin1String("font"), GetFontType(record, messages), ParamForm::Plain);
    sink.param(QLatin1String("fontsize"), GetFontSize(record), ParamForm::Plain);
    sink.param(QLatin1String("style"), GetStyleType(record), ParamForm::Plain);
    // The foreground is line0ForeColor and the background multitextBackColor, both written as
    // "r,g,b".
    sink.param(QLatin1String("color"), GetForeGroundColorValue(record.line0ForeColor), ParamForm::Plain);
    sink.param(QLatin1String("background"), GetBackGroundColorValue(record.multitextBackColor),
               ParamForm::Plain);
}

QString openEffectCode(QString &out, SettingsRecord &record, bool *wrapped)
{
    // On a single-text tab an empty text becomes the default text in the record.
    if (!isListCaption(record.currentCaption()) && record.stringCenterText.isEmpty())
        record.stringCenterText = QString::fromLatin1(kDefaultText);

    const int ei = effectIndex(record.currentCaption());
    const auto &pages = pageAlignOptions();
    *wrapped = record.pageAlign >= 0 && record.pageAlign < int(pages.size());
    if (*wrapped)
        out += QLatin1String("<P Align=\"") + QLatin1String(pages[record.pageAlign].paramWord)
            + QLatin1String("\">");
    // The class base is empty when the caption is not an effect.
    return ei >= 0 ? QString::fromLatin1(effects()[ei].classBase) : QString();
}

void appendApplet(QString &out, SettingsRecord &record, MessageSink &messages)
{
    bool wrapped = false;
    const QString classBase = openEffectCode(out, record, &wrapped);

    // Opening tag; applet fields are width, height, horizontal (hspace), vertical (vspace).
    out += QLatin1String("<applet") + kCrLf;
    out += QLatin1String(" code= ") + classBase + QLatin1String(".class") + kCrLf;
    // In appletText, index 0 is width, 1 height, 2 hspace and 3 vspace; vspace is written before
    // hspace.
    out += QLatin1String(" width=") + tagNumber(record.appletText.value(0)) + QLatin1String(" height=")
        + tagNumber(record.appletText.value(1)) + kCrLf;
    out += QLatin1String(" align = ") + GetAlignment(record) + kCrLf;
    out += QLatin1String(" vspace = ") + tagNumber(record.appletText.value(3))
        + QLatin1String(" hspace = ") + tagNumber(record.appletText.value(2)) + kCrLf;
    out += QLatin1String(">") + kCrLf;

    TagParams params(out);
    walkParams(record, messages, params);
    // No CR LF follows </applet> or </P>, so the caller decides what comes next.
    out += QLatin1String("</applet>");
    if (wrapped)
        out += QLatin1String("</P>");
}

} // namespace tarvo
