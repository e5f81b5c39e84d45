// The effect engine: the program's drawing of the twelve effects with the
// browser player's own script. Each picture is a function of the time alone,
// shows the text in its colour on its background, and the scene handed to
// the engine is the one the tag describes.
#include "core/effect_catalogue.h"
#include "core/settings_record.h"
#include "core/tab_selection.h"
#include "engine/canvas_context.h"
#include "engine/effect_engine.h"
#include "generator/effect_scene.h"

#include <QFontInfo>
#include <QPainter>
#include <QtTest>

using namespace tarvo;

namespace {

// The record as the window holds it with the effect's tab selected, its text
// (and on the list tabs its lines) red on blue.
// The curtain hides its text part of the time: what must show, shows at some time.
SettingsRecord recordOn(int effect)
{
    SettingsRecord r;
    selectTab(r, effect);
    r.speedDisplay[effect] = QStringLiteral("20");   // 20 ms a step
    r.stringCenterText = QStringLiteral("Tarvo engine");
    r.list.add(QStringLiteral("First line"), 0xFFFFFF, 10);
    r.list.add(QStringLiteral("Second line"), 0xFFFFFF, 10);
    r.line0ForeColor = 0x0000FF;       // 0x00BBGGRR: red
    r.multitextBackColor = 0xFF0000;   // blue
    return r;
}

// Pixels within `tolerance` of the colour in each channel.
int countColour(const QImage &image, QRgb colour, int tolerance = 0)
{
    int n = 0;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            n += qAbs(qRed(line[x]) - qRed(colour)) <= tolerance
                && qAbs(qGreen(line[x]) - qGreen(colour)) <= tolerance
                && qAbs(qBlue(line[x]) - qBlue(colour)) <= tolerance;
    }
    return n;
}

} // namespace

class TestEffectEngine : public QObject {
    Q_OBJECT
private slots:
    void loads();
    void sameTimeSamePicture_data();
    void sameTimeSamePicture();
    void sceneFollowsTheTag();
    void unknownEffectDrawsNothing();
    void fontsResolveToInstalledFaces_data();
    void fontsResolveToInstalledFaces();
};

void TestEffectEngine::loads()
{
    EffectEngine engine;
    QVERIFY2(engine.isReady(), qPrintable(engine.errorString()));
}

void TestEffectEngine::sameTimeSamePicture_data()
{
    QTest::addColumn<int>("effect");
    for (int i = 0; i < int(effects().size()); ++i)
        QTest::newRow(effects()[size_t(i)].caption) << i;
}

// The picture at t is the same drawn twice in a row, after other times were
// drawn, and by a fresh engine that goes there directly; other times show
// other pictures (the effect moves), each with the text on its background.
void TestEffectEngine::sameTimeSamePicture()
{
    QFETCH(int, effect);
    const EffectScene scene = sceneOf(recordOn(effect));
    QCOMPARE(scene.effect, QString::fromLatin1(effects()[size_t(effect)].classBase));
    const double t = 2345.5;

    EffectEngine stepping;
    QList<QImage> before;
    const double frameMs = 33.4;
    for (int i = 0; i * frameMs < t; ++i)
        before.append(stepping.frame(scene, i * frameMs));
    const QImage afterSteps = stepping.frame(scene, t);
    QVERIFY2(!afterSteps.isNull(), qPrintable(stepping.errorString()));
    QCOMPARE(afterSteps.size(), QSize(scene.width, scene.height));
    QCOMPARE(stepping.frame(scene, t), afterSteps);
    stepping.frame(scene, 99999);
    stepping.frame(scene, 10);
    QCOMPARE(stepping.frame(scene, t), afterSteps);

    EffectEngine direct;
    QCOMPARE(direct.frame(scene, t), afterSteps);
    // And back in time: an earlier picture comes again as it was.
    QCOMPARE(direct.frame(scene, 40 * frameMs), before[40]);

    // The text shows in its colour (the curtain may hide it at t itself).
    int text = countColour(afterSteps, qRgb(255, 0, 0), 60);
    int ground = countColour(afterSteps, qRgb(0, 0, 255));
    for (const QImage &img : before) {
        text = qMax(text, countColour(img, qRgb(255, 0, 0), 60));
        ground = qMax(ground, countColour(img, qRgb(0, 0, 255)));
    }
    QVERIFY2(text > 20, "no text in the text colour");
    QVERIFY2(ground > scene.width * scene.height / 2, "the background colour does not fill the picture");
    int changes = 0;
    for (int i = 1; i < before.size(); ++i)
        changes += before[i] != before[i - 1];
    QVERIFY2(changes > 10, "the effect does not move");
}

// The engine gets the tag's PARAM values in the tag's order, unescaped, and
// the applet's size; the record stays as it was.
void TestEffectEngine::sceneFollowsTheTag()
{
    SettingsRecord r = recordOn(effectIndex(QStringLiteral("Hopscotch")));
    r.stringCenterText.clear();
    r.appletText[0] = QStringLiteral("320");
    r.appletText[1] = QStringLiteral("x");
    const EffectScene s = sceneOf(r);
    QVERIFY(r.stringCenterText.isEmpty());
    QCOMPARE(s.effect, QStringLiteral("hopscotch"));
    QCOMPARE(s.width, 320);
    QCOMPARE(s.height, 100);   // a size the tag leaves empty reads as the player's 100
    QStringList names;
    for (const auto &p : s.params)
        names << p.first;
    QCOMPARE(names, (QStringList{"speed", "vertical", "jumpstep", "popcorn", "text", "font",
                                 "fontsize", "style", "color", "background"}));
    QCOMPARE(s.params[4].second, QStringLiteral("Brellow Software"));
    QCOMPARE(s.params[8].second, QStringLiteral("255,0,0"));

    r.stringCenterText = QStringLiteral("a < b & \"c\"");
    QCOMPARE(sceneOf(r).params[4].second, QStringLiteral("a < b & \"c\""));

    SettingsRecord c = recordOn(effectIndex(QStringLiteral("Curtain")));
    c.list.emptyAll();
    c.list.add(QStringLiteral("one"), 0xFFFFFF, 10);
    c.list.add(QStringLiteral("two & three"), 0xFFFFFF, 10);
    const EffectScene cs = sceneOf(c);
    QCOMPARE(cs.params[2], (QPair<QString, QString>("center", "true")));
    QCOMPARE(cs.params[3], (QPair<QString, QString>("line1", "one")));
    QCOMPARE(cs.params[4], (QPair<QString, QString>("line2", "two & three")));
}

void TestEffectEngine::unknownEffectDrawsNothing()
{
    EffectEngine engine;
    EffectScene s;
    s.effect = QStringLiteral("clock");
    s.width = 100;
    s.height = 50;
    QVERIFY(engine.frame(s, 0).isNull());
    QVERIFY(engine.errorString().contains(QStringLiteral("clock")));
    s.effect = QStringLiteral("zoom");
    QVERIFY(!engine.frame(s, 0).isNull());
}

void TestEffectEngine::fontsResolveToInstalledFaces_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("px");
    QTest::newRow("Helvetica") << "bold 28px Helvetica, Arial, \"Liberation Sans\", sans-serif"
                               << "Liberation Sans" << true << false << 28;
    QTest::newRow("TimesRoman") << "italic 20px \"Times New Roman\", Times, \"Liberation Serif\", serif"
                                << "Liberation Serif" << false << true << 20;
    QTest::newRow("Courier") << "italic bold 13px \"Courier New\", Courier, \"Liberation Mono\", monospace"
                             << "Liberation Mono" << true << true << 13;
    QTest::newRow("generic sans-serif") << "10px sans-serif" << "Liberation Sans" << false << false << 10;
    QTest::newRow("generic serif") << "10px nonesuch, serif" << "Liberation Serif" << false << false << 10;
}

void TestEffectEngine::fontsResolveToInstalledFaces()
{
    QFETCH(QString, css);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(int, px);
    const QFont f = CanvasContext::parseFont(css);
    QCOMPARE(QFontInfo(f).family(), family);
    QCOMPARE(f.bold(), bold);
    QCOMPARE(f.italic(), italic);
    QCOMPARE(f.pixelSize(), px);
}

QTEST_MAIN(TestEffectEngine)
#include "tst_effect_engine.moc"
