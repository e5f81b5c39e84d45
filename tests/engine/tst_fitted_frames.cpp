// Frames drawn at another size than the applet's (engine frame with an
// output fit): the effect is drawn through the scale at the output's
// resolution, so over a varied table of looks the text's ink box is the
// applet-size frame's box scaled (within a pixel or two), and its edges are
// as sharp as at the applet's size (as many pixels wide, where an enlarged
// picture's would be twice as wide). Prints the table and the worst case.
#include "engine/effect_engine.h"
#include "engine/poster_frame.h"

#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "../support/varied_looks.h"

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

// How far a pixel is from the background towards the text colour, 0 to 1.
struct Coverage {
    QColor fg, bg;
    double operator()(QRgb p) const
    {
        const double dr = fg.red() - bg.red(), dg = fg.green() - bg.green(), db = fg.blue() - bg.blue();
        const double len = dr * dr + dg * dg + db * db;
        if (len <= 0)
            return 0;
        const double t = ((qRed(p) - bg.red()) * dr + (qGreen(p) - bg.green()) * dg + (qBlue(p) - bg.blue()) * db) / len;
        return std::clamp(t, 0.0, 1.0);
    }
};

// The ink's box to a fraction of a pixel: the outermost rows and columns
// with any ink, each edge moved in by how little of its pixel the ink covers
// there (a column half covered puts the edge in its middle).
struct InkBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool found = false;
};

InkBox inkBoxOf(const QImage &picture, const Coverage &cover)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    std::vector<double> columns(size_t(w), 0), rows(size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const double c = cover(line[x]);
            columns[size_t(x)] = std::max(columns[size_t(x)], c);
            rows[size_t(y)] = std::max(rows[size_t(y)], c);
        }
    }
    // Ink: a quarter of the way to the text colour, past the coders' noise.
    constexpr double kInk = 0.25;
    InkBox box;
    int x0 = 0, x1 = w - 1, y0 = 0, y1 = h - 1;
    while (x0 < w && columns[size_t(x0)] < kInk)
        ++x0;
    while (x1 >= 0 && columns[size_t(x1)] < kInk)
        --x1;
    while (y0 < h && rows[size_t(y0)] < kInk)
        ++y0;
    while (y1 >= 0 && rows[size_t(y1)] < kInk)
        --y1;
    if (x0 > x1 || y0 > y1)
        return box;
    box.found = true;
    box.left = x0 + 1 - columns[size_t(x0)];
    box.right = x1 + columns[size_t(x1)];
    box.top = y0 + 1 - rows[size_t(y0)];
    box.bottom = y1 + rows[size_t(y1)];
    return box;
}

// How wide the text's edges are: along every row, each step from background
// (below 10%) to full ink (above 90%) or back, the pixels between; their mean.
double edgeWidthOf(const QImage &picture, const Coverage &cover)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    qint64 between = 0, steps = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int last = -1;      // 0: background, 1: ink, -1: none yet
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            const double c = cover(line[x]);
            const int side = c < 0.1 ? 0 : c > 0.9 ? 1 : -1;
            if (side < 0) {
                ++run;
                continue;
            }
            if (last >= 0 && side != last) {
                between += run;
                ++steps;
            }
            last = side;
            run = 0;
        }
    }
    return steps ? double(between) / double(steps) : -1;
}

struct Output {
    const char *name;
    QSize size; // empty: twice the applet's
};

const Output kOutputs[] = {
    {"scale 2", QSize()},
    {"1080x1920", QSize(1080, 1920)},
};

// Effects whose poster moment shows the text still and whole.
const char *const kEffects[] = {"Zoom", "Ripple", "Slither"};

} // namespace

class TestFittedFrames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fitsAndLetterboxes();
    void inkScalesAndEdgesStaySharp();

private:
    std::unique_ptr<EffectEngine> m_engine;
};

void TestFittedFrames::initTestCase()
{
    m_engine = std::make_unique<EffectEngine>();
    QVERIFY2(m_engine->isReady(), qPrintable(m_engine->errorString()));
}

// The identity is the applet's frame itself; another shape is the frame
// scaled into the middle, with the background above and below it (or,
// filled, nothing but the effect).
void TestFittedFrames::fitsAndLetterboxes()
{
    const Look &look = variedLooks().front();
    const EffectScene scene = lookScene(look, QStringLiteral("Zoom"));
    const QSize applet(scene.width, scene.height);
    const QImage plain = m_engine->frame(scene, 500);
    QVERIFY(!plain.isNull());
    QCOMPARE(m_engine->frame(scene, 500, OutputFit{applet, applet, false}), plain);

    const QColor bg = QColor::fromRgb(look.bg);
    const QImage tall = m_engine->frame(scene, 500, OutputFit{applet, QSize(1080, 1920), false});
    QCOMPARE(tall.size(), QSize(1080, 1920));
    // 600 x 100 fitted into 1080 wide: 1.8 times, 180 rows in the middle.
    const int band = (1920 - 180) / 2;
    for (int y : {0, band / 2, band - 2, 1920 - band + 1, 1919}) {
        for (int x : {0, 540, 1079})
            QCOMPARE(tall.pixelColor(x, y).rgb(), bg.rgb());
    }
    const Coverage cover{QColor::fromRgb(look.fg), bg};
    const InkBox ink = inkBoxOf(tall, cover);
    QVERIFY(ink.found);
    QVERIFY2(ink.top >= band - 1 && ink.bottom <= 1920 - band + 1,
             qPrintable(QStringLiteral("ink from row %1 to %2").arg(ink.top).arg(ink.bottom)));

    // Filled, 600 x 100 covers 1080 x 1080 at 10.8 times: the text is larger
    // than in the fitted picture, and the picture has no band of its own.
    const QImage square = m_engine->frame(scene, 500, OutputFit{applet, QSize(1080, 1080), true});
    QCOMPARE(square.size(), QSize(1080, 1080));
    const InkBox big = inkBoxOf(square, cover);
    QVERIFY(big.found);
    QVERIFY2(big.bottom - big.top > 5 * (ink.bottom - ink.top),
             qPrintable(QStringLiteral("filled ink %1 rows high, fitted %2").arg(big.bottom - big.top).arg(ink.bottom - ink.top)));
}

void TestFittedFrames::inkScalesAndEdgesStaySharp()
{
    double worstBox = 0, worstEdge = 0, leastBitmapEdge = 1e9;
    QString worstBoxCase, worstEdgeCase;
    std::printf("%-14s %-8s %-10s %7s %7s %7s %7s %9s\n", "look", "effect", "output", "box 1x", "box err",
                "edge 1x", "edge out", "enlarged");
    for (const Look &look : variedLooks()) {
        if (QString::fromLatin1(look.name) == QLatin1String("long list"))
            continue; // its single text runs off the applet: no whole box to compare
        const Coverage cover{QColor::fromRgb(look.fg), QColor::fromRgb(look.bg)};
        for (const char *effect : kEffects) {
            const EffectScene scene = lookScene(look, QString::fromLatin1(effect));
            const QSize applet(scene.width, scene.height);
            const double ms = posterFrame(*m_engine, scene, 24).ms;
            const QImage plain = m_engine->frame(scene, ms);
            QVERIFY(!plain.isNull());
            const InkBox small = inkBoxOf(plain, cover);
            QVERIFY2(small.found, qPrintable(QStringLiteral("%1 on %2 shows no text").arg(look.name, effect)));
            const double edge1 = edgeWidthOf(plain, cover);
            QVERIFY2(edge1 > 0, look.name); // the applet-size frame has edges to measure
            for (const Output &out : kOutputs) {
                const QSize size = out.size.isEmpty() ? applet * 2 : out.size;
                const OutputFit fit{applet, size, false};
                const QImage big = m_engine->frame(scene, ms, fit);
                QCOMPARE(big.size(), size);
                const InkBox ink = inkBoxOf(big, cover);
                QVERIFY(ink.found);
                const double s = fit.scale();
                const QPointF at = fit.offset();
                const double err = std::max({std::abs(ink.left - (at.x() + s * small.left)),
                                             std::abs(ink.right - (at.x() + s * small.right)),
                                             std::abs(ink.top - (at.y() + s * small.top)),
                                             std::abs(ink.bottom - (at.y() + s * small.bottom))});
                const double edge = edgeWidthOf(big, cover);
                QVERIFY2(edge > 0, out.name);
                // The same frame enlarged as a picture, for comparison: the
                // measure tells a blurred edge from a sharp one.
                const QImage enlarged = plain.scaled(applet * s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                const double edgeEnlarged = edgeWidthOf(enlarged, cover);
                const QString name = QStringLiteral("%1 / %2 / %3").arg(look.name, effect, out.name);
                std::printf("%-14s %-8s %-10s %7.1f %7.2f %7.2f %7.2f %9.2f\n", look.name, effect, out.name,
                            small.right - small.left, err, edge1, edge, edgeEnlarged);
                if (err > worstBox) {
                    worstBox = err;
                    worstBoxCase = name;
                }
                const double ratio = edge / edge1;
                if (ratio > worstEdge) {
                    worstEdge = ratio;
                    worstEdgeCase = name;
                }
                // An enlarged picture of thin strokes may never reach full ink
                // (no edge to measure: blurred past the measure), which says
                // nothing about the drawn frame's edges.
                if (edgeEnlarged > 0)
                    leastBitmapEdge = std::min(leastBitmapEdge, edgeEnlarged / edge1);
            }
        }
    }
    std::printf("worst ink box: %.2f px off the scaled applet frame's (%s)\n", worstBox, qPrintable(worstBoxCase));
    std::printf("worst edge: %.2f times the applet frame's width (%s); an enlarged picture's: at least %.2f times\n",
                worstEdge, qPrintable(worstEdgeCase), leastBitmapEdge);
    std::fflush(stdout);
    QVERIFY2(worstBox <= 2.0, qPrintable(QStringLiteral("ink box %1 px off in %2").arg(worstBox).arg(worstBoxCase)));
    QVERIFY2(worstEdge <= 1.5, qPrintable(QStringLiteral("edges %1 times as wide in %2").arg(worstEdge).arg(worstEdgeCase)));
    // The measure itself tells an enlarged picture from a drawn one.
    QVERIFY2(leastBitmapEdge > 1.5, qPrintable(QStringLiteral("enlarged edges only %1 times as wide").arg(leastBitmapEdge)));
}

QTEST_MAIN(TestFittedFrames)
#include "tst_fitted_frames.moc"
