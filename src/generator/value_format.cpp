/*
 * Turns settings into the exact texts used as PARAM values. Escaping works in two passes over the
 * text: escapedSize counts exactly how many UTF-16 units the escaped form takes, the string is
 * grown once, and putEscaped writes into that space through raw pointers. The two passes must
 * agree unit for unit, or the write ends past or short of the resized area. The other functions
 * map fonts, sizes, styles, colours and alignments to their words. appendMultiText uses the same
 * count-then-write scheme for a whole list of PARAM lines.
 */
#include "generator/value_format.h"

#include "core/text_scan.h"

#include "core/effect_catalogue.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "core/line_list.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace tarvo {

namespace {
// When this reports nothing to replace, the callers copy the text as it stands and skip both
// passes.
bool needsEscape(QStringView text) { return textscan::needsReference(text.utf16(), text.size()); }

// The code point written for a surrogate half at i of u (n units): the pair's
// code point, or U+FFFD for a half without its partner. `units` gets 2 for a pair.
char32_t codePointAt(const char16_t *u, qsizetype i, qsizetype n, int &units)
{
    // Example: 0xD83D followed by 0xDC4D gives U+1F44D with units 2. A lone 0xD83D at the end
    // gives U+FFFD with units 1, so the loop still moves on.
    units = 1;
    const char16_t c = u[i];
    if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
        units = 2;
        return QChar::surrogateToUcs4(c, u[i + 1]);
    }
    return QChar::isSurrogate(c) ? char32_t(0xFFFD) : char32_t(c);
}

// This counts the decimal digits, never fewer than one: 0 gives 1, 233 gives 3, 128077 gives 6.
int decimalDigits(quint32 n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// How many characters the text takes in a PARAM value.
qsizetype escapedSize(QStringView text)
{
    const char16_t *u = text.utf16();
    const qsizetype n = text.size();
    if (!textscan::needsReference(u, n))
        return n;
    qsizetype size = 0;
    for (qsizetype i = 0; i < n;) {
        const char16_t c = u[i];
        if (c < 0x80) {
            // &amp; takes 5 units, &quot; 6, and &lt; or &gt; 4. Any other ASCII character takes
            // 1.
            size += c == u'&' ? 5 : c == u'"' ? 6 : (c == u'<' || c == u'>') ? 4 : 1;
            ++i;
            continue;
        }
        int units = 1;
        // "&#" and ";" take 3 units, plus the digits: é (233) takes 6, "&#233;".
        size += 3 + decimalDigits(codePointAt(u, i, n, units)); // &# digits ;
        i += units;
    }
    return size;
}

char16_t *put(char16_t *p, const char16_t *s, qsizetype n)
{
    std::memcpy(p, s, size_t(n) * sizeof(char16_t));
    return p + n;
}

// Writes the text as escapedSize() counts it: & " < > as their entities, every
// character from 0x80 up as one numeric character reference per code point.
char16_t *putEscaped(char16_t *p, QStringView text)
{
    const char16_t *u = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = u[i];
        if (c < 0x80) {
            switch (c) {
            case '&': p = put(p, u"&amp;", 5); break;
            case '"': p = put(p, u"&quot;", 6); break;
            case '<': p = put(p, u"&lt;", 4); break;
            case '>': p = put(p, u"&gt;", 4); break;
            default: *p++ = c;
            }
            ++i;
            continue;
        }
        int units = 1;
        const char32_t cp = codePointAt(u, i, n, units);
        i += units;
        *p++ = u'&';
        *p++ = u'#';
        const int digits = decimalDigits(cp);
        // Digits are filled from the last place back. For 233, p[2] gets '3', p[1] gets '3' and
        // p[0] gets '2'.
        for (quint32 v = cp, d = quint32(digits); d > 0; --d, v /= 10)
            p[d - 1] = char16_t(u'0' + v % 10);
        p += digits;
        *p++ = u';';
    }
    return p;
}
} // namespace

void appendEscaped(QString &out, QStringView text)
{
    if (!needsEscape(text)) {
        out += text;
        return;
    }
    const qsizetype start = out.size();
    // resize keeps the existing contents, and the new tail is then filled in place from `start`.
    out.resize(start + escapedSize(text));
    putEscaped(reinterpret_cast<char16_t *>(out.data()) + start, text);
}

QString htmlEscape(const QString &text)
{
    // The input is returned unchanged, sharing its data.
    if (!needsEscape(text))
        return text; // shared, no copy
    QString out;
    appendEscaped(out, text);
    return out;
}

QString appletFontValue(const QString &fontName)
{
    // The first exact, case-sensitive name match wins.
    for (const FontMapping &m : fontMap())
        if (fontName == QLatin1String(m.name))
            return QString::fromLatin1(m.appletFont);
    return QString();
}

QString GetFontType(const SettingsRecord &record, MessageSink &messages)
{
    const QString value = appletFontValue(record.sampleFontName);
    // Each call with an unknown font shows the message once and still returns an empty value.
    if (value.isEmpty())
        messages.show(QStringLiteral("Font not supported!"), appTitle(),
                      MsgIcon::None, MsgButtons::Ok);
    return value;
}

QString GetFontSize(const QString &fontSizeBox)
{
    double v = 0;
    // A non-numeric box gives an empty value and no message.
    if (!isNumeric(fontSizeBox, &v))
        return QString();
    return signedNumberText(v);
}

QString GetFontSize(const SettingsRecord &record) { return GetFontSize(record.fontSizeBox); }

QString GetStyleType(int boldState, int italicState)
{
    // Only the value 1 counts as on, so a state of 2 counts as off.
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
    // The low byte is red. Example: 0x00FF8000 gives red 0, green 128, blue 255, written
    // "0,128,255".
    return QString::number(c & 255) + QLatin1Char(',') + QString::number((c >> 8) & 255)
        + QLatin1Char(',') + QString::number((c >> 16) & 255);
}

QString GetForeGroundColorValue(quint32 forecolor) { return colourText(forecolor); }
QString GetBackGroundColorValue(quint32 backcolor) { return colourText(backcolor); }

QString GetAlignment(int lineAlign)
{
    const auto &opts = lineAlignOptions();
    // Any index out of range, including -1, gives the empty word.
    if (lineAlign < 0 || lineAlign >= int(opts.size()))
        return QString();
    return QString::fromLatin1(opts[lineAlign].paramWord);
}

QString GetAlignment(const SettingsRecord &record) { return GetAlignment(record.lineAlign); }

void appendMultiText(QString &out, const LineList &list)
{
    static constexpr char16_t kBefore[] = u"<param name=\"line";
    static constexpr char16_t kMiddle[] = u"\" value=\"";
    static constexpr char16_t kAfter[] = u"\">\r\n";
    // std::size counts each array's terminating null, so 1 is subtracted from each.
    constexpr qsizetype nBefore = std::size(kBefore) - 1;
    constexpr qsizetype nMiddle = std::size(kMiddle) - 1;
    constexpr qsizetype nAfter = std::size(kAfter) - 1;

    // First the exact size, then one pass of plain copies into the buffer.
    const auto &lines = list.lines();
    std::vector<qsizetype> growth(size_t(lines.size()));
    qsizetype total = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // Escaping always lengthens a text, so a growth of 0 means the line is copied unchanged.
        growth[size_t(i)] = escapedSize(lines[i].text) - lines[i].text.size();
        total += nBefore + decimalDigits(quint32(i + 1)) + nMiddle + lines[i].text.size() + growth[size_t(i)] + nAfter;
    }
    const qsizetype start = out.size();
    out.resize(start + total);
    char16_t *p = reinterpret_cast<char16_t *>(out.data()) + start;
    for (int i = 0; i < lines.size(); ++i) {
        p = put(p, kBefore, nBefore);
        const int digits = decimalDigits(quint32(i + 1));
        // The line number's digits are filled from the last place back, as in putEscaped.
        for (int n = i + 1, d = digits - 1; d >= 0; --d, n /= 10)
            p[d] = char16_t(u'0' + n % 10);
        p += digits;
        p = put(p, kMiddle, nMiddle);
        const QString &text = lines[i].text;
        p = growth[size_t(i)] == 0 ? put(p, reinterpret_cast<const char16_t *>(text.constData()), text.size()) : putEscaped(p, text);
        p = put(p, kAfter, nAfter);
    }
}

QString GetMultiText(const LineList &list)
{
    QString out;
    appendMultiText(out, list);
    return out;
}

QString serpentSpeedValue(const QString &speedDisplay)
{
    // Example: a display whose leading number is 25 gives 51 - 25 = 26, written " 26". A leading
    // number of 25.5 also gives 25.5, which rounds half to even to 26.
    return signedNumberText(roundHalfEven(51.0 - leadingNumber(speedDisplay)));
}

} // namespace tarvo
