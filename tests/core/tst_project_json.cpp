// Projects as JSON: JSON -> .tvp -> JSON is exact for everything a .tvp
// holds, over a table of projects; a JSON that is not a project is refused
// with the place of the fault and changes nothing.
#include "core/command_settings.h"
#include "core/effect_catalogue.h"
#include "core/new_project.h"
#include "format/project_file.h"
#include "format/project_json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvo;

// Registering SettingsRecord as a metatype lets it serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(tarvo::SettingsRecord)

namespace {

// Builds the list as a typed "lines" setting would: the lines are joined with newlines and passed
// to applySetting, so an empty list passes an empty string.
SettingsRecord withLines(SettingsRecord r, const QStringList &lines)
{
    const QString all = lines.join(QLatin1Char('\n'));
    applySetting(r, QStringLiteral("lines"), all);
    return r;
}

// Every field at the bottom (or top) of its range, every slider at its end.
SettingsRecord atLimits(bool top)
{
    SettingsRecord r;
    // Each field's text is the number at its enterMax when top is set, else at its enterMin.
    const auto &fields = effectFields();
    for (int i = 0; i < int(fields.size()); ++i)
        r.fieldText[i] = QString::number(top ? fields[i].enterMax : fields[i].enterMin);
    for (int e = 0; e < kEffectCount; ++e) {
        r.sliderValue[e] = top ? kSliderMax : kSliderMin;
        // The speed display is recomputed from the slider value just set, so the display text
        // stays consistent with the slider.
        r.speedDisplay[e] = speedDisplayText(effects()[e], r.sliderValue[e]);
    }
    // Inverted against top, so the two limit rows between them cover both values of the flag.
    r.hopscotchRandomYes = !top;
    r.appletText = top ? QVector<QString>{"9000", "9000", "9000", "9000"} : QVector<QString>{"0", "5", "5", "5"};
    r.pageAlign = top ? 2 : 0;
    r.lineAlign = top ? 8 : 0;
    // The background is the colour XOR 0xFFFFFF: top gives white text on black (0xFFFFFF ^
    // 0xFFFFFF = 0), bottom gives black on white.
    const quint32 colour = top ? 0xFFFFFF : 0x000000;
    applySetting(r, QStringLiteral("color"), colorToHex(colour));
    applySetting(r, QStringLiteral("background"), colorToHex(colour ^ 0xFFFFFF));
    applySetting(r, QStringLiteral("bold"), top ? QStringLiteral("on") : QStringLiteral("off"));
    // Italic is on in both rows, while bold is on only at the top.
    applySetting(r, QStringLiteral("italic"), QStringLiteral("on"));
    return r;
}

} // namespace

class TestProjectJson : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void roundTripIsExact_data();
    void roundTripIsExact();
    void tooLongForARecordIsRefusedOnlyBySave();
    void refused_data();
    void refused();
    void leftOutMembersKeepTheirValues();
};

void TestProjectJson::roundTripIsExact_data()
{
    QTest::addColumn<SettingsRecord>("record");
    QTest::newRow("start-up") << SettingsRecord();
    QTest::newRow("new") << newProject(SettingsRecord());
    QTest::newRow("fields at their bottoms") << atLimits(false);
    QTest::newRow("fields at their tops") << atLimits(true);
    // The one record r is changed and pushed row after row, so each later row keeps earlier edits.
    // For example, the CJK row still has Arial, and the last two text rows keep both Arial and the
    // #FF00FF background.
    SettingsRecord r;
    r.stringCenterText = QStringLiteral("مرحبا بالعالم");
    applySetting(r, QStringLiteral("font"), QStringLiteral("Arial"));
    QTest::newRow("Arabic") << r;
    r.stringCenterText = QStringLiteral("東京タワー 👍🏽");
    applySetting(r, QStringLiteral("background"), QStringLiteral("#FF00FF"));
    QTest::newRow("CJK and emoji, saturated") << r;
    // 126 ASCII characters make 126 bytes of UTF-8.
    r.stringCenterText = QString(126, QLatin1Char('W'));
    QTest::newRow("text of 126 bytes") << r;
    r.stringCenterText = QStringLiteral("\"quoted\" \\ back\tslash & <tag>");
    QTest::newRow("JSON's own characters") << r;
    QTest::newRow("no lines") << withLines(SettingsRecord(), {});
    QTest::newRow("one line") << withLines(SettingsRecord(), {QStringLiteral("Привет")});
    QStringList many;
    // Fills the list to kListMaxLines, the largest count; the refused rows below try one more.
    for (int i = 0; i < kListMaxLines; ++i)
        many << QStringLiteral("line %1 ✓").arg(i + 1);
    QTest::newRow("32768 lines") << withLines(SettingsRecord(), many);
    SettingsRecord sizes;
    // Sizes and font name are kept as the strings typed, so padding, non-numbers and a null string
    // must all come back unchanged.
    sizes.textFontSize = QStringLiteral(" 12 ");
    sizes.listFontSize = QStringLiteral("abc");
    sizes.fontNameBox = QString();
    QTest::newRow("sizes and font as typed") << sizes;
}

void TestProjectJson::roundTripIsExact()
{
    QFETCH(SettingsRecord, record);
    // A default starting record; reading JSON fills members from it, so the compared JSON comes
    // only from the record and the .tvp.
    const SettingsRecord start;
    const QByteArray json = projectToJson(record);
    const JsonOpenResult read = projectFromJson(start, json);
    QVERIFY2(read.ok, qPrintable(read.message.text));
    // JSON -> .tvp
    const QString tvp = m_dir.filePath(QStringLiteral("p.tvp"));
    const SaveResult saved = saveProject(read.record, tvp);
    QVERIFY2(saved.ok, qPrintable(saved.message.text));
    // .tvp -> JSON
    const OpenResult opened = openProject(start, tvp);
    QVERIFY(opened.ok);
    // The first check: JSON written after the .tvp round trip must equal, text for text, the JSON
    // first written.
    QCOMPARE(QString::fromUtf8(projectToJson(opened.record)), QString::fromUtf8(json));
    // and the record the JSON gave saves as the record itself saves.
    QCOMPARE(projectRecords(read.record), projectRecords(record));
}

// The JSON side accepts text that a .tvp cannot hold; only saving refuses it.
void TestProjectJson::tooLongForARecordIsRefusedOnlyBySave()
{
    SettingsRecord r;
    // U+6771 takes three bytes in UTF-8, so 200 of them give 600 bytes.
    r.stringCenterText = QString(200, QChar(0x6771)); // 600 bytes of UTF-8
    const QByteArray json = projectToJson(r);
    const JsonOpenResult read = projectFromJson(SettingsRecord(), json);
    QVERIFY(read.ok);
    QCOMPARE(read.record.stringCenterText, r.stringCenterText);
    QCOMPARE(projectToJson(read.record), json);
    const QString tvp = m_dir.filePath(QStringLiteral("long.tvp"));
    const SaveResult saved = saveProject(read.record, tvp);
    QVERIFY(!saved.ok);
    QVERIFY2(saved.message.text.contains(QStringLiteral("the text")), qPrintable(saved.message.text));
    // A refused save must leave no file behind, not even a partial one.
    QVERIFY(!QFile::exists(tvp));
}

// Each row pairs bad input with a fragment that the error message must contain, which names the
// place of the fault.
void TestProjectJson::refused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("where");
    QTest::newRow("not JSON") << QByteArray("{\"text\": ") << "not JSON";
    QTest::newRow("an array") << QByteArray("[]") << "a JSON object";
    QTest::newRow("unknown member") << QByteArray("{\"txt\": \"a\"}") << "txt: no such member";
    QTest::newRow("colour") << QByteArray("{\"textColor\": \"red\"}") << "textColor: a colour";
    QTest::newRow("colour as number") << QByteArray("{\"backgroundColor\": 255}") << "backgroundColor: a string";
    QTest::newRow("style") << QByteArray("{\"style\": \"heavy\"}") << "style: one of";
    // 51 is above the allowed range of Delay; the next row refuses 2.5 as not a whole number.
    QTest::newRow("delay above") << QByteArray("{\"effects\": {\"Zoom\": {\"Delay\": 51}}}") << "effects.Zoom.Delay";
    QTest::newRow("delay fraction") << QByteArray("{\"effects\": {\"Zoom\": {\"Delay\": 2.5}}}") << "effects.Zoom.Delay";
    QTest::newRow("unknown effect") << QByteArray("{\"effects\": {\"Zooom\": {}}}") << "effects.Zooom";
    QTest::newRow("field of another effect") << QByteArray("{\"effects\": {\"Zoom\": {\"Jumpstep\": \"3\"}}}")
                                             << "effects.Zoom.Jumpstep";
    QTest::newRow("field as number") << QByteArray("{\"effects\": {\"Zoom\": {\"Size Change\": 3}}}")
                                     << "effects.Zoom.Size Change: a string";
    QTest::newRow("random jump") << QByteArray("{\"effects\": {\"Hopscotch\": {\"Random Jump\": \"yes\"}}}")
                                 << "Random Jump: true or false";
    QTest::newRow("align") << QByteArray("{\"applet\": {\"align\": \"Middle\"}}") << "applet.align";
    QTest::newRow("line") << QByteArray("{\"lines\": [\"a\", 2]}") << "lines[1]";
    QByteArray tooMany = "{\"lines\": [";
    // Runs kListMaxLines + 1 times, putting a comma before every item but the first, which makes
    // 32769 items.
    for (int i = 0; i <= kListMaxLines; ++i)
        tooMany += i ? ",\"x\"" : "\"x\"";
    tooMany += "]}";
    QTest::newRow("32769 lines") << tooMany << "lines: 32769 lines";
    QTest::newRow("version") << QByteArray("{\"version\": 2}") << "version";
}

void TestProjectJson::refused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, where);
    SettingsRecord start;
    // A marked starting value, so the test can see that a refused read hands back the start record
    // untouched.
    start.stringCenterText = QStringLiteral("kept");
    const JsonOpenResult read = projectFromJson(start, json);
    QVERIFY(!read.ok);
    QVERIFY2(read.message.text.contains(where), qPrintable(read.message.text));
    QVERIFY(read.message.text.endsWith(QStringLiteral("Nothing was changed.")));
    QCOMPARE(read.record.stringCenterText, QStringLiteral("kept"));
}

void TestProjectJson::leftOutMembersKeepTheirValues()
{
    // The start has two lines and a Zoom focal size of 42; the JSON touches neither, so both must
    // survive.
    SettingsRecord start = withLines(SettingsRecord(), {QStringLiteral("a"), QStringLiteral("b")});
    start.fieldText[fieldIndex(QStringLiteral("txtFocalSizeZoom"))] = QStringLiteral("42");
    const JsonOpenResult read =
        projectFromJson(start, "{\"text\": \"new\", \"effects\": {\"Zoom\": {\"Size Change\": \"9\"}}}");
    QVERIFY(read.ok);
    QCOMPARE(read.record.stringCenterText, QStringLiteral("new"));
    QCOMPARE(read.record.fieldByName(QStringLiteral("txtSizechangeZoom")), QStringLiteral("9"));
    QCOMPARE(read.record.fieldByName(QStringLiteral("txtFocalSizeZoom")), QStringLiteral("42"));
    // Two lines give lastLine 1, so lines are numbered from zero and line(1) is "b".
    QCOMPARE(read.record.list.lastLine(), 1);
    QCOMPARE(read.record.list.line(1).text, QStringLiteral("b"));
}

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestProjectJson)
#include "tst_project_json.moc"
