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

QString paramLine(const QString &name, const QString &value)
{
    return QLatin1String("<param name=\"") + name + QLatin1String("\" value=\"") + value
        + QLatin1String("\">") + kCrLf;
}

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

void appendApplet(QString &out, SettingsRecord &record, MessageSink &messages)
{
    const QString caption = record.currentCaption();
    const int ei = effectIndex(caption);

    // Effect block.
    QString classBase;
    QString effectBlock;
    if (ei >= 0) {
        const Effect &e = effects()[ei];
        classBase = QString::fromLatin1(e.classBase);
        const QString display = record.speedDisplay.value(ei);
        const QString speed = caption == QLatin1String("Serpent") ? serpentSpeedValue(display)
                                                                  : htmlEscape(display);
        effectBlock += paramLine(QStringLiteral("speed"), speed);
        for (int f : e.tagFields)
            effectBlock += paramLine(QString::fromLatin1(effectFields()[f].param),
                                     htmlEscape(record.fieldText.value(f)));
        if (e.fixedLine == FixedLine::Popcorn)
            effectBlock += record.hopscotchRandomYes
                ? QLatin1String("<param name=\"popcorn\" value=\"yes\">\r\n")
                : QLatin1String("<param name=\"popcorn\" value=\"no\">\r\n");
        else if (e.fixedLine == FixedLine::Center)
            effectBlock += QLatin1String("<param name=\"center\" value=true>\r\n");
    }

    // Opening tag; applet fields are width, height, horizontal (hspace), vertical (vspace).
    QString tag;
    tag += QLatin1String("<applet") + kCrLf;
    tag += QLatin1String(" code= ") + classBase + QLatin1String(".class") + kCrLf;
    tag += QLatin1String(" width=") + tagNumber(record.appletText.value(0)) + QLatin1String(" height=")
        + tagNumber(record.appletText.value(1)) + kCrLf;
    tag += QLatin1String(" align = ") + GetAlignment(record) + kCrLf;
    tag += QLatin1String(" vspace = ") + tagNumber(record.appletText.value(3))
        + QLatin1String(" hspace = ") + tagNumber(record.appletText.value(2)) + kCrLf;
    tag += QLatin1String(">") + kCrLf;

    // Text block: on a single-text tab an empty text becomes the default text
    // first (the list tabs take their lines when the tag is assembled).
    const bool listTab = isListCaption(caption);
    QString textBlock;
    if (!listTab) {
        if (record.stringCenterText.isEmpty())
            record.stringCenterText = QString::fromLatin1(kDefaultText);
        textBlock = paramLine(QStringLiteral("text"), htmlEscape(record.stringCenterText));
    }

    // Appearance lines.
    QString appearance;
    appearance += paramLine(QStringLiteral("font"), GetFontType(record, messages));
    appearance += paramLine(QStringLiteral("fontsize"), GetFontSize(record));
    appearance += paramLine(QStringLiteral("style"), GetStyleType(record));
    appearance += paramLine(QStringLiteral("color"), GetForeGroundColorValue(record.line0ForeColor));
    appearance += paramLine(QStringLiteral("background"),
                            GetBackGroundColorValue(record.multitextBackColor));

    const auto &pages = pageAlignOptions();
    const bool wrapped = record.pageAlign >= 0 && record.pageAlign < int(pages.size());
    if (wrapped)
        out += QLatin1String("<P Align=\"") + QLatin1String(pages[record.pageAlign].paramWord)
            + QLatin1String("\">");
    out += tag;
    out += effectBlock;
    if (listTab)
        appendMultiText(out, record.list);
    else
        out += textBlock;
    out += appearance;
    out += QLatin1String("</applet>");
    if (wrapped)
        out += QLatin1String("</P>");
}

} // namespace tarvo
