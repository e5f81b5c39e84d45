// Which settings give an effect that shows nothing at all (every picture the
// same empty background), so that an export of it is refused with the reason;
// and the words a screen reader gets for a scene.
#include "core/effect_catalogue.h"
#include "core/line_list.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "generator/effect_scene.h"

#include <QtTest>

using namespace tarvo;

// Data-driven tests for blankSceneProblem and sceneDescription, both applied to sceneOf of a
// SettingsRecord that is built up row by row.
class TestBlankScene : public QObject {
    Q_OBJECT
private slots:
    void blankScenes_data();
    void blankScenes();
    void descriptionNamesTheFirstLines_data();
    void descriptionNamesTheFirstLines();
};

// An empty `problem` means the scene is exportable; otherwise it is the exact reason text. Width
// and height are strings because they go into appletText as entered.
void TestBlankScene::blankScenes_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("text");     // the text box; "-" leaves it as it starts
    QTest::addColumn<QStringList>("lines"); // added to the list
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("problem");
    const QString size = QStringLiteral("Nothing to export: the applet's width and height must be numbers above 0.");
    // A fresh record with Zoom selected already shows something.
    QTest::newRow("start-up Zoom") << "Zoom" << "-" << QStringList() << "600" << "100" << QString();
    // An empty box is written as the default text, which shows.
    QTest::newRow("empty text box") << "Ripple" << "" << QStringList() << "600" << "100" << QString();
    // Text made only of spaces and tabs is blank, and the reason names the effect.
    QTest::newRow("blank text") << "Morph" << " \t  " << QStringList() << "600" << "100"
                                << "Nothing to export: the text of Morph is blank.";
    QTest::newRow("one letter") << "Scatter" << " x " << QStringList() << "600" << "100" << QString();
    // Characters that take no room and leave no ink are nothing to show either.
    const QString zeroWidth = QStringLiteral("Nothing to export: the text of Zoom is blank.");
    // Zero-width space, joiners, word joiner, byte-order mark, ideographic space, variation
    // selector, direction marks and soft hyphen all count as blank.
    QTest::newRow("zero-width space") << "Zoom" << QStringLiteral("\u200B") << QStringList() << "600" << "100"
                                      << zeroWidth;
    QTest::newRow("joiners") << "Zoom" << QStringLiteral("\u200C\u200D\u200D") << QStringList() << "600" << "100"
                             << zeroWidth;
    QTest::newRow("word joiner, byte-order mark, spaces") << "Zoom" << QStringLiteral(" \u2060 \uFEFF\u3000")
                                                          << QStringList() << "600" << "100" << zeroWidth;
    QTest::newRow("selector and direction marks") << "Zoom" << QStringLiteral("\uFE0F\u200E\u200F\u00AD")
                                                  << QStringList() << "600" << "100" << zeroWidth;
    // For the list effects the list decides, not the text box, and its lines are judged by the
    // same blank rule.
    QTest::newRow("zero-width lines") << "Curtain" << "-" << QStringList{QStringLiteral("\u200B"), QStringLiteral("\u2060")}
                                      << "600" << "100" << "Nothing to export: every line of the Curtain list is blank.";
    // One visible character among invisible ones is enough to show.
    QTest::newRow("a letter among them") << "Zoom" << QStringLiteral("\u200Bx\u200D") << QStringList() << "600"
                                         << "100" << QString();
    // A joined emoji sequence shows even though it contains a joiner and a variation selector.
    QTest::newRow("an emoji sequence") << "Zoom" << QStringLiteral("\u2764\uFE0F\u200D\U0001F525") << QStringList()
                                       << "600" << "100" << QString();
    QTest::newRow("empty Curtain list") << "Curtain" << "-" << QStringList() << "600" << "100"
                                        << "Nothing to export: the Curtain list has no lines. Add a line first.";
    QTest::newRow("empty Marquee list") << "Marquee" << "-" << QStringList() << "600" << "100"
                                        << "Nothing to export: the Marquee list has no lines. Add a line first.";
    QTest::newRow("blank lines") << "Marquee" << "-" << QStringList{"  ", " "} << "600" << "100"
                                 << "Nothing to export: every line of the Marquee list is blank.";
    // One non-blank line among blank ones is enough.
    QTest::newRow("a line") << "Curtain" << "-" << QStringList{" ", "Anna"} << "600" << "100" << QString();
    // A zero width or a zero height gives the size reason on any effect, even where text or lines
    // would show.
    QTest::newRow("width 0") << "Zoom" << "-" << QStringList() << "0" << "100" << size;
    QTest::newRow("height 0") << "Curtain" << "-" << QStringList{"Anna"} << "600" << "0" << size;
}

// Selects the effect's tab and replaces the default text unless the row gives "-". Each line is
// added with the same colour and size arguments, and every add must succeed. Width and height go
// into appletText[0] and appletText[1].
void TestBlankScene::blankScenes()
{
    QFETCH(QString, effect);
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, problem);
    SettingsRecord record;
    selectTab(record, effectIndex(effect));
    if (text != QLatin1String("-"))
        record.stringCenterText = text;
    for (const QString &line : lines)
        QVERIFY(record.list.add(line, 0xFFFFFF, 12));
    record.appletText[0] = width;
    record.appletText[1] = height;
    QCOMPARE(blankSceneProblem(sceneOf(record)), problem);
}

// The description names at most ten lines and then counts the rest, with "line" singular for one.
// The last row needs 10 + 32758 lines, so kListMaxLines is 32768.
void TestBlankScene::descriptionNamesTheFirstLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("said");
    const QString ten = QStringLiteral("Curtain: L1 / L2 / L3 / L4 / L5 / L6 / L7 / L8 / L9 / L10");
    QTest::newRow("two lines") << 2 << "Curtain: L1 / L2";
    QTest::newRow("ten lines") << 10 << ten;
    QTest::newRow("eleven lines") << 11 << ten + " / 1 more line";
    QTest::newRow("the longest list") << int(kListMaxLines) << ten + " / 32758 more lines";
}

// Lines are named L1..Ln so the expected text can be built in order.
void TestBlankScene::descriptionNamesTheFirstLines()
{
    QFETCH(int, lines);
    QFETCH(QString, said);
    SettingsRecord record;
    selectTab(record, effectIndex(QStringLiteral("Curtain")));
    for (int i = 1; i <= lines; ++i)
        QVERIFY(record.list.add(QStringLiteral("L%1").arg(i), 0xFFFFFF, 12));
    QCOMPARE(sceneDescription(sceneOf(record)), said);
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestBlankScene)
#include "tst_blank_scene.moc"
