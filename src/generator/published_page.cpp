/*
 * Builds the published HTML page around the code without APPLET. The snippet is made first,
 * because making it can put the default text into the record. The page's words are then read from
 * the record; their script sets the lang and dir attributes, and cut, escaped copies of them fill
 * the title, description and link-preview tags. With a poster, image tags are added and the
 * snippet's span is given a still moment. With transparency, the transparent attribute is put
 * before each data-tarvo attribute. All lines end with CR LF.
 */
#include "generator/published_page.h"

#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "generator/effect_scene.h"
#include "generator/modern_snippet.h"
#include "generator/player_script.h"
#include "generator/value_format.h"

namespace tarvo {

namespace {
const QLatin1String kCrLf("\r\n");

// Both ends are inclusive, so within(0x05FF, 0x0590, 0x05FF) is true.
bool within(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// The words of the page: the text, or the list lines joined by " / ".
QString wordsOf(const SettingsRecord &record)
{
    // On a list tab the single text box is ignored. Only non-blank lines count, each with its
    // whitespace collapsed, so "a  b" gives "a b" and a line of spaces gives nothing.
    if (!isListCaption(record.currentCaption()))
        return record.stringCenterText.simplified();
    QStringList lines;
    for (const ListLine &l : record.list.lines())
        if (!l.text.trimmed().isEmpty())
            lines << l.text.simplified();
    return lines.join(QStringLiteral(" / "));
}

// At most `most` characters, cut after a whole word where one ends in the last
// third, with "..." when cut; a surrogate pair is never split.
QString cut(const QString &text, int most)
{
    if (text.size() <= most)
        return text;
    // Three places are kept for "...". Even with no blank to cut at, the result is end characters
    // plus three, which is at most `most`.
    int end = most - 3;
    // Stepping back one unit keeps a high surrogate together with the low half that would follow
    // it.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    const int blank = text.lastIndexOf(QLatin1Char(' '), end);
    // Example: for most 60, end starts at 57. A blank at index 50 is past 40, so the text is cut
    // there. A blank at index 30 is ignored and the cut stays at 57, mid-word.
    if (blank > most * 2 / 3)
        end = blank;
    return text.left(end).trimmed() + QStringLiteral("...");
}

QString escaped(const QString &text)
{
    QString out;
    appendEscaped(out, text);
    return out;
}
} // namespace

// The first character that belongs to a listed script decides the result, and code points are
// scanned so characters outside the BMP are read whole. Hebrew and Arabic win at once and set
// right-to-left. Kana and Hangul also win at once, even after Han. Once a Han character has been
// seen, Cyrillic, Greek, Thai and Latin letters no longer decide, so "漢字 abc" gives "zh" while
// "漢字かな" gives "ja". Text with no letter from these ranges, such as "123", gives "en".
TextLanguage languageOf(const QString &text)
{
    bool han = false;
    for (char32_t c : text.toUcs4()) {
        if (within(c, 0x0590, 0x05FF) || within(c, 0xFB1D, 0xFB4F))
            return {QStringLiteral("he"), true};
        if (within(c, 0x0600, 0x06FF) || within(c, 0x0750, 0x077F) || within(c, 0x08A0, 0x08FF)
            || within(c, 0xFB50, 0xFDFF) || within(c, 0xFE70, 0xFEFF))
            return {QStringLiteral("ar"), true};
        if (within(c, 0x3040, 0x30FF) || within(c, 0x31F0, 0x31FF) || within(c, 0xFF66, 0xFF9F))
            return {QStringLiteral("ja"), false};
        if (within(c, 0xAC00, 0xD7AF) || within(c, 0x1100, 0x11FF) || within(c, 0x3130, 0x318F))
            return {QStringLiteral("ko"), false};
        if (within(c, 0x4E00, 0x9FFF) || within(c, 0x3400, 0x4DBF) || within(c, 0x20000, 0x2FFFF))
            han = true;
        else if (!han && within(c, 0x0400, 0x04FF))
            return {QStringLiteral("ru"), false};
        else if (!han && within(c, 0x0370, 0x03FF))
            return {QStringLiteral("el"), false};
        else if (!han && within(c, 0x0E00, 0x0E7F))
            return {QStringLiteral("th"), false};
        else if (!han && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return {QStringLiteral("en"), false};
    }
    return {han ? QStringLiteral("zh") : QStringLiteral("en"), false};
}

QString CreatePublishedPage(SettingsRecord &record, MessageSink &messages, const PagePoster &poster, bool transparent)
{
    QString snippet = CreateModernSnippet(record, messages); // puts the default text into an empty box first
    // This must run after CreateModernSnippet, so that an empty box gives the default text as the
    // page's words rather than an empty title.
    const QString words = wordsOf(record);
    const TextLanguage language = languageOf(words);
    // The text is cut before it is escaped, so the cut never splits an entity and the head stays
    // ASCII. The limits of 60 and 160 count characters before escaping.
    const QString title = escaped(cut(words, 60));
    const QString description = escaped(cut(words, 160));

    QString out;
    out += QLatin1String("<!DOCTYPE html>") + kCrLf;
    out += QLatin1String("<html lang=\"") + language.lang + QLatin1String("\" dir=\"")
        + QLatin1String(language.rightToLeft ? "rtl" : "ltr") + QLatin1String("\">") + kCrLf;
    out += QLatin1String("<head>") + kCrLf;
    out += QLatin1String("<meta charset=\"utf-8\">") + kCrLf;
    out += QLatin1String("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">") + kCrLf;
    out += QLatin1String("<title>") + title + QLatin1String("</title>") + kCrLf;
    out += QLatin1String("<meta name=\"description\" content=\"") + description + QLatin1String("\">") + kCrLf;
    out += QLatin1String("<meta property=\"og:title\" content=\"") + title + QLatin1String("\">") + kCrLf;
    out += QLatin1String("<meta property=\"og:description\" content=\"") + description + QLatin1String("\">") + kCrLf;
    out += QLatin1String("<meta property=\"og:type\" content=\"website\">") + kCrLf;
    // An empty file name leaves out every og:image line and the data-still attribute.
    if (!poster.fileName.isEmpty()) {
        out += QLatin1String("<meta property=\"og:image\" content=\"") + escaped(poster.fileName)
            + QLatin1String("\">") + kCrLf;
        out += QLatin1String("<meta property=\"og:image:width\" content=\"") + QString::number(poster.width)
            + QLatin1String("\">") + kCrLf;
        out += QLatin1String("<meta property=\"og:image:height\" content=\"") + QString::number(poster.height)
            + QLatin1String("\">") + kCrLf;
        // The description is reused as the image's alt text.
        out += QLatin1String("<meta property=\"og:image:alt\" content=\"") + description + QLatin1String("\">") + kCrLf;
        // Readers who ask for reduced motion see the poster's moment.
        snippet.replace(QLatin1String("<span data-tarvo="),
                        QLatin1String("<span data-still=\"") + QString::number(poster.ms)
                            + QLatin1String("\" data-tarvo="));
    }
    // The player reads it as the value that leaves the background out.
    if (transparent) {
        // This runs after the poster step, whose inserted text also ends in " data-tarvo=". The
        // span therefore reads data-still, then the transparent attribute, then data-tarvo. Every
        // occurrence in the snippet is changed, not only the first.
        snippet.replace(QLatin1String(" data-tarvo="), QLatin1String(" data-") + QLatin1String(kTransparentParam)
                                                            + QLatin1String("=\"") + QLatin1String(kTransparentValue)
                                                            + QLatin1String("\" data-tarvo="));
    }
    out += QLatin1String("</head>") + kCrLf;
    out += QLatin1String("<body>") + kCrLf;
    out += snippet + kCrLf;
    // The player script line comes after the snippet inside the body.
    out += playerScriptLine() + kCrLf;
    out += QLatin1String("</body>") + kCrLf;
    out += QLatin1String("</html>") + kCrLf;
    return out;
}

} // namespace tarvo
