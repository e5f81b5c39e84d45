// The engine's pictures without the background (withoutBackground): over a
// table of looks and every effect, the picture laid over the background
// colour is the opaque picture (so nothing but the background is left out,
// and the edges' colours, not multiplied by their alpha, are right), the
// background's place is transparent, the letters opaque and their
// anti-aliased edges partly so, of the text's own colour (no dark fringe).
#include "../support/varied_looks.h"
#include "engine/effect_engine.h"

#include <QGuiApplication>
#include <QTest>

#include <algorithm>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

// The looks: dark on light, light on dark, red on blue, bold italic, large.
constexpr int kLooks = 5;

// Effects that draw shapes of their own besides the text (Curtain's pleated
// curtain, in blends of the two colours).
bool drawsOtherColours(const QString &effect) { return effect == QLatin1String("Curtain"); }

} // namespace

class TestTransparentFrames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sceneMarksItsBackground_data();
    void sceneMarksItsBackground();
    void leftOutBackgroundOnly_data();
    void leftOutBackgroundOnly();

private:
    EffectEngine m_engine;
};

void TestTransparentFrames::initTestCase() { QVERIFY2(m_engine.isReady(), qPrintable(m_engine.errorString())); }

void TestTransparentFrames::sceneMarksItsBackground_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("transparent");
    QTest::newRow("true") << QStringLiteral("transparent") << QStringLiteral("true") << true;
    QTest::newRow("any case, blanks") << QStringLiteral(" Transparent") << QStringLiteral(" YES ") << true;
    QTest::newRow("one") << QStringLiteral("transparent") << QStringLiteral("1") << true;
    QTest::newRow("false") << QStringLiteral("transparent") << QStringLiteral("false") << false;
    QTest::newRow("empty") << QStringLiteral("transparent") << QString() << false;
    QTest::newRow("another name") << QStringLiteral("transparency") << QStringLiteral("true") << false;
}

void TestTransparentFrames::sceneMarksItsBackground()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(bool, transparent);
    EffectScene scene = lookScene(variedLooks()[0], QStringLiteral("Zoom"));
    QVERIFY(!isTransparent(scene));
    scene.params.prepend({name, value});
    QCOMPARE(isTransparent(scene), transparent);
    // The engine reads the value as the scene does: the corner shows the
    // background or nothing.
    const QImage picture = m_engine.frame(scene, 0);
    QVERIFY(!picture.isNull());
    QCOMPARE(qAlpha(picture.pixel(0, 0)), transparent ? 0 : 255);
    // Made transparent, the scene is so once, whatever it was.
    const EffectScene made = withoutBackground(lookScene(variedLooks()[0], QStringLiteral("Zoom")));
    QVERIFY(isTransparent(made));
    QCOMPARE(withoutBackground(made), made);
}

void TestTransparentFrames::leftOutBackgroundOnly_data()
{
    QTest::addColumn<int>("look");
    QTest::addColumn<QString>("effect");
    for (int look = 0; look < kLooks; ++look) {
        for (const Effect &e : effects())
            QTest::addRow("%s, %s", variedLooks()[size_t(look)].name, e.caption) << look << QString::fromLatin1(e.caption);
    }
}

void TestTransparentFrames::leftOutBackgroundOnly()
{
    QFETCH(int, look);
    QFETCH(QString, effect);
    const Look &l = variedLooks()[size_t(look)];
    const EffectScene opaque = lookScene(l, effect);
    const EffectScene clear = withoutBackground(opaque);
    const QRgb bg = QRgb(0xFF000000u | l.bg), fg = QRgb(0xFF000000u | l.fg);
    int worstOver = 0, worstEdge = 0, transparent = 0, solid = 0, partly = 0;
    // Fixed moments, and moments through the loop (where Curtain's curtain is up).
    QList<double> moments{0, 700, 1900, 4100};
    const double loop = m_engine.loopMs(opaque);
    QVERIFY2(loop >= 0, qPrintable(m_engine.errorString()));
    for (const double part : {0.3, 0.5, 0.7})
        moments << loop * part;
    for (const double ms : moments) {
        const QImage over = m_engine.frame(opaque, ms).convertToFormat(QImage::Format_ARGB32);
        const QImage alone = m_engine.frame(clear, ms);
        QVERIFY2(!over.isNull() && !alone.isNull(), qPrintable(m_engine.errorString()));
        QCOMPARE(alone.format(), QImage::Format_ARGB32);
        QCOMPARE(alone.size(), over.size());
        for (int y = 0; y < alone.height(); ++y) {
            const QRgb *a = reinterpret_cast<const QRgb *>(alone.constScanLine(y));
            const QRgb *o = reinterpret_cast<const QRgb *>(over.constScanLine(y));
            for (int x = 0; x < alone.width(); ++x) {
                const int alpha = qAlpha(a[x]);
                transparent += alpha == 0;
                solid += alpha == 255;
                partly += alpha > 0 && alpha < 255;
                // Laid over the background colour, as a page or a video editor lays it.
                const auto mix = [alpha](int c, int b) { return (c * alpha + b * (255 - alpha) + 127) / 255; };
                const int dr = std::abs(mix(qRed(a[x]), qRed(bg)) - qRed(o[x]));
                const int dg = std::abs(mix(qGreen(a[x]), qGreen(bg)) - qGreen(o[x]));
                const int db = std::abs(mix(qBlue(a[x]), qBlue(bg)) - qBlue(o[x]));
                worstOver = std::max({worstOver, dr, dg, db});
                // An edge pixel of the text keeps the text's colour.
                if (!drawsOtherColours(effect) && alpha >= 16) {
                    worstEdge = std::max({worstEdge, std::abs(qRed(a[x]) - qRed(fg)),
                                          std::abs(qGreen(a[x]) - qGreen(fg)), std::abs(qBlue(a[x]) - qBlue(fg))});
                }
            }
        }
    }
    qDebug().noquote() << QStringLiteral("laid over its background off by %1 at most; edge colour off by %2; %3 "
                                         "transparent, %4 opaque, %5 partly")
                              .arg(worstOver)
                              .arg(worstEdge)
                              .arg(transparent)
                              .arg(solid)
                              .arg(partly);
    QVERIFY2(transparent > 0, "nothing transparent");
    QVERIFY2(solid > 0, "nothing opaque");
    QVERIFY2(partly > 0, "no partly transparent edge");
    QVERIFY2(worstOver <= 2, qPrintable(QString::number(worstOver)));
    QVERIFY2(worstEdge <= 2, qPrintable(QString::number(worstEdge)));
}

QTEST_MAIN(TestTransparentFrames)
#include "tst_transparent_frames.moc"
