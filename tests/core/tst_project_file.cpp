/*
 * Saves projects to fixed 128-byte records, opens them again, and checks both the bytes and the
 * editor state that comes back. A record is a two-byte count, low byte first, then that many text
 * bytes, then zero padding, so it holds 126 text bytes at most. Records 1 to 44 hold settings,
 * record 45 holds the index of the last list line, and each record from 46 on holds one list line.
 * A text goes in Windows-1252, or as UTF-8 behind the marker EF BB BF when that code page cannot
 * hold it. The tests build settings or raw record texts and pass them through saveProject,
 * encodeProject and openProject, checking that each refusal tested leaves the file or the settings
 * as they were.
 */
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "generator/value_format.h"
#include "format/cp1252.h"
#include "core/new_project.h"
#include "format/project_file.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;

namespace {
// An unreadable file reads as an empty array.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// True only when the file opens and every byte is written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// New on the Ricochet tab, then Hello typed: the settings of the example file.
SettingsRecord exampleSettings()
{
    SettingsRecord r;
    selectTab(r, effectIndex("Ricochet"));
    // newProject comes after the tab is chosen because its size box follows the current tab; on
    // Ricochet that is 20, as newProject_data shows.
    r = newProject(r);
    r.stringCenterText = "Hello";
    return r;
}

// Record texts of the example file, record 1 first.
ProjectRecords exampleRecords()
{
    // There are 46 texts: records 1 to 45, then one empty list record, which Save writes even for
    // an empty list. Some numbers carry a leading space as written. Record 2, " 16777215", is the
    // white background 0xFFFFFF in decimal, and record 45, " 0", is the last line index of the
    // empty list.
    ProjectRecords recs = {
        "Hello", " 16777215", " 0", "10", "20", "Times New Roman", "normal",
        "20", "5", "1", " 25", "20", "10", "True", " 25", "2", "10", " 25",
        "10", "2", " 25", "2", " 25", "10", "5", " 25", "5", " 25", " 25",
        "10", " 25", "10", " 25", "21", "7", " 25", "30", " 25",
        "600", "100", "10", "20", "Left", "Top", " 0", ""};
    return recs;
}

// Encodes record texts the way Save does, without touching the disk.
QByteArray fileOf(const ProjectRecords &recs) { return encodeProject(recs).bytes; }

// The file with record n (1-based) holding exactly these text bytes.
QByteArray withRecord(QByteArray file, int n, const QByteArray &text)
{
    // Record n starts at (n - 1) * 128. The count is written low byte first, and the text
    // overwrites the same number of bytes in place, so the bytes after it keep what they held.
    const qsizetype at = qsizetype(n - 1) * 128;
    file[at] = char(text.size() & 0xFF);
    file[at + 1] = char(text.size() >> 8);
    file.replace(at + 2, text.size(), text);
    return file;
}

// The text bytes of record n (1-based) of a file.
QByteArray recordBytes(const QByteArray &file, int n)
{
    const qsizetype at = qsizetype(n - 1) * 128;
    // The two count bytes are read low byte first, then that many text bytes follow.
    const int count = quint8(file[at]) | (quint8(file[at + 1]) << 8);
    return file.mid(at + 2, count);
}

// A settings record far from the defaults, with a list of `lines` lines.
SettingsRecord busySettings(int lines)
{
    // Every field and slider gets its own value (3i + 1 and 4i), and the colours, fonts and
    // alignments differ from a new project's, so a setting that is lost or swapped on the way
    // shows up in a comparison.
    SettingsRecord r;
    selectTab(r, effectIndex("Marquee"));
    r.stringCenterText = "Caf\u00e9 \u20ac 5 & \"more\"";
    r.sampleBackColor = r.backgroundColor = r.multitextBackColor = 0x336699;
    r.sampleForeColor = r.line0ForeColor = r.textColor = 0x00FF00;
    r.listFontSize = "14";
    r.textFontSize = "36";
    r.fontNameBox = r.sampleFontName = r.listFontName = "Courier New";
    r.boldState = 1;
    r.italicState = 1;
    for (int i = 0; i < r.fieldText.size(); ++i)
        r.fieldText[i] = QString::number(i * 3 + 1);
    for (int i = 0; i < r.sliderValue.size(); ++i)
        r.sliderValue[i] = i * 4;
    r.hopscotchRandomYes = false;
    r.appletText = {"400", "50", "7", "9"};
    r.pageAlign = 2;
    r.lineAlign = 8;
    for (int i = 0; i < lines; ++i)
        r.list.add(QStringLiteral("Line \u00e4 %1").arg(i), r.backgroundColor, 14);
    return r;
}
} // namespace

// One temporary folder serves every test. Each test names its files inside it, and a name used
// again by a later test is overwritten.
class TestProjectFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void exampleFile()
    {
        const QString file = path("example.tvp");
        const SaveResult saved = saveProject(exampleSettings(), file);
        QVERIFY2(saved.ok, qPrintable(saved.message.text));
        const QByteArray b = readAll(file);
        // 5888 bytes is 46 records of 128. The spans checked start records 1, 2, 45 and 46, at 0,
        // 128, 44 * 128 = 5632 and 45 * 128 = 5760.
        QCOMPARE(b.size(), 5888);
        QCOMPARE(b.mid(0, 7), QByteArray::fromHex("050048656c6c6f"));
        QCOMPARE(b.mid(128, 11), QByteArray::fromHex("0900203136373737323135"));
        QCOMPARE(b.mid(5632, 4), QByteArray::fromHex("02002030"));
        QCOMPARE(b.mid(5760, 2), QByteArray::fromHex("0000"));
        // The saved file must also equal the encoding of the record texts, which ties saveProject
        // to encodeProject.
        QCOMPARE(b, fileOf(exampleRecords()));
        // Padding is zero bytes.
        QCOMPARE(b.mid(7, 121), QByteArray(121, '\0'));
    }

    void exampleWithThreeLines()
    {
        SettingsRecord r = exampleSettings();
        for (const char *t : {"Welcome", "to", "my page"})
            r.list.add(t, r.backgroundColor, 10);
        const QString file = path("three.tvp");
        QVERIFY(saveProject(r, file).ok);
        ProjectRecords expected = exampleRecords();
        // Record 45 becomes " 2", the index of the third line. The first line takes the place of
        // the empty list record, and the other two follow as records 47 and 48, for 48 * 128 =
        // 6144 bytes.
        expected[44] = " 2";
        expected[45] = "Welcome";
        expected << "to" << "my page";
        const QByteArray b = readAll(file);
        QCOMPARE(b.size(), 48 * 128);
        QCOMPARE(b, fileOf(expected));
        QCOMPARE(b.mid(5632, 4), QByteArray::fromHex("02002032"));
    }

    void saveOpenSaveGivesSameBytes_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("empty list") << 0;
        QTest::newRow("one line") << 1;
        QTest::newRow("ten lines") << 10;
    }
    void saveOpenSaveGivesSameBytes()
    {
        QFETCH(int, lines);
        const SettingsRecord original = busySettings(lines);
        const QString a = path("a.tvp"), b = path("b.tvp");
        QVERIFY(saveProject(original, a).ok);
        // Opening starts from a default record, so everything that matches must have come from the
        // file.
        const OpenResult opened = openProject(SettingsRecord(), a);
        QVERIFY2(opened.ok, qPrintable(opened.message.text));
        QVERIFY(saveProject(opened.record, b).ok);
        // Saving what was opened gives the same bytes, and the record texts agree with the
        // original's.
        QCOMPARE(readAll(b), readAll(a));
        QCOMPARE(projectRecords(opened.record), projectRecords(original));
    }

    void openRestoresTheEditor()
    {
        const QString file = path("busy.tvp");
        QVERIFY(saveProject(busySettings(10), file).ok);
        SettingsRecord start; // start-up state, Zoom tab
        const OpenResult o = openProject(start, file);
        QVERIFY(o.ok);
        const SettingsRecord &r = o.record;
        QCOMPARE(r.stringCenterText, QString("Caf\u00e9 \u20ac 5 & \"more\""));
        QCOMPARE(r.backgroundColor, quint32(0x336699));
        QCOMPARE(r.sampleBackColor, quint32(0x336699));
        QCOMPARE(r.multitextBackColor, quint32(0x336699));
        QCOMPARE(r.textColor, quint32(0x00FF00));
        QCOMPARE(r.line0ForeColor, quint32(0x00FF00));
        QCOMPARE(r.fontSizeBox, QString("36")); // Zoom is a single-text tab
        QCOMPARE(r.sampleFontSize, 36);
        QCOMPARE(r.fontNameBox, QString("Courier New"));
        QCOMPARE(r.sampleFontName, QString("Courier New"));
        QCOMPARE(r.listFontName, QString("Courier New"));
        QCOMPARE(GetStyleType(r), QString("bold+italic"));
        QCOMPARE(r.sliderValue[effectIndex("Serpent")], 16);
        QCOMPARE(r.speedDisplay[effectIndex("Serpent")], QString("34"));
        QCOMPARE(r.speedDisplay[effectIndex("Wanderer")], QString("220"));
        QVERIFY(!r.hopscotchRandomYes);
        QCOMPARE(r.appletText, (QVector<QString>{"400", "50", "7", "9"}));
        QCOMPARE(r.pageAlign, 2);
        QCOMPARE(r.lineAlign, 8);
        // The tab is not taken from the file; the editor stays on its own.
        QCOMPARE(r.currentTab, start.currentTab);
        // The list: ten lines, scroll bar shown, lines 4 to 9 narrowed.
        QCOMPARE(r.list.lastLine(), 9);
        QVERIFY(r.list.scrollVisible);
        QCOMPARE(r.list.scrollMax, 10);
        QCOMPARE(r.list.listHeight, 285 + 9 * 222);
        for (int i = 0; i <= 9; ++i) {
            QCOMPARE(r.list.line(i).text, QStringLiteral("Line \u00e4 %1").arg(i));
            QCOMPARE(r.list.line(i).width, i >= 4 ? 5340 : 5565);
            QCOMPARE(r.list.line(i).background, quint32(0x336699));
            QCOMPARE(r.list.line(i).fontSize, 14);
            QCOMPARE(r.list.line(i).top, i * 207);
        }
    }

    void openReplacesALongerList()
    {
        SettingsRecord before = busySettings(12);
        const QString file = path("example.tvp");
        QVERIFY(writeAll(file, fileOf(exampleRecords())));
        const OpenResult o = openProject(before, file);
        QVERIFY(o.ok);
        // The example file's list is empty, so all twelve lines of the start go, and the height
        // and scroll bar return to those of an empty list.
        QVERIFY(o.record.list.isEmpty());
        QCOMPARE(o.record.list.listHeight, 285);
        QVERIFY(!o.record.list.scrollVisible);
        QCOMPARE(o.record.fontSizeBox, QString("10")); // Marquee shows the list size
    }

    // One record changed from the example file, and what Open makes of it.
    void openRecordRules_data()
    {
        // Each row sets one record, numbered from 1, and names the setting to read back. The
        // start, made below, holds values other than the example file's, so a record that keeps
        // the old value can be told apart from one the file set.
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("style bold") << 7 << "bold" << "style" << "bold";
        QTest::newRow("style italic") << 7 << "italic" << "style" << "italic";
        // Style words match only in lower case; Bold or an empty text leaves the start's
        // bold+italic.
        QTest::newRow("style Bold changes nothing") << 7 << "Bold" << "style" << "bold+italic";
        QTest::newRow("empty style changes nothing") << 7 << "" << "style" << "bold+italic";
        QTest::newRow("random jump True") << 14 << "True" << "random" << "yes";
        // Only the exact text True gives random jumps; lower case or an empty text gives no.
        QTest::newRow("random jump true") << 14 << "true" << "random" << "no";
        QTest::newRow("random jump empty") << 14 << "" << "random" << "no";
        QTest::newRow("page Center") << 43 << "Center" << "page" << "1";
        QTest::newRow("page center changes nothing") << 43 << "center" << "page" << "2";
        QTest::newRow("line TextTop") << 44 << "TextTop" << "line" << "3";
        QTest::newRow("line texttop changes nothing") << 44 << "texttop" << "line" << "8";
        QTest::newRow("line empty changes nothing") << 44 << "" << "line" << "8";
        // The display follows the slider: 0 shows 1000 and 50 shows 0. An empty record reads as 0,
        // and 51, out of range, leaves the start's slider at 0, which also shows 1000.
        QTest::newRow("speed 0") << 11 << " 0" << "ricochet speed" << "1000";
        QTest::newRow("speed empty goes to 0") << 11 << "" << "ricochet speed" << "1000";
        QTest::newRow("speed 50") << 11 << " 50" << "ricochet speed" << "0";
        QTest::newRow("speed out of range keeps slider") << 11 << " 51" << "ricochet speed" << "1000";
        QTest::newRow("Serpent speed 10") << 23 << " 10" << "serpent speed" << "40";
        // A field record is taken as it stands, leading blank and letter included.
        QTest::newRow("field as it stands") << 8 << " 7x" << "startpos" << " 7x";
        QTest::newRow("font Arial") << 6 << "Arial" << "font" << "Arial|Arial";
        // An empty font name empties the box but leaves the sample font as it was.
        QTest::newRow("empty font name") << 6 << "" << "font" << "|Courier New";
        // An empty colour record reads as 0, which is black.
        QTest::newRow("colour empty is black") << 2 << "" << "background" << "0";
        // 99999999 lies above 16777215, the example's 0xFFFFFF, so the start's 0x336699 (3368601)
        // stays.
        QTest::newRow("colour no colour keeps") << 2 << " 99999999" << "background" << "3368601";
        // An empty size empties the box, while the sample keeps 36.
        QTest::newRow("empty text size") << 5 << "" << "text size" << "|36";
        // A last-line record that is not a number gives line index 0.
        QTest::newRow("last line without number") << 45 << "none" << "lines" << "0";
    }
    void openRecordRules()
    {
        QFETCH(int, record);
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        ProjectRecords recs = exampleRecords();
        recs[record - 1] = text;
        const QString file = path("rule.tvp");
        QVERIFY(writeAll(file, fileOf(recs)));
        // Start from settings that differ from the file, on the Ricochet tab.
        SettingsRecord start = busySettings(0);
        selectTab(start, effectIndex("Ricochet"));
        // Slider 0 and line alignment 8 are set outright, so the rows that keep the start's values
        // have a known answer.
        start.sliderValue[0] = 0;
        start.lineAlign = 8;
        const OpenResult o = openProject(start, file);
        QVERIFY(o.ok);
        const SettingsRecord &r = o.record;
        QString got;
        if (what == "style")
            got = GetStyleType(r);
        else if (what == "random")
            got = r.hopscotchRandomYes ? "yes" : "no";
        else if (what == "page")
            got = QString::number(r.pageAlign);
        else if (what == "line")
            got = QString::number(r.lineAlign);
        else if (what == "ricochet speed")
            got = r.speedDisplay[effectIndex("Ricochet")];
        else if (what == "serpent speed")
            got = r.speedDisplay[effectIndex("Serpent")];
        else if (what == "startpos")
            got = r.fieldByName("txtStartpos");
        else if (what == "font")
            got = r.fontNameBox + "|" + r.sampleFontName;
        else if (what == "background")
            got = QString::number(r.backgroundColor);
        else if (what == "text size")
            got = r.fontSizeBox + "|" + QString::number(r.sampleFontSize);
        else if (what == "lines")
            got = QString::number(r.list.lastLine());
        QCOMPARE(got, expected);
    }

    void fontSizeBoxFollowsTheTab()
    {
        // Record 4 is the list font size and record 5 the text size. Marquee's box shows the list
        // size and Ricochet's the text size, while on Ricochet the first list line still takes 12
        // and the sample 28.
        ProjectRecords recs = exampleRecords();
        recs[3] = "12";
        recs[4] = "28";
        const QString file = path("sizes.tvp");
        QVERIFY(writeAll(file, fileOf(recs)));
        SettingsRecord onMarquee;
        selectTab(onMarquee, effectIndex("Marquee"));
        QCOMPARE(openProject(onMarquee, file).record.fontSizeBox, QString("12"));
        SettingsRecord onRicochet;
        selectTab(onRicochet, effectIndex("Ricochet"));
        const SettingsRecord r = openProject(onRicochet, file).record;
        QCOMPARE(r.fontSizeBox, QString("28"));
        QCOMPARE(r.list.line(0).fontSize, 12);
        QCOMPARE(r.sampleFontSize, 28);
    }

    // Short and odd files that still open.
    void shortFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lastLine");
        QTest::addColumn<QString>("line0");
        const QByteArray full = fileOf(exampleRecords());
        QTest::newRow("empty file") << QByteArray() << "" << 0 << "";
        // Seven bytes are record 1's two count bytes and its five text bytes, with no padding
        // after them.
        QTest::newRow("first record only") << full.left(7) << "Hello" << 0 << "";
        // 45 full records and nothing at all for the list.
        QTest::newRow("45 records") << full.left(45 * 128) << "Hello" << 0 << "";
        // Record 46 ends right after its two count bytes, which hold 0 for its empty text.
        QTest::newRow("last record ends after its text") << full.left(45 * 128 + 2) << "Hello" << 0 << "";
        ProjectRecords three = exampleRecords();
        three[44] = " 2";
        three[45] = "A";
        three << "B" << "C";
        QByteArray threeBytes = fileOf(three);
        // 47 * 128 + 3 ends the file after record 48's count bytes and the single byte of its line
        // C.
        QTest::newRow("last line ends after its text") << threeBytes.left(47 * 128 + 3) << "Hello" << 2 << "A";
        ProjectRecords extra = exampleRecords();
        extra[44] = " 1";
        extra[45] = "A";
        extra << "B" << "C" << "D";
        QTest::newRow("more records than lines") << fileOf(extra) << "Hello" << 1 << "A";
    }
    void shortFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(int, lastLine);
        QFETCH(QString, line0);
        const QString file = path("short.tvp");
        QVERIFY(writeAll(file, bytes));
        const OpenResult o = openProject(busySettings(3), file);
        QVERIFY2(o.ok, qPrintable(o.message.text));
        QCOMPARE(o.record.stringCenterText, text);
        QCOMPARE(o.record.list.lastLine(), lastLine);
        QCOMPARE(o.record.list.line(0).text, line0);
        // The two shortest files end before record 2, so the records read here come out empty and
        // overwrite the start's values; even the start's background 0x336699 turns black.
        if (bytes.size() < 10 * 128) {
            // Records beyond the end read as empty: sliders at 0, colours black.
            QCOMPARE(o.record.speedDisplay[0], QString("1000"));
            QCOMPARE(o.record.backgroundColor, quint32(0));
            QCOMPARE(o.record.fieldByName("txtStartpos"), QString());
            QVERIFY(!o.record.hopscotchRandomYes);
        }
    }

    void textOf126BytesRoundTrips()
    {
        SettingsRecord r = exampleSettings();
        // 125 one-byte characters plus one more that Windows-1252 also holds in a single byte fill
        // the 126 text bytes exactly, so the count bytes read 126, low byte first.
        r.stringCenterText = QString(125, 'x') + QChar(0x20AC);
        const QString file = path("long.tvp");
        QVERIFY(saveProject(r, file).ok);
        QCOMPARE(readAll(file).mid(0, 2), QByteArray::fromHex("7e00"));
        QCOMPARE(openProject(SettingsRecord(), file).record.stringCenterText, r.stringCenterText);
    }

    // Damaged files: a clear message naming the record, and nothing changed.
    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("names");
        QByteArray tooLong = fileOf(exampleRecords());
        // A count of 127 is one more than the 126 text bytes a record has room for.
        tooLong[6 * 128] = char(127);
        QTest::newRow("byte count 127") << tooLong << "record 7";
        QByteArray huge = fileOf(exampleRecords());
        huge[0] = char(0xFF);
        huge[1] = char(0xFF);
        // Both count bytes at their maximum give 65535.
        QTest::newRow("byte count 65535") << huge << "record 1";
        // The last line index is refused both at -1 and at 32768.
        ProjectRecords neg = exampleRecords();
        neg[44] = "-1";
        QTest::newRow("negative last line") << fileOf(neg) << "record 45";
        ProjectRecords big = exampleRecords();
        big[44] = " 32768";
        QTest::newRow("last line above 32767") << fileOf(big) << "record 45";
        ProjectRecords beyond = exampleRecords();
        beyond[44] = " 5";
        beyond << "x" << "y";
        QTest::newRow("last line beyond the records") << fileOf(beyond) << "record 45";
        // Three bytes cut record 1 off one byte into its text.
        QTest::newRow("cut inside a text") << fileOf(exampleRecords()).left(3) << "record 1";
        // 128 * 9 + 1 ends the file one byte into record 10's count.
        QTest::newRow("cut inside a byte count") << fileOf(exampleRecords()).left(128 * 9 + 1) << "record 10";
        ProjectRecords lineLong = exampleRecords();
        lineLong[44] = " 2";
        lineLong << "b" << "c";
        QByteArray lineBytes = fileOf(lineLong);
        // Record 48 claims 200 text bytes, more than a record holds.
        lineBytes[47 * 128] = char(200);
        QTest::newRow("list line too long") << lineBytes << "record 48";
        // Records marked as UTF-8 whose text is not UTF-8.
        const QByteArray marker("\xEF\xBB\xBF");
        // Each of these rows puts the marker in front of bytes that are not valid UTF-8, and the
        // message must name the record they sit in.
        QTest::newRow("broken UTF-8 in the text") << withRecord(fileOf(exampleRecords()), 1, marker + "\xC3(")
                                                  << "record 1";
        QTest::newRow("a lone continuation byte in the font name")
            << withRecord(fileOf(exampleRecords()), 6, marker + "Arial\x80") << "record 6";
        QTest::newRow("an encoded surrogate") << withRecord(fileOf(exampleRecords()), 1, marker + "\xED\xA0\x80")
                                              << "record 1";
        QTest::newRow("an overlong form") << withRecord(fileOf(exampleRecords()), 1, marker + "\xC0\xAF")
                                          << "record 1";
        QTest::newRow("a sequence cut off by the end of the text")
            << withRecord(fileOf(lineLong), 48, marker + "ab\xE6\x9D") << "record 48";
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, names);
        const QString file = path("damaged.tvp");
        QVERIFY(writeAll(file, bytes));
        const SettingsRecord before = busySettings(6);
        const OpenResult o = openProject(before, file);
        QVERIFY(!o.ok);
        // The record name must be followed by a space, ')', ':' or ',', so record 1 is not found
        // inside record 10 or record 14.
        QVERIFY2(o.message.text.contains(names + " ") || o.message.text.contains(names + ")")
                     || o.message.text.contains(names + ":") || o.message.text.contains(names + ","),
                 qPrintable(o.message.text));
        QVERIFY(o.message.text.startsWith("The project file is damaged"));
        QCOMPARE(o.message.title, QString("Tarvo 1.4"));
        QCOMPARE(o.message.icon, MsgIcon::Exclamation);
        // Nothing of the start changes: the record texts, the six lines (last index 5) and the
        // list height all stay.
        QCOMPARE(projectRecords(o.record), projectRecords(before));
        QCOMPARE(o.record.list.lastLine(), 5);
        QCOMPARE(o.record.list.listHeight, before.list.listHeight);
    }

    void missingFile()
    {
        const SettingsRecord before = busySettings(2);
        for (const QString &p : {path("nothing-here.tvp"), path("no-folder/x.tvp"), QString()}) {
            const OpenResult o = openProject(before, p);
            QVERIFY(!o.ok);
            // A missing file, a missing folder and an empty path all give this one message with no
            // icon, unlike the exclamation shown for a damaged file.
            QCOMPARE(o.message.text, QString("File not found"));
            QCOMPARE(o.message.title, QString("Tarvo 1.4"));
            QCOMPARE(o.message.icon, MsgIcon::None);
            QCOMPARE(projectRecords(o.record), projectRecords(before));
        }
    }

    void notARegularFile()
    {
        // /dev/null exists but is a character device.
        const OpenResult o = openProject(SettingsRecord(), "/dev/null");
        QVERIFY(!o.ok);
        QVERIFY(o.message.text.contains("is not a regular file"));
    }

    // What is not a project file is named for what it is, and nothing changes;
    // a FIFO is refused without waiting for a writer.
    void notAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("folder") << "folder" << "is a folder, not a project file";
        QTest::newRow("FIFO") << "fifo" << "is not a regular file";
    }
    void notAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        const QString p = path(QStringLiteral("given-") + kind);
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(p));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(p).constData(), 0600), 0);
        const SettingsRecord before = busySettings(2);
        const OpenResult o = openProject(before, p);
        QVERIFY(!o.ok);
        // The message quotes the path with native separators, then says what stands there.
        QCOMPARE(o.message.text, QStringLiteral("The project file could not be read: %1 %2. Nothing was changed.")
                                     .arg(QDir::toNativeSeparators(p), says));
        QCOMPARE(o.message.icon, MsgIcon::Exclamation);
        QCOMPARE(projectRecords(o.record), projectRecords(before));
    }

    // A file whose name is not UTF-8 opens by the name's own bytes.
    void nameThatIsNotText()
    {
        // The name's last bytes are not valid UTF-8, so the file is saved and opened through the
        // At functions, which take the name as bytes.
        const QByteArray name = QFile::encodeName(m_dir.path()) + "/caf\xE9-\xFF.tvp";
        SettingsRecord r = exampleSettings();
        r.stringCenterText = QStringLiteral("From a Latin-1 name");
        QVERIFY(saveProjectAt(r, name).ok);
        const OpenResult o = openProjectAt(SettingsRecord(), name);
        QVERIFY2(o.ok, qPrintable(o.message.text));
        QCOMPARE(o.record.stringCenterText, r.stringCenterText);
        // Its look-alike text names another file, which is not there.
        QCOMPARE(openProject(SettingsRecord(), QFile::decodeName(name)).message.text, QStringLiteral("File not found"));
        // One byte more names no file, so the name's bytes must match exactly.
        QCOMPARE(openProjectAt(SettingsRecord(), name + "x").message.text, QStringLiteral("File not found"));
    }

    void unreadableFile()
    {
        // Skipped for the superuser, who can read the file whatever its mode.
        if (geteuid() == 0)
            QSKIP("file permissions do not bind the superuser");
        const QString file = path("locked.tvp");
        QVERIFY(writeAll(file, fileOf(exampleRecords())));
        // Only the owner may write; the mode is restored right after the call, before any check
        // can return early and leave the file unreadable.
        QFile::setPermissions(file, QFileDevice::WriteOwner);
        const OpenResult o = openProject(SettingsRecord(), file);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!o.ok);
        QVERIFY(o.message.text.startsWith("The project file could not be read"));
    }

    // Values no record can hold are refused before anything is written.
    void saveRefuses_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("badLine");
        QTest::addColumn<QString>("badText");
        QTest::addColumn<QString>("message");
        // 127 characters need 127 bytes, 1 over 126, and 130 need 4 over. Rows count lines from
        // zero but messages count from one, so index 6 is the seventh line and 24 the 25th.
        QTest::newRow("seventh line too long") << 8 << 6 << QString(127, 'x')
            << "The project was not saved: the seventh list line needs 127 bytes, 1 more than the 126 "
               "bytes a project file holds for each setting.";
        QTest::newRow("the text") << 0 << -1 << QString(130, 'e')
            << "The project was not saved: the text needs 130 bytes, 4 more than the 126 bytes a "
               "project file holds for each setting.";
        // 42 characters of three bytes each and the marker: 129 bytes.
        QTest::newRow("first line too long as UTF-8") << 3 << 0 << QString(42, QChar(0x6771))
            << "The project was not saved: the first list line needs 129 bytes as UTF-8 (with its "
               "3-byte marker), 3 more than the 126 bytes a project file holds for each setting.";
        // A lone high surrogate cannot be written in either form, so the message names its code
        // point instead of a byte count.
        QTest::newRow("25th line with half of a pair") << 30 << 24 << QString("a") + QChar(0xD83D)
            << "The project was not saved: the 25th list line holds the character U+D83D (half of a "
               "pair), which a project file cannot hold.";
    }
    void saveRefuses()
    {
        QFETCH(int, lineCount);
        QFETCH(int, badLine);
        QFETCH(QString, badText);
        QFETCH(QString, message);
        SettingsRecord r = exampleSettings();
        // The filler lines L0, L1 and so on are short, so only the chosen line or the text can be
        // refused.
        for (int i = 0; i < lineCount; ++i)
            r.list.add(QStringLiteral("L%1").arg(i), r.backgroundColor, 10);
        if (badLine >= 0)
            r.list.line(badLine).text = badText;
        else
            r.stringCenterText = badText;
        const QString file = path("refused.tvp");
        const QByteArray old = fileOf(exampleRecords());
        // The file already holds the example bytes and must still hold exactly those after the
        // refusal.
        QVERIFY(writeAll(file, old));
        const SaveResult s = saveProject(r, file);
        QVERIFY(!s.ok);
        QCOMPARE(s.message.text, message);
        QCOMPARE(s.message.icon, MsgIcon::Exclamation);
        QCOMPARE(readAll(file), old);
    }

    void settingNames()
    {
        // Records are numbered from 1 and list lines start at record 46, so 46 + 21 is the 22nd
        // line and 46 + 110 the 111th.
        QCOMPARE(recordSettingName(8), QString("the Start Position field of Ricochet"));
        QCOMPARE(recordSettingName(23), QString("the Serpent speed"));
        QCOMPARE(recordSettingName(39), QString("the applet width field"));
        QCOMPARE(recordSettingName(46 + 21), QString("the 22nd list line"));
        QCOMPARE(recordSettingName(46 + 110), QString("the 111th list line"));
    }

    void saveFailsCleanly()
    {
        const SettingsRecord r = exampleSettings();
        // A missing folder is not created, and no file appears.
        const SaveResult noFolder = saveProject(r, path("no/such/folder/x.tvp"));
        QVERIFY(!noFolder.ok);
        QVERIFY(noFolder.message.text.startsWith("The project was not saved"));
        QVERIFY(!QFile::exists(path("no/such/folder/x.tvp")));

        // The read-only part needs an ordinary user, because the superuser could write anyway.
        if (geteuid() != 0) {
            const QString file = path("readonly.tvp");
            const QByteArray old("old contents");
            QVERIFY(writeAll(file, old));
            // Only the owner may read; write access is restored right after the call, before any
            // check can return.
            QFile::setPermissions(file, QFileDevice::ReadOwner);
            const SaveResult s = saveProject(r, file);
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QVERIFY(!s.ok);
            QVERIFY(s.message.text.contains("cannot be written"));
            QCOMPARE(readAll(file), old);
        }
    }

    // Texts Windows-1252 cannot hold are written as UTF-8 behind the marker
    // EF BB BF, inside the record; every other record stays as it was.
    void utf8Records_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("CJK") << QString::fromUtf8("東京の空");
        QTest::newRow("Greek") << QString::fromUtf8("Καλημέρα");
        QTest::newRow("Russian") << QString::fromUtf8("Привет, мир");
        QTest::newRow("Arabic") << QString::fromUtf8("مرحبا بالعالم");
        QTest::newRow("Hebrew") << QString::fromUtf8("שלום עולם");
        QTest::newRow("mixed Latin, Arabic and digits") << QString::fromUtf8("Café العربية 2026");
        QTest::newRow("combining mark") << QString::fromUtf8("e\u0301");
        QTest::newRow("emoji with a modifier") << QString::fromUtf8("👍🏽");
        QTest::newRow("family with joiners") << QString::fromUtf8("👨\u200D👩\u200D👧");
        QTest::newRow("flag") << QString::fromUtf8("🇫🇮");
        QTest::newRow("a mathematical letter") << QString::fromUtf8("𝒜");
        // A Windows-1252 text whose bytes would read back as the marker.
        QTest::newRow("looks like the marker") << QString::fromUtf8("ï»¿Hello");
        QTest::newRow("the marker alone") << QString::fromUtf8("ï»¿");
        // U+FEFF at the start is kept as text, not taken for a marker, so the record holds the
        // marker followed by the character's own three bytes.
        QTest::newRow("a byte-order mark as the first character") << QChar(0xFEFF) + QStringLiteral("Hi");
        // 41 characters of three bytes: with the marker exactly 126 bytes.
        QTest::newRow("the longest UTF-8 text") << QString(41, QChar(0x6771));
    }
    void utf8Records()
    {
        QFETCH(QString, text);
        SettingsRecord r = exampleSettings();
        r.stringCenterText = text;
        r.fontNameBox = text;
        for (const QString &line : {QStringLiteral("plain"), text, QStringLiteral("Caf\u00e9")})
            r.list.add(line, r.backgroundColor, 10);
        const QString file = path("utf8.tvp");
        const SaveResult saved = saveProject(r, file);
        QVERIFY2(saved.ok, qPrintable(saved.message.text));
        const QByteArray bytes = readAll(file);
        QCOMPARE(bytes.size(), 48 * 128);
        // 48 records are 45 settings and three lines; each of the three records holding the text
        // carries the marker and the text's UTF-8 bytes, nothing else.
        const QByteArray expected = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        for (int n : {1, 6, 47})
            QCOMPARE(recordBytes(bytes, n), expected);
        // The other records are written exactly as before.
        ProjectRecords plain = exampleRecords();
        plain[0] = plain[5] = QStringLiteral("x");
        plain[44] = QStringLiteral(" 2");
        plain[45] = QStringLiteral("plain");
        plain << QStringLiteral("x") << QStringLiteral("Caf\u00e9");
        const QByteArray others = fileOf(plain);
        for (int n = 2; n <= 48; ++n)
            if (n != 6 && n != 47)
                QCOMPARE(bytes.mid((n - 1) * 128, 128), others.mid((n - 1) * 128, 128));
        QCOMPARE(recordBytes(bytes, 48), QByteArray("Caf\xE9"));

        const OpenResult opened = openProject(SettingsRecord(), file);
        QVERIFY2(opened.ok, qPrintable(opened.message.text));
        QCOMPARE(opened.record.stringCenterText, text);
        QCOMPARE(opened.record.fontNameBox, text);
        QCOMPARE(opened.record.list.line(1).text, text);
        QCOMPARE(opened.record.list.line(2).text, QStringLiteral("Caf\u00e9"));
        QVERIFY(saveProject(opened.record, file).ok);
        // Saving the opened project over the file reproduces every byte.
        QCOMPARE(readAll(file), bytes);
    }

    // A record marked as UTF-8 whose text Windows-1252 could hold opens as
    // that text (and is written back in Windows-1252).
    void markedPlainTextOpens()
    {
        const QByteArray file = withRecord(fileOf(exampleRecords()), 1, QByteArray("\xEF\xBB\xBFHello"));
        QVERIFY(writeAll(path("marked.tvp"), file));
        const OpenResult opened = openProject(SettingsRecord(), path("marked.tvp"));
        QVERIFY2(opened.ok, qPrintable(opened.message.text));
        QCOMPARE(opened.record.stringCenterText, QStringLiteral("Hello"));
        QVERIFY(saveProject(opened.record, path("again.tvp")).ok);
        QCOMPARE(recordBytes(readAll(path("again.tvp")), 1), QByteArray("Hello"));
    }

    void codePageRoundTrip()
    {
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        // All 256 byte values decode. A byte the code page leaves unassigned, such as 0x81, maps
        // to the code point of the same number, so every byte survives the round trip.
        const QString text = cp1252::decode(all);
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QCOMPARE(text.at(0x9F), QChar(0x0178));
        QCOMPARE(text.at(0x81), QChar(0x81));
        QCOMPARE(text.at(0xE9), QChar(0xE9));
        QByteArray back;
        QVERIFY(cp1252::encode(text, back));
        QCOMPARE(back, all);
        int bad = -1;
        // encode stops at the first character it cannot hold and reports that character's index,
        // which is 2 here.
        QVERIFY(!cp1252::encode(QString("ab\u0100"), back, &bad));
        QCOMPARE(bad, 2);
        // Long texts are checked in blocks: a character past the ASCII range is
        // handled wherever it stands.
        for (int length : {15, 16, 17, 40}) {
            for (int at = 0; at < length; ++at) {
                QString t(length, 'x');
                t[at] = QChar(0x20AC);
                QVERIFY(cp1252::encode(t, back));
                QCOMPARE(back.size(), length);
                QCOMPARE(quint8(back[at]), quint8(0x80));
                QCOMPARE(cp1252::decode(back), t);
                // A character outside the code page must be reported at exactly its index,
                // wherever it stands in the text.
                t[at] = QChar(0x4E2D);
                QVERIFY(!cp1252::encode(t, back, &bad));
                QCOMPARE(bad, at);
            }
        }
    }

    void newProject_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("sizeBox");
        QTest::newRow("Marquee") << "Marquee" << "10";
        QTest::newRow("Ricochet") << "Ricochet" << "20";
    }
    void newProject()
    {
        QFETCH(QString, caption);
        QFETCH(QString, sizeBox);
        SettingsRecord r = busySettings(6);
        selectTab(r, effectIndex(caption));
        r.highlightColor = 0xFF00FF;
        r.clearAllEnabled = r.editEnabled = r.deleteEnabled = true;
        // newProject clears the list, its buttons, the texts and the style, but keeps the tab and
        // the highlight colour. The size box shows the list size 10 on Marquee and the text size
        // 20 on Ricochet.
        const SettingsRecord n = tarvo::newProject(r);
        QCOMPARE(n.fontSizeBox, sizeBox);
        QCOMPARE(n.listFontSize, QString("10"));
        QCOMPARE(n.textFontSize, QString("20"));
        QVERIFY(n.list.isEmpty());
        QCOMPARE(n.list.listHeight, 285);
        QVERIFY(!n.list.scrollVisible);
        QVERIFY(!n.clearAllEnabled && !n.editEnabled && !n.deleteEnabled);
        QCOMPARE(GetStyleType(n), QString("normal"));
        QCOMPARE(n.backgroundColor, quint32(0xFFFFFF));
        QCOMPARE(n.multitextBackColor, quint32(0xFFFFFF));
        QCOMPARE(n.line0ForeColor, quint32(0));
        QCOMPARE(n.stringCenterText, QString());
        QCOMPARE(n.curtainEntry, QString());
        QCOMPARE(n.highlightColor, quint32(0xFF00FF));
        QCOMPARE(n.currentTab, r.currentTab);
        QCOMPARE(n.pageAlign, 0);
        QCOMPARE(n.lineAlign, 2);
        // Everything else is what the example file holds.
        SettingsRecord typed = n;
        typed.stringCenterText = "Hello";
        QCOMPARE(projectRecords(typed), exampleRecords());
    }

    // Two records are the same project when Save would write the same file:
    // what the file keeps counts, what the editor shows besides does not.
    void sameProject_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("same");
        for (const char *kept : {"text", "background", "field", "slider", "list line", "bold", "applet width"})
            QTest::newRow(kept) << kept << false;
        for (const char *shown : {"tab", "size box", "entry box", "sample font size", "line highlight",
                                  "list buttons", "bold off after on"})
            QTest::newRow(shown) << shown << true;
    }
    void sameProject()
    {
        QFETCH(QString, change);
        QFETCH(bool, same);
        SettingsRecord a = busySettings(3);
        SettingsRecord b = a;
        if (change == "text") {
            b.stringCenterText += "!";
        } else if (change == "background") {
            // sampleBackColor is saved, so changing it alone makes a different project.
            b.sampleBackColor = 0x123456;
        } else if (change == "field") {
            b.fieldText[0] = "99";
        } else if (change == "slider") {
            b.sliderValue[1] += 1;
        } else if (change == "list line") {
            b.list.line(2).text = "Other";
        } else if (change == "bold") {
            b.boldState = 2;
        } else if (change == "applet width") {
            b.appletText[0] = "321";
        } else if (change == "tab") {
            // Adding one modulo kEffectCount moves to another tab, wrapping from the last back to
            // the first.
            b.currentTab = (a.currentTab + 1) % kEffectCount;
        } else if (change == "size box") {
            b.fontSizeBox = "72";
        } else if (change == "entry box") {
            b.curtainEntry = "typed, not added";
        } else if (change == "sample font size") {
            b.sampleFontSize += 4;
        } else if (change == "line highlight") {
            // A line's background is left out of the comparison, while its text counts.
            b.list.line(1).background = 0x00FFFF;
        } else if (change == "list buttons") {
            b.clearAllEnabled = !a.clearAllEnabled;
        } else if (change == "bold off after on") {
            // Never pressed (0), and pressed twice (2): both off.
            a.boldState = 0;
            b = a;
            b.boldState = 2;
        }
        // Both orders are checked, so the answer must not depend on which record comes first.
        QCOMPARE(tarvo::sameProject(a, b), same);
        QCOMPARE(tarvo::sameProject(b, a), same);
    }
};

QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_project_file.moc"
