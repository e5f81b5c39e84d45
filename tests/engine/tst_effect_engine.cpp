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
#include "generator/player_script.h"

#include <QFontInfo>
#include <QJSEngine>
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

// Pixels that differ by more than `tolerance` in some channel.
int differing(const QImage &a, const QImage &b, int tolerance = 0)
{
    if (a.size() != b.size())
        return qMax(a.width() * a.height(), b.width() * b.height());
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            n += qAbs(qRed(p[col]) - qRed(q[col])) > tolerance || qAbs(qGreen(p[col]) - qGreen(q[col])) > tolerance
                || qAbs(qBlue(p[col]) - qBlue(q[col])) > tolerance;
    }
    return n;
}

// The scene's effect at `ms` with no text, then with each of its first
// `letters` texts drawn alone, by the player's own script on the program's
// canvas: a context that passes every call on but draws only the k-th text
// of the frame (none for the first picture), on the effect's background.
QList<QImage> lettersAlone(const EffectScene &scene, double ms, int letters)
{
    QJSEngine js;
    const QJSValue loaded = js.evaluate(playerScript(), QStringLiteral("tarvo-player.js"));
    if (loaded.isError())
        return {};
    CanvasContext canvas;
    QJSEngine::setObjectOwnership(&canvas, QJSEngine::CppOwnership);
    const QJSValue real = js.newQObject(&canvas);
    const QJSValue only = js.evaluate(QStringLiteral(R"((function (real, keep) {
        var n = 0, c = {};
        ['save', 'restore', 'translate', 'rotate', 'scale', 'fillRect', 'measureText'].forEach(function (f) {
          c[f] = function () { return real[f].apply(real, arguments); };
        });
        c.fillText = function (t, x, y) { if (n++ === keep) real.fillText(t, x, y); };
        ['fillStyle', 'font', 'globalAlpha', 'textBaseline', 'textAlign'].forEach(function (f) {
          Object.defineProperty(c, f, { get: function () { return real[f]; }, set: function (v) { real[f] = v; } });
        });
        return c;
      }))"));
    QJSValue pairs = js.newArray(uint(scene.params.size()));
    for (int i = 0; i < scene.params.size(); ++i) {
        QJSValue pair = js.newArray(2);
        pair.setProperty(0, scene.params[i].first);
        pair.setProperty(1, scene.params[i].second);
        pairs.setProperty(quint32(i), pair);
    }
    const QJSValue fx = js.globalObject().property(QStringLiteral("TarvoEngine")).property(QStringLiteral("create"))
                            .call({scene.effect, pairs, scene.width, scene.height});
    QList<QImage> images;
    for (int k = -1; k < letters; ++k) {
        QImage image(scene.width, scene.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        canvas.begin(&painter);
        const QJSValue r = fx.property(QStringLiteral("draw")).callWithInstance(fx, {only.call({real, k}), ms});
        canvas.end();
        painter.end();
        if (r.isError())
            return {};
        images << image;
    }
    return images;
}

SettingsRecord withField(SettingsRecord r, const char *control, const QString &text)
{
    r.fieldText[fieldIndex(QString::fromLatin1(control))] = text;
    return r;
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
    void loopsComeRound_data();
    void loopsComeRound();
    void stillEffectsHaveNoLoop_data();
    void stillEffectsHaveNoLoop();
    void rippleLettersMakeRoom_data();
    void rippleLettersMakeRoom();
    void rippleStartsAtRestAndMovesAtOnce();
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

void TestEffectEngine::loopsComeRound_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("startUp");
    for (int i = 0; i < int(effects().size()); ++i) {
        const QByteArray name = effects()[size_t(i)].caption;
        QTest::newRow(name + " start-up") << i << true;
        QTest::newRow(name + " red on blue") << i << false;
    }
}

// Every effect comes round: the picture a loop later (and three loops later)
// is the picture now, at moments inside the loop and at its start; inside the
// loop it moves; and the loop lasts the same number of steps at another speed.
void TestEffectEngine::loopsComeRound()
{
    QFETCH(int, effect);
    QFETCH(bool, startUp);
    SettingsRecord r;
    if (startUp) {
        selectTab(r, effect);
        r.list.add(QStringLiteral("Enter Text Here"), 0xFFFFFF, 10); // the list effects start empty
    } else {
        r = recordOn(effect);
    }
    const EffectScene scene = sceneOf(r);
    EffectEngine engine;
    const double loop = engine.loopMs(scene);
    QVERIFY2(loop > 0, qPrintable(QStringLiteral("loop %1: %2").arg(loop).arg(engine.errorString())));
    QVERIFY2(loop < 1e7, qPrintable(QString::number(loop)));
    // A few pixels of the letters' soft edges may fall differently (the
    // times are not exact in floating point); nothing more.
    const int allowed = scene.width * scene.height / 2000;
    for (double t : {0.0, 0.37 * loop, 1234.5}) {
        const QImage now = engine.frame(scene, t);
        QVERIFY(!now.isNull());
        const int later = differing(now, engine.frame(scene, t + loop), 16);
        const int muchLater = differing(now, engine.frame(scene, t + 3 * loop), 16);
        QVERIFY2(later <= allowed && muchLater <= allowed,
                 qPrintable(QStringLiteral("at %1 ms: %2 and %3 pixels differ a loop (%4 ms) and three later")
                                .arg(t).arg(later).arg(muchLater).arg(loop)));
    }
    int moved = 0;
    const QImage first = engine.frame(scene, 0);
    for (double f : {0.11, 0.23, 0.37, 0.52, 0.68, 0.81, 0.93})
        moved = qMax(moved, differing(first, engine.frame(scene, loop * f), 16));
    QVERIFY2(moved > 3 * allowed, "nothing moves inside the loop");

    // Another speed: as many steps to a loop.
    SettingsRecord slower = r;
    slower.speedDisplay[effect] = QStringLiteral("37");
    const EffectScene other = sceneOf(slower);
    const double steps = loop / engine.stepMs(scene), otherSteps = engine.loopMs(other) / engine.stepMs(other);
    QVERIFY(engine.stepMs(other) != engine.stepMs(scene));
    QVERIFY2(qAbs(otherSteps / steps - 1) < 1e-9, qPrintable(QStringLiteral("%1 and %2").arg(steps).arg(otherSteps)));
}

void TestEffectEngine::stillEffectsHaveNoLoop_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("field");
    QTest::newRow("Zoom, no size change") << "Zoom" << "txtSizechangeZoom";
    QTest::newRow("Ripple, no rise") << "Ripple" << "txtVerticalRipple";
    QTest::newRow("Curtain, no rise") << "Curtain" << "txtVertCurtain";
    QTest::newRow("Marquee, no scroll") << "Marquee" << "txtHorizMarquee";
    QTest::newRow("Undulate, no rise") << "Undulate" << "txtVerticalUndulate";
    QTest::newRow("Morph, no stretch") << "Morph" << "txtHorizontalMorph";
}

// An effect whose numbers keep it still has a loop of 0, and indeed stands still.
void TestEffectEngine::stillEffectsHaveNoLoop()
{
    QFETCH(QString, effect);
    QFETCH(QString, field);
    const SettingsRecord r = withField(recordOn(effectIndex(effect)), field.toLatin1().constData(), QStringLiteral("0"));
    const EffectScene scene = sceneOf(r);
    EffectEngine engine;
    QCOMPARE(engine.loopMs(scene), 0.0);
    const QImage first = engine.frame(scene, 0);
    QVERIFY(!first.isNull());
    for (double t : {40.0, 777.0, 12345.0})
        QCOMPARE(differing(first, engine.frame(scene, t)), 0);
}

void TestEffectEngine::rippleLettersMakeRoom_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("bold");
    QTest::newRow("Tarvo ripple") << "Tarvo ripple" << "MS Sans Serif" << "20" << 0;
    QTest::newRow("bold, large") << "WAVE Tarmac" << "Arial" << "36" << 1;
    QTest::newRow("serif") << "Trim wall" << "Times New Roman" << "28" << 0;
}

// At every moment of a loop each letter, drawn alone, inks pixels no other
// letter inks: a swollen letter pushes its neighbours aside.
void TestEffectEngine::rippleLettersMakeRoom()
{
    QFETCH(QString, text);
    QFETCH(QString, font);
    QFETCH(QString, size);
    QFETCH(int, bold);
    SettingsRecord r;
    selectTab(r, effectIndex(QStringLiteral("Ripple")));
    r.stringCenterText = text;
    r.sampleFontName = font;
    r.fontSizeBox = size;
    r.boldState = bold;
    r.appletText[1] = QStringLiteral("120");
    const EffectScene scene = sceneOf(r);
    EffectEngine engine;
    const double loop = engine.loopMs(scene);
    QVERIFY(loop > 0);
    const int moments = 48;
    int worst = 0;
    double worstAt = 0;
    for (int m = 0; m < moments; ++m) {
        const double t = loop * m / moments;
        const QList<QImage> alone = lettersAlone(scene, t, int(text.size()));
        QCOMPARE(alone.size(), int(text.size()) + 1);
        // A pixel is a letter's ink where the letter covers at least a third of it.
        const QImage ground = alone.first().convertToFormat(QImage::Format_RGB32);
        QVector<int> owners(scene.width * scene.height, 0);
        for (int k = 1; k < alone.size(); ++k) {
            const QImage img = alone[k].convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QRgb a = img.pixel(x, y), b = ground.pixel(x, y);
                    owners[y * img.width() + x] += qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)),
                                                                                     qAbs(qBlue(a) - qBlue(b)))) > 85;
                }
        }
        const int overlapping = int(std::count_if(owners.cbegin(), owners.cend(), [](int n) { return n > 1; }));
        if (overlapping > worst) {
            worst = overlapping;
            worstAt = t;
        }
    }
    QVERIFY2(worst == 0, qPrintable(QStringLiteral("%1 pixels inked by two letters at %2 ms of %3")
                                        .arg(worst).arg(worstAt).arg(loop)));
}

// The loop starts with the line at rest (as it stands when the ripple does not
// rise) and the ripple sets off at once.
void TestEffectEngine::rippleStartsAtRestAndMovesAtOnce()
{
    SettingsRecord r;
    selectTab(r, effectIndex(QStringLiteral("Ripple")));
    const EffectScene scene = sceneOf(r);
    const EffectScene atRest = sceneOf(withField(r, "txtVerticalRipple", QStringLiteral("0")));
    EffectEngine engine;
    const QImage first = engine.frame(scene, 0);
    QCOMPARE(differing(first, engine.frame(atRest, 0)), 0);
    QVERIFY2(differing(first, engine.frame(scene, 40)) > 0, "the line still rests a frame (40 ms) in");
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
