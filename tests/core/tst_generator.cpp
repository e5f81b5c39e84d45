/*
 * Checks the code generator against fixed expected text: the applet tag, the HTML page around it,
 * the span-based snippet, the published page, and the helpers that format speeds, font sizes,
 * styles, colours, escapes and class-file messages. Most cases start from a fresh SettingsRecord,
 * pick an effect with selectTab and effectIndex, and set a few fields. They then compare the
 * output of CreateApplet or a sibling, often split on CRLF so that one line can be checked by its
 * position. A MessageRecorder collects what the generator would show the user, so a case can
 * require no message or exactly one. CreateApplet can write back into its record, as defaultText
 * shows, so cases whose outputs must match use separate records.
 */
#include "core/effect_catalogue.h"
#include "core/numbers.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "generator/class_files.h"
#include "generator/page_builder.h"
#include "generator/modern_snippet.h"
#include "generator/published_page.h"
#include "generator/tag_builder.h"
#include "generator/value_format.h"
#include "doubles.h"

#include "worked_example.h"

#include <QtTest>

using namespace tarvo;

namespace {
// Joins without a trailing separator, so an expected block compares equal only if the generator
// also ends its last line without CRLF.
QString crlf(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")); }

// The settings of the worked example: Ricochet, Hello in Arial 24, bold, red on
// white, 600 x 100, Top, vspace 20, hspace 10, centred on the page.
SettingsRecord workedExample()
{
    // A fresh record on its own yields the Zoom tag of startupZoomTag; the lines below turn it
    // into the worked example.
    SettingsRecord r;
    selectTab(r, effectIndex("Ricochet"));
    // Writes slot 0 of speedDisplay. A fresh Ricochet record already writes speed 500 (see
    // effectBlocks), so the worked speed stays 500 either way.
    r.speedDisplay[0] = "500";
    r.stringCenterText = "Hello";
    r.sampleFontName = "Arial";
    r.fontSizeBox = "24";
    // Only the state 1 counts as on (see style): bold 1 turns bold on and italic 2 leaves italic
    // off, so the style written is "bold".
    r.boldState = 1;
    r.italicState = 2;
    // Colours keep red in the low byte: 255 becomes "255,0,0" and 0xFFFFFF becomes "255,255,255",
    // as the snippet's data-color and data-background show.
    r.line0ForeColor = 255;
    r.multitextBackColor = 0xFFFFFF;
    // pageAlign 1 wraps the tag in a centred P, and lineAlign 2 gives align Top, as the snippet's
    // data-align shows.
    r.pageAlign = 1;
    r.lineAlign = 2;
    return r;
}

// Built once at static initialisation and shared by workedTag and workedPage; the 22-line count in
// workedPage means it holds 17 lines.
const QStringList kWorkedTag = fixtures::workedTagLines();

// The lines between ">" and the text/list block: the effect's own lines.
QString effectBlockOf(const QString &tag)
{
    // In the tags these tests build, the first ">" that ends a line is the lone line that closes
    // the opening tag. Adding 3 skips the ">" and its CRLF.
    const int start = tag.indexOf(QLatin1String(">\r\n")) + 3;
    // The effect's own params stop where the text param begins; list effects write line1 instead,
    // so that is the fallback end.
    int end = tag.indexOf(QLatin1String("<param name=\"text\""));
    if (end < 0)
        end = tag.indexOf(QLatin1String("<param name=\"line1\""));
    return tag.mid(start, end - start);
}
} // namespace

class TestGenerator : public QObject {
    Q_OBJECT
private slots:
    void workedTag()
    {
        SettingsRecord r = workedExample();
        testsupport::MessageRecorder sink;
        const QString tag = CreateApplet(r, sink);
        // On failure the list comparison reports the first differing line; the string comparison
        // then pins the CRLF joins as a whole.
        QCOMPARE(tag.split("\r\n"), kWorkedTag);
        QCOMPARE(tag, crlf(kWorkedTag));
        QVERIFY(sink.messages.isEmpty());
    }

    void workedPage()
    {
        SettingsRecord r = workedExample();
        // htmlSelected makes CreateHtmlCode wrap the bare tag in a fixed skeleton of three opening
        // lines and two closing lines.
        r.htmlSelected = true;
        testsupport::MessageRecorder sink;
        QStringList expected = {"<HTML>", "<HEAD><TITLE>Title</TITLE></HEAD>", "<BODY>"};
        expected += kWorkedTag;
        expected += QStringList{"</BODY>", "</HTML>"};
        // Checks the fixture's size as well: 22 minus the 5 skeleton lines leaves 17 tag lines.
        QCOMPARE(expected.size(), 22);
        QCOMPARE(CreateHtmlCode(r, sink), crlf(expected));
    }

    // The code without APPLET of the worked example: the tag's values as data-
    // attributes, the text as content.
    void workedModernSnippet()
    {
        SettingsRecord r = workedExample();
        testsupport::MessageRecorder sink;
        // The same values as the tag, traced through: Arial becomes Helvetica, size 24 becomes "
        // 24", colour 255 becomes 255,0,0 and pageAlign 1 gives a centred P. The text goes between
        // the span tags, not into an attribute.
        QCOMPARE(CreateModernSnippet(r, sink),
                 crlf({"<P Align=\"center\"><span data-tarvo=\"ricochet\" data-width=\"600\" data-height=\"100\" "
                       "data-align=\"Top\" data-vspace=\"20\" data-hspace=\"10\"",
                       "data-speed=\"500\" data-startposition=\"20\" data-horizontal=\"5\" data-vertical=\"1\" "
                       "data-font=\"Helvetica\" data-fontsize=\" 24\" data-style=\"bold\" data-color=\"255,0,0\" "
                       "data-background=\"255,255,255\">Hello</span></P>"}));
        QVERIFY(sink.messages.isEmpty());
    }

    // Text, list lines and numbers go in escaped: no typed text adds markup,
    // every character outside ASCII is a reference, and a width that is no
    // number is left empty.
    void modernSnippetEscapes_data()
    {
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("opening");
        // Every markup character of the text becomes an entity, so the content ends with escaped
        // tags and no real <b>.
        QTest::newRow("markup in the text") << "Zoom" << QStringList{"<b>\"T&J\"</b>"} << "600"
            << ">&lt;b&gt;&quot;T&amp;J&quot;&lt;/b&gt;</span>" << "<span data-tarvo=\"zoom\" data-width=\"600\"";
        // The width holds a blank and an attribute, so it is not numeric and data-width is written
        // empty. The text outside ASCII becomes numeric references.
        QTest::newRow("non-ASCII text, attribute in the width") << "Morph" << QStringList{QString::fromUtf8("Caf\xc3\xa9 \xe6\x9d\xb1")}
            << "600 onload=alert(1)" << ">Caf&#233; &#26481;</span>" << "<span data-tarvo=\"morph\" data-width=\"\"";
        // A list effect gives each line its own inner span, with lines joined by <br> and CRLF; an
        // empty line still yields an empty span.
        QTest::newRow("list lines") << "Marquee" << QStringList{"one <i>", "", QString::fromUtf8("\xd8\xb3")} << "300"
            << "><span>one &lt;i&gt;</span><br>\r\n<span></span><br>\r\n<span>&#1587;</span></span>"
            << "<span data-tarvo=\"marquee\" data-width=\"300\"";
        // An empty single text falls back to the default text. Only the start of the opening tag
        // is checked in this row.
        QTest::newRow("empty text: the default") << "Ripple" << QStringList{""} << "600"
            << ">Brellow Software</span>" << "<span data-tarvo=\"ripple\"";
    }
    void modernSnippetEscapes()
    {
        QFETCH(QString, effect);
        QFETCH(QStringList, texts);
        QFETCH(QString, width);
        QFETCH(QString, content);
        QFETCH(QString, opening);
        SettingsRecord r;
        selectTab(r, effectIndex(effect));
        // pageAlign -1 drops the P wrapper, so the code must begin directly with the span named in
        // the opening column.
        r.pageAlign = -1;
        r.appletText[0] = width;
        // List captions take their lines from r.list, the others take stringCenterText. The list
        // is replaced by a fresh LineList before the row's lines are added.
        if (isListCaption(effect)) {
            r.list = LineList();
            for (const QString &t : texts)
                r.list.add(t, 0xFFFFFF, 10);
        } else {
            r.stringCenterText = texts.first();
        }
        testsupport::MessageRecorder sink;
        const QString code = CreateModernSnippet(r, sink);
        QVERIFY2(code.startsWith(opening), qPrintable(code));
        QVERIFY2(code.endsWith(content), qPrintable(code));
        // Every character must be below 0x80, because references replace everything outside ASCII.
        for (QChar c : code)
            QVERIFY(c.unicode() < 0x80);
        // The element holds no text attribute and no PARAM.
        QVERIFY(!code.contains(QStringLiteral("data-text")) && !code.contains(QStringLiteral("<param")));
    }

    // lang and dir of the published page, from the script of the text.
    void languageOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("rtl");
        // The texts are given as UTF-8 bytes; each row's name states its script, and lang and rtl
        // are the expected results.
        QTest::newRow("Latin") << QString::fromUtf8("Caf\xc3\xa9") << "en" << false;
        // Digits that come before the letters do not settle the result; the letters that follow
        // decide it.
        QTest::newRow("Arabic after digits") << QString::fromUtf8("2024 \xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7") << "ar" << true;
        QTest::newRow("Hebrew") << QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d") << "he" << true;
        // Han followed by kana gives ja while Han alone gives zh, so Han characters by themselves
        // cannot settle Japanese.
        QTest::newRow("Japanese: Han, then kana") << QString::fromUtf8("\xe6\x9d\xb1\xe4\xba\xac\xe3\x81\xb8") << "ja" << false;
        QTest::newRow("Han alone") << QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87") << "zh" << false;
        QTest::newRow("Korean") << QString::fromUtf8("\xed\x95\x9c\xea\xb8\x80") << "ko" << false;
        QTest::newRow("Cyrillic") << QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8") << "ru" << false;
        // A text without letters falls back to en, written left to right.
        QTest::newRow("no letters") << "123 !" << "en" << false;
    }
    void languageOfText()
    {
        QFETCH(QString, text);
        QFETCH(QString, lang);
        QFETCH(bool, rtl);
        const TextLanguage l = languageOf(text);
        QCOMPARE(l.lang, lang);
        QCOMPARE(l.rightToLeft, rtl);
    }

    // A long text: title cut at 60, description at 160 characters, escaped.
    void publishedPageCutsAndEscapes()
    {
        SettingsRecord r = workedExample();
        // Seventy a's, six characters of markup and a hundred z's make 176 characters, longer than
        // both the title limit and the description limit.
        r.stringCenterText = QString(70, QLatin1Char('a')) + QStringLiteral(" <b>\"&") + QString(100, QLatin1Char('z'));
        testsupport::MessageRecorder sink;
        const QString page = CreatePublishedPage(r, sink, PagePoster{QStringLiteral("poster.png"), 600, 100, 1234});
        // The title keeps 57 a's and adds "...", which is 60 characters in all.
        QVERIFY(page.contains(QStringLiteral("<title>") + QString(57, QLatin1Char('a')) + QStringLiteral("...</title>")));
        // The markup sits at positions 71 to 76, inside the 160-character cut, so it appears
        // escaped and whole. Only this prefix is checked.
        QVERIFY(page.contains(QStringLiteral("<meta name=\"description\" content=\"") + QString(70, QLatin1Char('a'))
                              + QStringLiteral(" &lt;b&gt;&quot;&amp;")));
        // The poster's 600 shows up as og:image:width.
        QVERIFY(page.contains(QStringLiteral("<meta property=\"og:image:width\" content=\"600\">")));
        // The poster's 1234 shows up as data-still, placed before data-tarvo on the span.
        QVERIFY(page.contains(QStringLiteral("<span data-still=\"1234\" data-tarvo=\"ricochet\"")));
        // The escaped page is ASCII throughout.
        for (QChar c : page)
            QVERIFY(c.unicode() < 0x80);
        // Without a poster the page names none.
        QVERIFY(!CreatePublishedPage(r, sink, PagePoster{}).contains(QStringLiteral("og:image")));
    }

    void bareTagUntilHtmlChosen()
    {
        // Without htmlSelected, the HTML path yields just the tag. Two records are used because
        // CreateApplet may write into its record (see defaultText), so each call gets an untouched
        // one.
        SettingsRecord a = workedExample();
        SettingsRecord b = workedExample();
        testsupport::MessageRecorder sink;
        QCOMPARE(CreateHtmlCode(a, sink), CreateApplet(b, sink));
    }

    void startupZoomTag()
    {
        SettingsRecord r;
        testsupport::MessageRecorder sink;
        // A record left at its defaults gives the Zoom tag: a left P, the start-up text,
        // TimesRoman at " 20", normal style, and colour 64,64,64 on white.
        const QString tag = CreateApplet(r, sink);
        QCOMPARE(tag, crlf({
            "<P Align=\"left\"><applet",
            " code= zoom.class",
            " width=600 height=100",
            " align = Top",
            " vspace = 20 hspace = 10",
            ">",
            "<param name=\"speed\" value=\"500\">",
            "<param name=\"sizeChange\" value=\"2\">",
            "<param name=\"FocalSize\" value=\"10\">",
            "<param name=\"text\" value=\"Enter Text Here\">",
            "<param name=\"font\" value=\"TimesRoman\">",
            "<param name=\"fontsize\" value=\" 20\">",
            "<param name=\"style\" value=\"normal\">",
            "<param name=\"color\" value=\"64,64,64\">",
            "<param name=\"background\" value=\"255,255,255\">",
            "</applet></P>",
        }));
    }

    void effectBlocks_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("block");
        // Builds one CRLF-ended param line. Each block below joins these in the order the
        // generator writes them.
        auto p = [](const char *n, const char *v) {
            return QStringLiteral("<param name=\"%1\" value=\"%2\">\r\n").arg(n, v);
        };
        QTest::newRow("Ricochet") << "Ricochet"
            << p("speed", "500") + p("startPosition", "20") + p("horizontal", "5") + p("vertical", "1");
        QTest::newRow("Hopscotch") << "Hopscotch"
            << p("speed", "500") + p("vertical", "10") + p("jumpstep", "20") + p("popcorn", "yes");
        QTest::newRow("Zoom") << "Zoom" << p("speed", "500") + p("sizeChange", "2") + p("FocalSize", "10");
        QTest::newRow("Slither") << "Slither" << p("speed", "500") + p("horizontal", "10") + p("vertical", "2");
        // Serpent alone writes a speed with a leading blank: it is derived from the display (see
        // serpentSpeed), and 51 minus the start value 25 gives " 26".
        QTest::newRow("Serpent") << "Serpent" << p("speed", " 26") + p("vertical", "2");
        QTest::newRow("Ripple") << "Ripple" << p("speed", "500") + p("vertical", "5") + p("jumpheight", "10");
        // Curtain's center value is written without quotes, so it is spelled out instead of built
        // with p.
        QTest::newRow("Curtain") << "Curtain"
            << p("speed", "500") + p("vertical", "5") + "<param name=\"center\" value=true>\r\n";
        QTest::newRow("Wanderer") << "Wanderer" << p("speed", "250");
        QTest::newRow("Marquee") << "Marquee" << p("speed", "500") + p("horizontal", "10");
        QTest::newRow("Scatter") << "Scatter" << p("speed", "500") + p("scatterDist", "10");
        QTest::newRow("Undulate") << "Undulate" << p("speed", "500") + p("jumpheight", "21") + p("vertical", "7");
        QTest::newRow("Morph") << "Morph" << p("speed", "500") + p("horizontal", "30");
    }
    void effectBlocks()
    {
        QFETCH(QString, caption);
        QFETCH(QString, block);
        SettingsRecord r;
        selectTab(r, effectIndex(caption));
        testsupport::MessageRecorder sink;
        const QString tag = CreateApplet(r, sink);
        QCOMPARE(effectBlockOf(tag), block);
        // Each class file name is the caption in lower case plus .class, written on the code line.
        QVERIFY(tag.contains(" code= " + caption.toLower() + ".class\r\n"));
    }

    void popcornNo()
    {
        SettingsRecord r;
        selectTab(r, effectIndex("Hopscotch"));
        // Clearing the Hopscotch random option writes popcorn "no"; the check also pins it
        // directly before the text param.
        r.hopscotchRandomYes = false;
        testsupport::MessageRecorder sink;
        QVERIFY(CreateApplet(r, sink).contains("<param name=\"jumpstep\" value=\"20\">\r\n"
                                               "<param name=\"popcorn\" value=\"no\">\r\n<param name=\"text\""));
    }

    void serpentSpeed_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("value");
        // Speed is 51 minus the display, rounded half to even after the subtraction, with a blank
        // before non-negative results: 24.5 gives 26.5, which rounds to 26, and 25.5 gives 25.5,
        // which also rounds to 26.
        QTest::newRow("slider right") << "0" << " 51";
        QTest::newRow("start") << "25" << " 26";
        QTest::newRow("slider left") << "50" << " 1";
        QTest::newRow("empty counts as 0") << "" << " 51";
        // Non-numeric text counts as 0, and only a leading number is read: "30x" gives 51 - 30 =
        // 21.
        QTest::newRow("not a number") << "abc" << " 51";
        QTest::newRow("leading number") << "30x" << " 21";
        QTest::newRow("half to even down") << "24.5" << " 26";
        QTest::newRow("half to even up") << "25.5" << " 26";
        // A display of 60 gives 51 - 60 = -9; a negative result takes the minus sign where the
        // blank would be.
        QTest::newRow("beyond the slider") << "60" << "-9";
    }
    void serpentSpeed()
    {
        QFETCH(QString, display);
        QFETCH(QString, value);
        SettingsRecord r;
        const int i = effectIndex("Serpent");
        selectTab(r, i);
        // The display is indexed by effect, so Serpent's own slot is written here, not slot 0.
        r.speedDisplay[i] = display;
        testsupport::MessageRecorder sink;
        QVERIFY(CreateApplet(r, sink).contains("<param name=\"speed\" value=\"" + value + "\">\r\n"));
    }

    void defaultText_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<bool>("textLine");
        QTest::newRow("single-text tab fills the box") << "Ricochet" << "Brellow Software" << true;
        QTest::newRow("Curtain leaves it empty") << "Curtain" << "" << false;
        QTest::newRow("Marquee leaves it empty") << "Marquee" << "" << false;
    }
    void defaultText()
    {
        QFETCH(QString, caption);
        QFETCH(QString, textAfter);
        QFETCH(bool, textLine);
        SettingsRecord r;
        selectTab(r, effectIndex(caption));
        // Cleared so the default applies. The record is checked afterwards because CreateApplet
        // writes the default back into it.
        r.stringCenterText.clear();
        testsupport::MessageRecorder sink;
        const QString tag = CreateApplet(r, sink);
        QCOMPARE(r.stringCenterText, textAfter);
        QCOMPARE(tag.contains("<param name=\"text\" value=\"Brellow Software\">\r\n"), textLine);
        // Checking the bare "text" name as well shows that Curtain and Marquee write no text param
        // at all.
        QCOMPARE(tag.contains("<param name=\"text\""), textLine);
    }

    void listLines()
    {
        SettingsRecord r;
        // Marquee is a list effect: its lines come after the effect block as line1, line2 and
        // line3, and before the font param.
        selectTab(r, effectIndex("Marquee"));
        for (const char *t : {"Welcome", "to", "my page"})
            r.list.add(t, 0xFFFFFF, 10);
        testsupport::MessageRecorder sink;
        const QString tag = CreateApplet(r, sink);
        QVERIFY(tag.contains("<param name=\"horizontal\" value=\"10\">\r\n"
                             "<param name=\"line1\" value=\"Welcome\">\r\n"
                             "<param name=\"line2\" value=\"to\">\r\n"
                             "<param name=\"line3\" value=\"my page\">\r\n"
                             "<param name=\"font\""));
    }

    void multiText_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        // An empty list still writes line1 with an empty value, so a list is never written as no
        // line at all.
        QTest::newRow("empty list gives line1") << QStringList{} << "<param name=\"line1\" value=\"\">\r\n";
        QStringList ten;
        for (int i = 1; i <= 10; ++i)
            ten << QString::number(i);
        // An empty expectation marks this row for the suffix check below, where ten lines run up
        // to line10.
        QTest::newRow("tenth line") << ten << QString();
        QTest::newRow("escaped line") << QStringList{"a<b>&\"c\""}
                                      << "<param name=\"line1\" value=\"a&lt;b&gt;&amp;&quot;c&quot;\">\r\n";
    }
    void multiText()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        LineList l;
        for (const QString &t : lines)
            l.add(t, 0xFFFFFF, 10);
        const QString out = GetMultiText(l);
        if (!expected.isEmpty())
            QCOMPARE(out, expected);
        else
            QVERIFY(out.endsWith("<param name=\"line9\" value=\"9\">\r\n<param name=\"line10\" value=\"10\">\r\n"));
    }

    void wrapperAndAlignment_data()
    {
        QTest::addColumn<int>("pageAlign");
        QTest::addColumn<int>("lineAlign");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("alignLine");
        QTest::addColumn<QString>("last");
        // pageAlign 0, 1 and 2 give left, center and right P wrappers and -1 drops the wrapper;
        // lineAlign 0 to 8 give Left, Right, Top, texttop, Middle, AbsMiddle, BaseLine, Bottom and
        // AbsBottom.
        QTest::newRow("left, Left") << 0 << 0 << "<P Align=\"left\"><applet" << " align = Left" << "</applet></P>";
        QTest::newRow("right, Right") << 2 << 1 << "<P Align=\"right\"><applet" << " align = Right" << "</applet></P>";
        QTest::newRow("none, texttop") << -1 << 3 << "<applet" << " align = texttop" << "</applet>";
        QTest::newRow("Middle") << 0 << 4 << "<P Align=\"left\"><applet" << " align = Middle" << "</applet></P>";
        QTest::newRow("AbsMiddle") << 0 << 5 << "<P Align=\"left\"><applet" << " align = AbsMiddle" << "</applet></P>";
        QTest::newRow("BaseLine") << 0 << 6 << "<P Align=\"left\"><applet" << " align = BaseLine" << "</applet></P>";
        QTest::newRow("Bottom") << 0 << 7 << "<P Align=\"left\"><applet" << " align = Bottom" << "</applet></P>";
        QTest::newRow("AbsBottom") << 0 << 8 << "<P Align=\"left\"><applet" << " align = AbsBottom" << "</applet></P>";
        // lineAlign -1 leaves the value after "align = " empty.
        QTest::newRow("no line option") << 1 << -1 << "<P Align=\"center\"><applet" << " align = " << "</applet></P>";
    }
    void wrapperAndAlignment()
    {
        QFETCH(int, pageAlign);
        QFETCH(int, lineAlign);
        QFETCH(QString, first);
        QFETCH(QString, alignLine);
        QFETCH(QString, last);
        SettingsRecord r;
        r.pageAlign = pageAlign;
        r.lineAlign = lineAlign;
        testsupport::MessageRecorder sink;
        const QStringList lines = CreateApplet(r, sink).split("\r\n");
        QCOMPARE(lines.first(), first);
        QCOMPARE(lines.at(3), alignLine);
        QCOMPARE(lines.last(), last);
    }

    // Texts copied into values are escaped; the four numbers of the opening tag
    // are written as they stand only when numeric, else as an empty quoted value
    // (an empty unquoted one would swallow the next attribute).
    void markupCannotGetIn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("textLine");
        QTest::addColumn<QString>("sizeLine");
        QTest::addColumn<QString>("fieldLine");
        QTest::newRow("plain values unchanged") << "Hello" << "600" << "2"
            << "<param name=\"text\" value=\"Hello\">" << " width=600 height=100"
            << "<param name=\"sizeChange\" value=\"2\">";
        // A width with blanks around it still counts as numeric and is written with its blanks,
        // which leaves two blanks before height.
        QTest::newRow("quote and ampersand") << "Say \"hi\" & go" << " 600 " << "2"
            << "<param name=\"text\" value=\"Say &quot;hi&quot; &amp; go\">" << " width= 600  height=100"
            << "<param name=\"sizeChange\" value=\"2\">";
        // A field value is copied into its param escaped, so a quote that would close the
        // attribute becomes &quot;. The width -5 is numeric and is kept.
        QTest::newRow("tags") << "<script>x</script>" << "-5" << "\"><script>"
            << "<param name=\"text\" value=\"&lt;script&gt;x&lt;/script&gt;\">" << " width=-5 height=100"
            << "<param name=\"sizeChange\" value=\"&quot;&gt;&lt;script&gt;\">";
        // A width that is not purely numeric becomes an empty quoted value, so the attribute after
        // it cannot be swallowed.
        QTest::newRow("attribute in the width") << "x" << "600 onload=alert(1)" << "2"
            << "<param name=\"text\" value=\"x\">" << " width=\"\" height=100"
            << "<param name=\"sizeChange\" value=\"2\">";
        QTest::newRow("empty width") << "x" << "" << "2"
            << "<param name=\"text\" value=\"x\">" << " width=\"\" height=100"
            << "<param name=\"sizeChange\" value=\"2\">";
        // Escaping is applied even to text that already holds an entity, so &amp; becomes
        // &amp;amp;.
        QTest::newRow("entity already written") << "&amp;" << "600" << "2"
            << "<param name=\"text\" value=\"&amp;amp;\">" << " width=600 height=100"
            << "<param name=\"sizeChange\" value=\"2\">";
    }
    void markupCannotGetIn()
    {
        QFETCH(QString, text);
        QFETCH(QString, width);
        QFETCH(QString, field);
        QFETCH(QString, textLine);
        QFETCH(QString, sizeLine);
        QFETCH(QString, fieldLine);
        SettingsRecord r;
        r.stringCenterText = text;
        r.appletText[0] = width;
        // Writes Zoom's sizeChange field; a fresh record is on Zoom, so the value shows up in the
        // tag.
        r.fieldText[fieldIndex("txtSizechangeZoom")] = field;
        testsupport::MessageRecorder sink;
        const QStringList lines = CreateApplet(r, sink).split("\r\n");
        QVERIFY2(lines.contains(textLine), qPrintable(lines.join('\n')));
        QCOMPARE(lines.at(2), sizeLine);
        QVERIFY(lines.contains(fieldLine));
    }

    // Long texts are scanned in blocks: a special character is found wherever it
    // stands, also in the last, partial block.
    void escapingAtEveryPosition()
    {
        // Lengths around 8 and 16 put the special character inside a full block, at a block edge
        // and in a short tail.
        for (int length : {1, 7, 8, 9, 15, 16, 17, 33}) {
            for (int at = 0; at < length; ++at) {
                // Each case checks htmlEscape and the list path, which must escape in the same
                // way.
                for (QChar special : {QChar('&'), QChar('"'), QChar('<'), QChar('>')}) {
                    QString text(length, QChar('a'));
                    text[at] = special;
                    QString expected = text;
                    expected.replace("&", "&amp;").replace("\"", "&quot;").replace("<", "&lt;").replace(">", "&gt;");
                    QCOMPARE(htmlEscape(text), expected);
                    LineList list;
                    list.add(text, 0xFFFFFF, 10);
                    QCOMPARE(GetMultiText(list), "<param name=\"line1\" value=\"" + expected + "\">\r\n");
                }
            }
            // Outside ASCII, wherever it stands: one reference per character.
            for (int at = 0; at < length; ++at) {
                QString text(length, QChar('a'));
                text[at] = QChar(0xE9);
                QString expected = text;
                expected.replace(QChar(0xE9), "&#233;");
                QCOMPARE(htmlEscape(text), expected);
                LineList list;
                list.add(text, 0xFFFFFF, 10);
                QCOMPARE(GetMultiText(list), "<param name=\"line1\" value=\"" + expected + "\">\r\n");
            }
            // A text made only of one character outside ASCII expands to one reference per
            // character, at every length.
            QString smiles;
            for (int i = 0; i < length; ++i)
                smiles += "&#9786;";
            QCOMPARE(htmlEscape(QString(length, QChar(0x263A))), smiles);
        }
    }

    // Pure-ASCII code: every character outside ASCII the user typed (text,
    // list lines, field values) is a numeric character reference, one per
    // code point; ASCII text stays as it is.
    void nonAsciiAsReferences_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // References give each code point in decimal; for example, U+00E9 becomes &#233;.
        QTest::newRow("Latin") << QString::fromUtf8("Caf\u00e9 Zo\u00eb opens Friday!")
                               << "Caf&#233; Zo&#235; opens Friday!";
        QTest::newRow("Greek") << QString::fromUtf8("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac")
                               << "&#917;&#955;&#955;&#951;&#957;&#953;&#954;&#940;";
        QTest::newRow("CJK") << QString::fromUtf8("\u6771\u4eac") << "&#26481;&#20140;";
        // Outside the basic plane: the code point, not the two UTF-16 halves.
        QTest::newRow("emoji with skin tone") << QString::fromUtf8("\U0001F44D\U0001F3FD") << "&#128077;&#127997;";
        QTest::newRow("combining acute") << QString::fromUtf8("e\u0301") << "e&#769;";
        QTest::newRow("with markup") << QString::fromUtf8("Tom & J\u00e9r\u00f4me \"<3\"")
                                     << "Tom &amp; J&#233;r&#244;me &quot;&lt;3&quot;";
        // The highest code point still becomes a single reference of its full value.
        QTest::newRow("highest code point") << QString::fromUcs4(U"\U0010FFFF") << "&#1114111;";
        // A half without its partner cannot be written as such: the replacement character.
        QTest::newRow("lone high half") << QString(QChar(0xD83D)) + "x" << "&#65533;x";
        // An unpaired surrogate half becomes the replacement character wherever it stands,
        // including at the very end.
        QTest::newRow("lone low half at the end") << "x" + QString(QChar(0xDC4D)) << "x&#65533;";
        QTest::newRow("ASCII stays") << "Hello, world! 100% ~ {ok}" << "Hello, world! 100% ~ {ok}";
    }
    void nonAsciiAsReferences()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QCOMPARE(htmlEscape(typed), written);
        testsupport::MessageRecorder sink;

        SettingsRecord single;
        single.stringCenterText = typed;
        // The Zoom speed display is copied as typed, unlike Serpent's computed speed, so it is
        // escaped as well.
        single.speedDisplay[effectIndex("Zoom")] = typed;
        single.fieldText[fieldIndex("txtSizechangeZoom")] = typed;
        single.htmlSelected = true;
        const QString page = CreateHtmlCode(single, sink);
        QVERIFY(page.contains("<param name=\"text\" value=\"" + written + "\">\r\n"));
        QVERIFY(page.contains("<param name=\"speed\" value=\"" + written + "\">\r\n"));
        QVERIFY(page.contains("<param name=\"sizeChange\" value=\"" + written + "\">\r\n"));

        SettingsRecord list;
        selectTab(list, effectIndex("Marquee"));
        list.list.add(typed, 0xFFFFFF, 10);
        list.list.add("plain", 0xFFFFFF, 10);
        // The list path must escape like htmlEscape and leave the following plain line as it is.
        const QString tag = CreateApplet(list, sink);
        QVERIFY(tag.contains("<param name=\"line1\" value=\"" + written + "\">\r\n"
                             "<param name=\"line2\" value=\"plain\">\r\n"));
        for (const QString &code : {page, tag})
            for (QChar c : code)
                QVERIFY2(c.unicode() < 0x80, qPrintable(code));
    }

    void otherTagNumbersChecked()
    {
        SettingsRecord r;
        // The entries map to width, height, hspace and vspace in that order: the quoted height and
        // the bracketed hspace become empty quoted values.
        r.appletText = {"600", "1\"00", "<10>", "20 "};
        testsupport::MessageRecorder sink;
        const QStringList lines = CreateApplet(r, sink).split("\r\n");
        QCOMPARE(lines.at(2), QString(" width=600 height=\"\""));
        // "20 " counts as numeric and is kept with its trailing blank, so two blanks separate it
        // from hspace.
        QCOMPARE(lines.at(4), QString(" vspace = 20  hspace = \"\""));
    }

    void unsupportedFont_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("value");
        // Only these four exact names map to font names. A different name, a different case or an
        // empty name gives an empty value.
        QTest::newRow("Arial") << "Arial" << "Helvetica";
        QTest::newRow("Times New Roman") << "Times New Roman" << "TimesRoman";
        QTest::newRow("Courier New") << "Courier New" << "Courier";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "Dialog";
        QTest::newRow("Arial Black") << "Arial Black" << "";
        QTest::newRow("lower case") << "arial" << "";
        QTest::newRow("empty") << "" << "";
    }
    void unsupportedFont()
    {
        QFETCH(QString, font);
        QFETCH(QString, value);
        SettingsRecord r;
        r.sampleFontName = font;
        testsupport::MessageRecorder sink;
        const QString tag = CreateApplet(r, sink);
        QVERIFY(tag.contains("<param name=\"font\" value=\"" + value + "\">\r\n"));
        QVERIFY(tag.endsWith("</applet></P>"));
        if (value.isEmpty()) {
            // An unmapped font raises exactly one message, with no icon and an OK button, and the
            // tag is still written whole.
            QCOMPARE(sink.messages.size(), 1);
            QCOMPARE(sink.messages[0].text, QString("Font not supported!"));
            QCOMPARE(sink.messages[0].title, QString("Tarvo 1.4"));
            QCOMPARE(sink.messages[0].icon, MsgIcon::None);
            QCOMPARE(sink.messages[0].buttons, MsgButtons::Ok);
        } else {
            QVERIFY(sink.messages.isEmpty());
        }
    }

    void fontSize_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        // Numeric sizes get a blank in front unless they are negative; surrounding blanks are
        // trimmed and fractions are kept, while anything non-numeric writes nothing.
        QTest::newRow("12") << "12" << " 12";
        QTest::newRow("8") << "8" << " 8";
        QTest::newRow("blanks around") << " 36 " << " 36";
        QTest::newRow("negative") << "-4" << "-4";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not a number") << "big" << "";
        QTest::newRow("fraction") << "10.5" << " 10.5";
    }
    void fontSize()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QCOMPARE(GetFontSize(box), value);
    }

    void style_data()
    {
        QTest::addColumn<int>("bold");
        QTest::addColumn<int>("italic");
        QTest::addColumn<QString>("word");
        // Only the state 1 turns a style on; 0 and 2 both leave it off.
        QTest::newRow("start-up") << 0 << 0 << "normal";
        QTest::newRow("bold") << 1 << 0 << "bold";
        QTest::newRow("italic after bold off") << 2 << 1 << "italic";
        QTest::newRow("both") << 1 << 1 << "bold+italic";
        QTest::newRow("both off") << 2 << 2 << "normal";
    }
    void style()
    {
        QFETCH(int, bold);
        QFETCH(int, italic);
        QFETCH(QString, word);
        QCOMPARE(GetStyleType(bold, italic), word);
    }

    void colours_data()
    {
        QTest::addColumn<quint32>("colour");
        QTest::addColumn<QString>("value");
        // Colours are stored with red in the low byte, so 0x0A1408 splits into red 8, green 20 and
        // blue 10. Foreground and background are formatted alike.
        QTest::newRow("black") << quint32(0) << "0,0,0";
        QTest::newRow("dark grey") << quint32(4210752) << "64,64,64";
        QTest::newRow("grey") << quint32(8421504) << "128,128,128";
        QTest::newRow("white") << quint32(16777215) << "255,255,255";
        QTest::newRow("red") << quint32(255) << "255,0,0";
        QTest::newRow("green") << quint32(65280) << "0,255,0";
        QTest::newRow("blue") << quint32(0xFF0000) << "0,0,255";
        QTest::newRow("mixed") << quint32(0x0A1408) << "8,20,10";
    }
    void colours()
    {
        QFETCH(quint32, colour);
        QFETCH(QString, value);
        QCOMPARE(GetForeGroundColorValue(colour), value);
        QCOMPARE(GetBackGroundColorValue(colour), value);
    }

    void classFileMessageLayout()
    {
        // Each file name is indented by 11 blanks, ends with CRLF and follows a lone LF. An
        // unknown caption drops its own entry but keeps the LF before paintPot, which leaves three
        // breaks after ":-".
        const QString eleven(11, ' ');
        QCOMPARE(classFileMessage("Ricochet"),
                 QString("The following files need to be copied to the same directory as the HTML file\r\n"
                         "(Make sure the .class files are copied EXACTLY as they're shown below) :-\r\n\n"
                         + eleven + "ricochet.class\r\n"
                         "\n" + eleven + "paintPot.class\r\n"
                         "\n" + eleven + "typeFace.class\r\n"
                         "\n" + eleven + "stamp.class\r\n\n"
                         "The Tarvo code has been copied to the Clipboard.\r\n"
                         "Open your HTML editor, then use the paste function in the File\r\n"
                         "menu to insert the Tarvo code into your HTML document."));
        // An unknown caption lists the support files only.
        QVERIFY(classFileMessage("Nothing").contains(":-\r\n\n\n" + eleven + "paintPot.class\r\n"));
    }

    void classFilesOfEveryEffect()
    {
        // Every effect needs its own class plus the same three support files, in this order.
        for (const Effect &e : effects()) {
            const QStringList files = classFilesFor(e.caption);
            QCOMPARE(files, (QStringList{QString(e.classBase) + ".class", "paintPot.class",
                                         "typeFace.class", "stamp.class"}));
            QVERIFY(classFileMessage(e.caption).contains(QString(11, ' ') + e.classBase + ".class\r\n"));
        }
    }

    void unknownCaption()
    {
        SettingsRecord r;
        r.currentTab = 40;
        testsupport::MessageRecorder sink;
        const QStringList lines = CreateApplet(r, sink).split("\r\n");
        QCOMPARE(lines.at(1), QString(" code= .class"));
        QCOMPARE(lines.at(6), QString("<param name=\"text\" value=\"Enter Text Here\">"));
    }
};

// Runs without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(TestGenerator)
#include "tst_generator.moc"
