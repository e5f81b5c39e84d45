#include "generator/value_format.h"

#include "editor/effect_catalogue.h"
#include "editor/numeric_check.h"
#include "editor/settings_record.h"
#include "project/line_list.h"

namespace tarvo {

QString htmlEscape(const QString &text)
{
    // Fast path: most values carry none of the four characters.
    bool plain = true;
    for (QChar c : text) {
        if (c == QLatin1Char('&') || c == QLatin1Char('"') || c == QLatin1Char('<')
            || c == QLatin1Char('>')) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

QString appletFontValue(const QString &fontName)
{
    for (const FontMapping &m : fontMap())
        if (fontName == QLatin1String(m.name))
            return QString::fromLatin1(m.appletFont);
    return QString();
}

QString GetFontType(const SettingsRecord &record, MessageSink &messages)
{
    const QString value = appletFontValue(record.sampleFontName);
    if (value.isEmpty())
        messages.show(QStringLiteral("Font not supported!"), QString::fromLatin1(kAppTitle),
                      MsgIcon::None, MsgButtons::Ok);
    return value;
}

QString GetFontSize(const QString &fontSizeBox)
{
    double v = 0;
    if (!isNumeric(fontSizeBox, &v))
        return QString();
    return signedNumberText(v);
}

QString GetFontSize(const SettingsRecord &record) { return GetFontSize(record.fontSizeBox); }

QString GetStyleType(int boldState, int italicState)
{
    const bool bold = boldState == 1;
    const bool italic = italicState == 1;
    if (bold && !italic)
        return QStringLiteral("bold");
    if (italic && !bold)
        return QStringLiteral("italic");
    if (bold && italic)
        return QStringLiteral("bold+italic");
    return QStringLiteral("normal");
}

QString GetStyleType(const SettingsRecord &record)
{
    return GetStyleType(record.boldState, record.italicState);
}

static QString colourText(quint32 c)
{
    return QString::number(c & 255) + QLatin1Char(',') + QString::number((c >> 8) & 255)
        + QLatin1Char(',') + QString::number((c >> 16) & 255);
}

QString GetForeGroundColorValue(quint32 forecolor) { return colourText(forecolor); }
QString GetBackGroundColorValue(quint32 backcolor) { return colourText(backcolor); }

QString GetAlignment(int lineAlign)
{
    const auto &opts = lineAlignOptions();
    if (lineAlign < 0 || lineAlign >= int(opts.size()))
        return QString();
    return QString::fromLatin1(opts[lineAlign].paramWord);
}

QString GetAlignment(const SettingsRecord &record) { return GetAlignment(record.lineAlign); }

QString GetMultiText(const LineList &list)
{
    QString out;
    const auto &lines = list.lines();
    qsizetype size = 0;
    for (const ListLine &l : lines)
        size += l.text.size() + 40;
    out.reserve(size);
    int number = 1;
    for (const ListLine &l : lines) {
        out += QLatin1String("<param name=\"line");
        out += QString::number(number++);
        out += QLatin1String("\" value=\"");
        out += htmlEscape(l.text);
        out += QLatin1String("\">\r\n");
    }
    return out;
}

QString serpentSpeedValue(const QString &speedDisplay)
{
    return signedNumberText(roundHalfEven(51.0 - leadingNumber(speedDisplay)));
}

} // namespace tarvo
