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

#include <new>

#include "../support/address_space.h"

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
        ['save', 'restore', 'translate', 'rotate', 'scale', 'fillRect', 'beginPath', 'rect', 'clip',
         'measureText'].forEach(function (f) {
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

// Texts of many scripts and of every kind of character the engine splits.
const QStringList &sampleTexts()
{
    static const QStringList all{
        QStringLiteral("Tarvo engine"), QStringLiteral("السلام عليكم"), QStringLiteral("שלום עולם"),
        QStringLiteral("Café العربية 2026"), QStringLiteral("e\u0301"), QStringLiteral("👍🏽"),
        QStringLiteral("👨\u200D👩\u200D👧\u200D👦"), QStringLiteral("🇫🇮🇸🇪"), QStringLiteral("東京タワー"),
        QStringLiteral("𝒜👍"), QStringLiteral("क्षत्रिय नमस्ते"), QString(),
        QStringLiteral("a\r\nb\tc") + QChar(0) + QStringLiteral("d\u2028e\u2029f\rg\nh"),
    };
    return all;
}

// The player script in an engine of its own, for what the engine computes
// rather than draws.
class Script {
public:
    Script()
    {
        const QJSValue r = js.evaluate(playerScript(), QStringLiteral("tarvo-player.js"));
        if (r.isError())
            qWarning() << r.toString();
        engine = js.globalObject().property(QStringLiteral("TarvoEngine"));
    }
    QJSValue call(const QString &name, const QJSValueList &args)
    {
        return engine.property(name).callWithInstance(engine, args);
    }
    QJSEngine js;
    QJSValue engine;
};

QStringList toStrings(const QJSValue &array)
{
    QStringList out;
    const int n = array.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < n; ++i)
        out << array.property(quint32(i)).toString();
    return out;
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
    void splitsIntoCharactersAsPeopleSeeThem_data();
    void splitsIntoCharactersAsPeopleSeeThem();
    void ordersRightToLeftRuns_data();
    void ordersRightToLeftRuns();
    void controlsDrawAsTheCanvasDraws();
    void linesReadAsTheTagGivesThem_data();
    void linesReadAsTheTagGivesThem();
    void everyPositionIsANumberAndEveryCharacterWhole_data();
    void everyPositionIsANumberAndEveryCharacterWhole();
    void drawsWithinItsCanvas_data();
    void drawsWithinItsCanvas();
    void aSecondEngineDrawsTheSame();
    void whatWasDrawnBeforeChangesNothing_data();
    void whatWasDrawnBeforeChangesNothing();
    void everyCharacterHasAGlyph();
    void joinedLettersHaveTheirWholePlace_data();
    void joinedLettersHaveTheirWholePlace();
    void emojiSequencesAreOnePicture_data();
    void emojiSequencesAreOnePicture();
    void laidOutTextsStayWithinTheirBudget_data();
    void laidOutTextsStayWithinTheirBudget();
    void laysOutWithinItsBudgetLeastRecentlyUsedFirst();
    void longListsDrawOnlyTheLinesInView_data();
    void longListsDrawOnlyTheLinesInView();
    void shortOfMemoryFailsInsteadOfEndingTheProgram();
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
    QTest::newRow("right to left") << QStringLiteral("Tarvo שלום עולם") << "Arial" << "24" << 0;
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

void TestEffectEngine::splitsIntoCharactersAsPeopleSeeThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("characters");
    QTest::newRow("letter and mark") << QStringLiteral("e\u0301x") << QStringList{"e\u0301", "x"};
    QTest::newRow("surrogate pair") << QStringLiteral("𝒜b") << QStringList{"𝒜", "b"};
    QTest::newRow("skin tone") << QStringLiteral("👍🏽!") << QStringList{"👍🏽", "!"};
    QTest::newRow("family") << QStringLiteral("👨\u200D👩\u200D👧")
                            << QStringList{QStringLiteral("👨\u200D👩\u200D👧")};
    QTest::newRow("flags") << QStringLiteral("🇫🇮🇸🇪🇫") << QStringList{"🇫🇮", "🇸🇪", "🇫"};
    QTest::newRow("selector before a joiner") << QStringLiteral("🏳️‍🌈❤️‍🔥x")
                                              << QStringList{"🏳️‍🌈", "❤️‍🔥", "x"};
    QTest::newRow("selector at the end") << QStringLiteral("🏴‍☠️!") << QStringList{"🏴‍☠️", "!"};
    QTest::newRow("conjuncts") << QStringLiteral("क्षत्रिय") << QStringList{"क्ष", "त्रि", "य"};
    QTest::newRow("Hangul") << QStringLiteral("한국 \u1100\u1161\u11A8")
                            << QStringList{"한", "국", " ", "\u1100\u1161\u11A8"};
    QTest::newRow("Arabic with marks") << QStringLiteral("بِسْم") << QStringList{"بِ", "سْ", "م"};
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\n\r") << QStringList{"a", "\r\n", "b", "\n", "\r"};
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b"))
                                    << QStringList{"a", QString(QChar(0xD83D)), "b"};
    QTest::newRow("prepended") << QStringLiteral("\u0600١") << QStringList{"\u0600١"};
    QTest::newRow("spacing mark") << QStringLiteral("กำ") << QStringList{"กำ"};
}

// The engine's split, in the program's script engine, is the browser's
// (tests/engine/tst_engine_browser holds it against Intl.Segmenter).
void TestEffectEngine::splitsIntoCharactersAsPeopleSeeThem()
{
    QFETCH(QString, text);
    QFETCH(QStringList, characters);
    Script script;
    QCOMPARE(toStrings(script.call(QStringLiteral("graphemes"), {text})), characters);
}

void TestEffectEngine::ordersRightToLeftRuns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("levels");   // one digit a character
    QTest::newRow("Latin") << QStringLiteral("Tarvo 1.4") << QStringLiteral("000000000");
    QTest::newRow("Hebrew") << QStringLiteral("שלום עולם") << QStringLiteral("111111111");
    QTest::newRow("Arabic, trailing space") << QStringLiteral("سلام ") << QStringLiteral("11110");
    QTest::newRow("mixed") << QStringLiteral("Café العربية 2026") << QStringLiteral("00000111111112222");
    QTest::newRow("Hebrew and number") << QStringLiteral("א 12 ב") << QStringLiteral("112211");
    QTest::newRow("Latin in Arabic") << QStringLiteral("ب ok ت") << QStringLiteral("100001");
    QTest::newRow("marks follow") << QStringLiteral("بِ a") << QStringLiteral("100");
}

void TestEffectEngine::ordersRightToLeftRuns()
{
    QFETCH(QString, text);
    QFETCH(QString, levels);
    Script script;
    const QJSValue clusters = script.call(QStringLiteral("graphemes"), {text});
    QCOMPARE(toStrings(script.call(QStringLiteral("bidiLevels"), {clusters})).join(QString()), levels);
}

void TestEffectEngine::linesReadAsTheTagGivesThem_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QStringList>("params"); // name, value, name, value, ...
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("in order") << "curtain" << QStringList{"line1", "one", "line2", "two", "line3", "three"}
                              << QStringList{"one", "two", "three"};
    QTest::newRow("out of order: by number") << "marquee"
                                             << QStringList{"line10", "ten", "line2", "two", "line1", "one"}
                                             << QStringList{"one", "two", "ten"};
    QTest::newRow("one number twice: as given") << "curtain"
                                                << QStringList{"line5", "five", "line1", "one", "line05", "o5"}
                                                << QStringList{"one", "five", "o5"};
    QTest::newRow("names in any case, the first counting")
        << "marquee" << QStringList{" LINE2 ", "two", "Line1", "one", "line1", "again", "line3x", "not a line"}
        << QStringList{"one", "two"};
    QTest::newRow("breaks and controls as the canvas draws them")
        << "curtain" << QStringList{"line1", QStringLiteral("a\tb\r\nc") + QChar(0) + QStringLiteral("d\u2028e"), "line2", "plain"}
        << QStringList{"a b cd e", "plain"};
    QTest::newRow("no lines: the text") << "curtain" << QStringList{"text", "alone"} << QStringList{"alone"};
    QTest::newRow("one-text effect: the lines joined") << "zoom" << QStringList{"line2", "b", "line1", "a"}
                                                       << QStringList{"a b"};
}

// The player reads a list's lines from the tag's values by their numbers,
// whatever the order and case of the names, the first of a name counting.
void TestEffectEngine::linesReadAsTheTagGivesThem()
{
    QFETCH(QString, effect);
    QFETCH(QStringList, params);
    QFETCH(QStringList, lines);
    Script script;
    QJSValue pairs = script.js.newArray(uint(params.size() / 2));
    for (int i = 0; i + 1 < params.size(); i += 2) {
        QJSValue pair = script.js.newArray(2);
        pair.setProperty(0, params[i]);
        pair.setProperty(1, params[i + 1]);
        pairs.setProperty(quint32(i / 2), pair);
    }
    const QJSValue fx = script.call(QStringLiteral("create"), {effect, pairs, 600, 100});
    QVERIFY2(fx.isObject(), qPrintable(fx.toString()));
    QCOMPARE(toStrings(fx.property(QStringLiteral("lines"))), lines);
}

// A canvas draws line breaks, tabs and separators as spaces and other control
// characters as nothing: the engine hands both hosts that text.
void TestEffectEngine::controlsDrawAsTheCanvasDraws()
{
    Script script;
    const QString text = QStringLiteral("a\r\nb\tc") + QChar(0) + QStringLiteral("d\u2028e\u2029f\rg\nh\x01i\vj\fk");
    QCOMPARE(script.call(QStringLiteral("drawable"), {text}).toString(), QStringLiteral("a b cd e f g hi j k"));
    // And a tag's value reaches the engine as a page's parser hands it on.
    SettingsRecord r = recordOn(effectIndex(QStringLiteral("Zoom")));
    r.stringCenterText = text;
    const EffectScene scene = sceneOf(r);
    const auto value = std::find_if(scene.params.begin(), scene.params.end(),
                                    [](const auto &p) { return p.first == QLatin1String("text"); });
    QVERIFY(value != scene.params.end());
    QCOMPARE(value->second, QStringLiteral("a\nb\tc\uFFFDd\u2028e\u2029f\ng\nh\x01i\vj\fk"));
}

void TestEffectEngine::everyPositionIsANumberAndEveryCharacterWhole_data()
{
    QTest::addColumn<int>("effect");
    for (int i = 0; i < int(effects().size()); ++i)
        QTest::newRow(effects()[size_t(i)].caption) << i;
}

// Through a context that notes every call: at any moment the program can ask
// for, with any text, every number the engine hands the context is finite,
// and every text it draws is made of whole characters.
void TestEffectEngine::everyPositionIsANumberAndEveryCharacterWhole()
{
    QFETCH(int, effect);
    Script script;
    const QJSValue check = script.js.evaluate(QStringLiteral(R"((function (effect, params, width, height, times) {
        var bad = [];
        function num(name) { return function () {
            for (var i = 0; i < arguments.length; i++)
                if (typeof arguments[i] === 'number' && !isFinite(arguments[i])) bad.push(name + ' ' + arguments[i]);
        }; }
        var ctx = { save: num('save'), restore: num('restore'), translate: num('translate'), rotate: num('rotate'),
            scale: num('scale'), fillRect: num('fillRect'), beginPath: num('beginPath'), rect: num('rect'),
            clip: num('clip'), measureText: function (t) { return { width: 7 * t.length }; },
            fillText: function (t, x, y) {
                if (!isFinite(x) || !isFinite(y)) bad.push('fillText ' + x + ',' + y);
                if (/[\ud800-\udbff](?![\udc00-\udfff])|(^|[^\ud800-\udbff])[\udc00-\udfff]/.test(t)) bad.push('half a character in ' + escape(t));
            } };
        var fx = TarvoEngine.create(effect, params, width, height);
        for (var i = 0; i < times.length; i++) { fx.draw(ctx, times[i]); if (i === 0) fx.still(ctx); }
        return bad.slice(0, 5).join('; ');
    }))"));
    QVERIFY(check.isCallable());
    const QString name = QString::fromLatin1(effects()[size_t(effect)].classBase);
    const QJSValue times = script.js.toScriptValue(
        QVariantList{0, 1, 33.3, 1500, 59999, 86400e3, 1e12, 4e15, -20, 1e300});
    for (const QString &text : sampleTexts()) {
        for (const QSize size : {QSize(600, 100), QSize(1, 1), QSize(9000, 3)}) {
            SettingsRecord r = recordOn(effect);
            r.stringCenterText = text;
            r.list.emptyAll();
            r.list.add(text, 0xFFFFFF, 10);
            r.appletText[0] = QString::number(size.width());
            r.appletText[1] = QString::number(size.height());
            const EffectScene scene = sceneOf(r);
            QJSValue pairs = script.js.newArray(uint(scene.params.size()));
            for (int i = 0; i < scene.params.size(); ++i)
                pairs.setProperty(quint32(i), script.js.toScriptValue(QVariantList{scene.params[i].first, scene.params[i].second}));
            const QJSValue bad = check.call({name, pairs, scene.width, scene.height, times});
            QVERIFY2(!bad.isError(), qPrintable(bad.toString()));
            QVERIFY2(bad.toString().isEmpty(), qPrintable(text + QStringLiteral(": ") + bad.toString()));
        }
    }
}

void TestEffectEngine::drawsWithinItsCanvas_data()
{
    everyPositionIsANumberAndEveryCharacterWhole_data();
}

// Drawn into the middle of a larger picture, the effect leaves everything
// around its own rectangle as it was, at every moment (letters flying in from
// outside, text wider than the applet).
void TestEffectEngine::drawsWithinItsCanvas()
{
    QFETCH(int, effect);
    SettingsRecord r = recordOn(effect);
    r.stringCenterText = QStringLiteral("A text far wider than the applet it plays in, السلام عليكم 👍");
    r.list.add(r.stringCenterText, 0xFFFFFF, 10);
    r.appletText[0] = QStringLiteral("200");
    r.appletText[1] = QStringLiteral("40");
    const EffectScene scene = sceneOf(r);
    EffectEngine engine;
    const QRect inside(60, 50, scene.width, scene.height);
    for (double ms : {0.0, 250.0, 700.0, 1500.0, 3000.0, 5200.0}) {
        QImage image(inside.width() + 120, inside.height() + 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::green);
        QPainter painter(&image);
        painter.translate(inside.topLeft());
        QVERIFY2(engine.draw(painter, scene, ms), qPrintable(engine.errorString()));
        painter.end();
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                outside += !inside.contains(x, y) && image.pixel(x, y) != QColor(Qt::green).rgba();
        QVERIFY2(outside == 0, qPrintable(QStringLiteral("%1 pixels drawn outside at %2 ms").arg(outside).arg(ms)));
    }
}

// Engines are independent: a second one, made after the first has drawn,
// draws every sample on every effect exactly as the first.
void TestEffectEngine::aSecondEngineDrawsTheSame()
{
    EffectEngine first;
    for (int effect = 0; effect < int(effects().size()); ++effect) {
        for (const QString &text : sampleTexts()) {
            SettingsRecord r = recordOn(effect);
            r.stringCenterText = text;
            const EffectScene scene = sceneOf(r);
            const QImage a = first.frame(scene, 700);
            EffectEngine second;
            QVERIFY2(second.frame(scene, 700) == a,
                     qPrintable(QString::fromLatin1(effects()[size_t(effect)].caption) + QStringLiteral(": ") + text));
        }
    }
}

void TestEffectEngine::whatWasDrawnBeforeChangesNothing_data()
{
    QTest::addColumn<QString>("effect");
    QTest::newRow("turned letters") << "Undulate";
    QTest::newRow("upright text") << "Ricochet";
}

// An export made after the live preview has played other effects is the same
// file: a second of an effect drawn first in the thread, then again after each
// effect has drawn a second of its own (each in an engine of its own), is the
// same picture for picture.
void TestEffectEngine::whatWasDrawnBeforeChangesNothing()
{
    QFETCH(QString, effect);
    const EffectScene scene = sceneOf(recordOn(effectIndex(effect)));
    const auto second = [](const EffectScene &s) {
        EffectEngine engine;
        QList<QImage> frames;
        for (int ms = 0; ms < 1000; ms += 40)
            frames << engine.frame(s, ms);
        return frames;
    };
    const QList<QImage> first = second(scene);
    for (int other = 0; other < int(effects().size()); ++other) {
        second(sceneOf(recordOn(other)));
        const QList<QImage> again = second(scene);
        for (int i = 0; i < first.size(); ++i)
            QVERIFY2(again[i] == first[i], qPrintable(QStringLiteral("frame at %1 ms differs after %2")
                                                          .arg(i * 40)
                                                          .arg(QLatin1String(effects()[size_t(other)].caption))));
    }
}

// With the installed fonts, the program has a glyph for every character of
// the samples in every font of the font box (never the missing-glyph box,
// never U+FFFD for half a character).
void TestEffectEngine::everyCharacterHasAGlyph()
{
    Script script;
    for (const char *face : {"Helvetica", "TimesRoman", "Courier", "Dialog"}) {
        const QJSValue fx = script.call(QStringLiteral("create"),
                                        {QStringLiteral("zoom"), script.js.toScriptValue(QVariantMap{{"font", face}}), 100, 50});
        const QString css = fx.property(QStringLiteral("font")).callWithInstance(fx, {24}).toString();
        QVERIFY2(css.contains(QLatin1String("Noto Color Emoji")), qPrintable(css));
        CanvasContext canvas;
        canvas.setFont(css);
        for (const QString &text : sampleTexts()) {
            const QString drawn = script.call(QStringLiteral("drawable"), {text}).toString();
            for (const QString &ch : toStrings(script.call(QStringLiteral("graphemes"), {drawn}))) {
                QVERIFY2(!ch.contains(QChar(0xFFFD)), qPrintable(css + QStringLiteral(": ") + text));
                QVERIFY2(canvas.missingGlyphs(ch) == 0, qPrintable(css + QStringLiteral(": no glyph for ") + ch));
            }
        }
    }
}

void TestEffectEngine::joinedLettersHaveTheirWholePlace_data()
{
    QTest::addColumn<QString>("face");
    for (const char *face : {"Helvetica", "TimesRoman", "Courier", "Dialog"})
        QTest::newRow(face) << QString::fromLatin1(face);
}

// The letters of a joined word, each cut out of the word as it is drawn (the
// unit Hopscotch lifts), take the places of their forms in the word: each as
// wide as a letter is (not a sliver of it, which would leave the rest of the
// letter or its dots behind), side by side without a gap, filling the word.
void TestEffectEngine::joinedLettersHaveTheirWholePlace()
{
    QFETCH(QString, face);
    Script script;
    const QJSValue fx = script.call(
        QStringLiteral("create"),
        {QStringLiteral("hopscotch"),
         script.js.toScriptValue(QVariantMap{{"font", face}, {"fontsize", "20"}, {"text", "Café 2026 العربية"}}), 600,
         100});
    CanvasContext canvas;
    const QJSValue ctx = script.js.newQObject(&canvas);
    QJSEngine::setObjectOwnership(&canvas, QJSEngine::CppOwnership);
    QVERIFY(fx.property(QStringLiteral("loop")).callWithInstance(fx, {ctx}).toNumber() > 0);
    const QStringList chars = toStrings(fx.property(QStringLiteral("chars")));
    const QJSValue offsets = fx.property(QStringLiteral("offsets")), widths = fx.property(QStringLiteral("widths"));
    const int first = int(chars.indexOf(QStringLiteral("ا")));
    QCOMPARE(chars.mid(first), (QStringList{"ا", "ل", "ع", "ر", "ب", "ي", "ة"}));
    canvas.setFont(fx.property(QStringLiteral("font")).callWithInstance(fx, {20}).toString());
    const double word = canvas.measureText(QStringLiteral("‮العربية‬")).value(QStringLiteral("width")).toDouble();
    double sum = 0, left = 1e9, right = -1e9;
    for (int i = first; i < chars.size(); ++i) {
        const double x = offsets.property(quint32(i)).toNumber(), w = widths.property(quint32(i)).toNumber();
        QVERIFY2(w >= 3, qPrintable(QStringLiteral("%1 is %2 px wide").arg(chars[i]).arg(w)));
        sum += w;
        left = qMin(left, x);
        right = qMax(right, x + w);
    }
    QVERIFY2(qAbs(sum - word) < 0.5 && qAbs(right - left - word) < 0.5,
             qPrintable(QStringLiteral("the letters take %1 px side by side, %2 px in all; the word %3 px")
                            .arg(sum)
                            .arg(right - left)
                            .arg(word)));
}

void TestEffectEngine::emojiSequencesAreOnePicture_data()
{
    QTest::addColumn<QString>("sequence");
    QTest::newRow("skin tone") << QStringLiteral("👋🏽");
    QTest::newRow("joined, with a tone") << QStringLiteral("👩🏽‍💻");
    QTest::newRow("family") << QStringLiteral("👨‍👩‍👧‍👦");
    QTest::newRow("flag") << QStringLiteral("🇫🇮");
    QTest::newRow("selector at the end") << QStringLiteral("🏴‍☠️");
    QTest::newRow("rainbow flag: selector before the joiner") << QStringLiteral("🏳️‍🌈");
    QTest::newRow("heart on fire: selector before the joiner") << QStringLiteral("❤️‍🔥");
}

// Each emoji sequence is one picture, as a browser draws it: as wide as a
// single emoji, in every font of the font box.
void TestEffectEngine::emojiSequencesAreOnePicture()
{
    QFETCH(QString, sequence);
    Script script;
    for (const char *face : {"Helvetica", "TimesRoman", "Courier", "Dialog"}) {
        const QJSValue fx = script.call(QStringLiteral("create"),
                                        {QStringLiteral("zoom"), script.js.toScriptValue(QVariantMap{{"font", face}}), 100, 50});
        const QString css = fx.property(QStringLiteral("font")).callWithInstance(fx, {24}).toString();
        CanvasContext canvas;
        canvas.setFont(css);
        const double one = canvas.measureText(QStringLiteral("👍")).value(QStringLiteral("width")).toDouble();
        const double width = canvas.measureText(sequence).value(QStringLiteral("width")).toDouble();
        QVERIFY(one > 10);
        QVERIFY2(qAbs(width - one) < 0.5, qPrintable(QStringLiteral("%1: %2 px wide, one emoji %3 px")
                                                         .arg(css)
                                                         .arg(width)
                                                         .arg(one)));
        QCOMPARE(canvas.missingGlyphs(sequence), 0);
    }
}

void TestEffectEngine::laidOutTextsStayWithinTheirBudget_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("Zoom") << QStringLiteral("Zoom");
    QTest::newRow("Morph") << QStringLiteral("Morph");
}

// Typing 2,000 characters with a frame every few: the laid-out texts and
// outlines never take more than their budget, and clearing the text gives
// nearly all of it back.
void TestEffectEngine::laidOutTextsStayWithinTheirBudget()
{
    QFETCH(QString, caption);
    constexpr qint64 budget = 4 * 1024 * 1024;
    EffectEngine engine;
    engine.setCacheBudget(budget);
    SettingsRecord r = recordOn(effectIndex(caption));
    const QString words = QStringLiteral("Tarvo types on, العربية 2026, 東京 👍 ");
    QString typed;
    qint64 most = 0;
    for (int i = 0; i < 2000; ++i) {
        typed += words[i % words.size()];
        if (typed.back().isHighSurrogate() || i % 20)
            continue;
        r.stringCenterText = typed;
        QVERIFY(!engine.frame(sceneOf(r), 40.0 * i).isNull());
        most = qMax(most, engine.cacheBytes());
    }
    QVERIFY2(most <= budget, qPrintable(QString::number(most)));
    QVERIFY2(most > 0, "nothing laid out");
    r.stringCenterText = QStringLiteral("x");
    QVERIFY(!engine.frame(sceneOf(r), 0).isNull());
    QVERIFY2(engine.cacheBytes() < 16 * 1024, qPrintable(QString::number(engine.cacheBytes())));
}

// The context's own bound: many texts within a small budget, the one used
// last kept, the one used longest ago given up first.
void TestEffectEngine::laysOutWithinItsBudgetLeastRecentlyUsedFirst()
{
    CanvasContext canvas;
    canvas.setFont(QStringLiteral("20px sans-serif"));
    canvas.setTextBudget(64 * 1024);
    const double kept = canvas.measureText(QStringLiteral("kept all along")).value(QStringLiteral("width")).toDouble();
    for (int i = 0; i < 3000; ++i) {
        canvas.measureText(QStringLiteral("text number %1 of many").arg(i));
        canvas.measureText(QStringLiteral("kept all along"));   // used again: stays
        QVERIFY2(canvas.textBytes() <= 64 * 1024, qPrintable(QString::number(canvas.textBytes())));
    }
    QVERIFY(canvas.textCount() > 10 && canvas.textCount() < 3000);
    const int count = canvas.textCount();
    QCOMPARE(canvas.measureText(QStringLiteral("kept all along")).value(QStringLiteral("width")).toDouble(), kept);
    QCOMPARE(canvas.textCount(), count);   // found, not laid out again
    canvas.measureText(QStringLiteral("text number 0 of many"));   // long given up: laid out again
    QCOMPARE(canvas.textCount(), count);   // and one other given up for it
    canvas.forgetTexts();
    QCOMPARE(canvas.textCount(), 0);
    QCOMPARE(canvas.textBytes(), 0);
}

void TestEffectEngine::longListsDrawOnlyTheLinesInView_data()
{
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("horizontal");   // Marquee's pixels a step; empty: the initial value
    QTest::addColumn<bool>("resting");          // the resting picture instead of the frames
    QTest::newRow("Marquee scrolling") << "marquee" << "" << false;
    QTest::newRow("Marquee standing") << "marquee" << "0" << false;
    QTest::newRow("Marquee resting") << "marquee" << "" << true;
    QTest::newRow("Curtain") << "curtain" << "" << false;
    QTest::newRow("Curtain resting") << "curtain" << "" << true;
}

// A list of 2,000 lines on a context that records what is drawn and measured
// (each character 7 pixels wide): at times all over the loop, the lines drawn
// are a few consecutive ones, each near the canvas, and the lines on either
// side of them are wholly off it, so nothing in view is left out. A curtain
// measures only the lines it shows.
void TestEffectEngine::longListsDrawOnlyTheLinesInView()
{
    QFETCH(QString, effect);
    QFETCH(QString, horizontal);
    QFETCH(bool, resting);
    constexpr int kLines = 2000, kWidth = 600, kHeight = 100;
    QJSEngine js;
    QVERIFY(!js.evaluate(playerScript(), QStringLiteral("tarvo-player.js")).isError());
    const QJSValue run = js.evaluate(QStringLiteral(R"(
        (function (effect, horizontal, lines, width, height) {
          var ctx = { drawn: [], measured: 0, fillStyle: '', font: '', globalAlpha: 1, textBaseline: '', textAlign: '',
                      measureText: function (t) { this.measured++; return { width: 7 * t.length }; },
                      fillText: function (t, x, y) { if (/^Line /.test(t)) this.drawn.push([+t.slice(5), x, y]); } };
          ['save', 'restore', 'translate', 'rotate', 'scale', 'fillRect', 'beginPath', 'rect', 'clip']
            .forEach(function (n) { ctx[n] = function () {}; });
          var params = [];
          for (var i = 1; i <= lines; i++) params.push(['line' + i, 'Line ' + i]);
          if (horizontal) params.push(['horizontal', horizontal]);
          var fx = TarvoEngine.create(effect, params, width, height);
          return { fx: fx, ctx: ctx, loop: fx.loop(ctx) };
        }))"));
    const QJSValue made = run.call({effect, horizontal, kLines, kWidth, kHeight});
    QVERIFY2(!made.isError(), qPrintable(made.toString()));
    const QJSValue fx = made.property(QStringLiteral("fx"));
    QJSValue ctx = made.property(QStringLiteral("ctx"));
    const double loop = made.property(QStringLiteral("loop")).toNumber();
    QVERIFY(resting || horizontal == QLatin1String("0") || loop > 0);
    for (const double at : {0.0, 0.1, 0.37, 0.5, 0.83, 0.9999}) {
        ctx.setProperty(QStringLiteral("drawn"), js.newArray());
        const QJSValue r = resting ? fx.property(QStringLiteral("still")).callWithInstance(fx, {ctx})
                                   : fx.property(QStringLiteral("draw")).callWithInstance(fx, {ctx, at * loop});
        QVERIFY2(!r.isError(), qPrintable(r.toString()));
        const QJSValue drawn = ctx.property(QStringLiteral("drawn"));
        const int n = drawn.property(QStringLiteral("length")).toInt();
        struct Line {
            int number;
            double x, y, width;
        };
        QVector<Line> shown;
        for (int i = 0; i < n; ++i) {
            const QJSValue d = drawn.property(quint32(i));
            const int number = d.property(0).toInt();
            shown.append({number, d.property(1).toNumber(), d.property(2).toNumber(),
                          7.0 * QStringLiteral("Line %1").arg(number).size()});
        }
        const QString when = QStringLiteral("at %1 of the loop: %2 lines drawn").arg(at).arg(n);
        // A curtain between pages may show none; a marquee always shows some.
        QVERIFY2(n <= 12, qPrintable(when));
        if (shown.isEmpty())
            continue;
        const bool across = effect == QLatin1String("marquee") && !resting;
        for (int i = 0; i < shown.size(); ++i) {
            const Line &l = shown[i];
            QVERIFY2(i == 0 || l.number == shown[i - 1].number + 1, qPrintable(when));
            if (across)
                QVERIFY2(l.x < kWidth + 20 && l.x + l.width > -20, qPrintable(when));
            else
                QVERIFY2(l.y > -20 && l.y < kHeight + 20, qPrintable(when));
        }
        if (effect == QLatin1String("curtain") && !resting)
            continue;   // a page of lines, the next page later
        QVERIFY2(shown.size() >= 2, qPrintable(when));
        // The lines' spacing, the same throughout; the neighbours beyond the
        // first and last drawn lines lie wholly outside the canvas.
        const Line &first = shown.front(), &last = shown.back();
        const double step = across ? shown[1].x - first.x - first.width : shown[1].y - first.y;
        for (int i = 1; i < shown.size(); ++i) {
            const double s = across ? shown[i].x - shown[i - 1].x - shown[i - 1].width : shown[i].y - shown[i - 1].y;
            QVERIFY2(qAbs(s - step) < 1e-6, qPrintable(when));
        }
        if (across) {
            QVERIFY2(first.number == 1 || first.x - step <= 0, qPrintable(when));
            QVERIFY2(last.number == kLines || last.x + last.width + step >= kWidth, qPrintable(when));
        } else {
            QVERIFY2(first.number == 1 || first.y - step / 2 <= 0, qPrintable(when));
            QVERIFY2(last.number == kLines || last.y + step / 2 >= kHeight, qPrintable(when));
        }
    }
    if (effect == QLatin1String("curtain"))
        QVERIFY2(ctx.property(QStringLiteral("measured")).toInt() <= 100,
                 qPrintable(ctx.property(QStringLiteral("measured")).toString()));
}

// The script engine ends the program when an allocation fails; so with less
// address space left than the script may need, the engine does not run the
// script: draw() says why, frame() throws std::bad_alloc (which an export turns
// into its message), and with the room back it draws as before.
void TestEffectEngine::shortOfMemoryFailsInsteadOfEndingTheProgram()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("address-space limits do not apply under AddressSanitizer");
#endif
    const EffectScene scene = sceneOf(recordOn(2)); // Zoom
    EffectEngine engine;
    const QImage expected = engine.frame(scene, 1000);
    QVERIFY(!expected.isNull());

    struct rlimit old;
    QVERIFY(testsupport::limitAddressSpace(8 * 1024, old)); // 8 MB more than now
    QImage picture(scene.width, scene.height, QImage::Format_ARGB32_Premultiplied);
    bool drawn = true, thrown = false;
    QString why;
    if (!picture.isNull()) {
        QPainter painter(&picture);
        drawn = engine.draw(painter, scene, 1000);
        why = engine.errorString();
    }
    try {
        engine.frame(scene, 1000);
    } catch (const std::bad_alloc &) {
        thrown = true;
    }
    setrlimit(RLIMIT_AS, &old);
    QVERIFY(!picture.isNull());
    QVERIFY(!drawn);
    QVERIFY2(why.contains(QStringLiteral("not enough memory")), qPrintable(why));
    QVERIFY(thrown);
    QCOMPARE(engine.frame(scene, 1000), expected);
}

QTEST_MAIN(TestEffectEngine)
#include "tst_effect_engine.moc"
