// The poster holds the whole text: for every look of the varied table on each
// of the twelve effects, the poster's ink box spans the box of the text at
// rest (as wide and as tall, two pixels spared for the edge of a glyph drawn
// at another place), and nothing of it is cut off by the picture's edges
// (unless the text at rest touches that edge too). The lists of Curtain and
// Marquee cannot be held to their resting picture, which stacks the lines
// (as many as fit, the middle ones of a long list cut off at the edges):
// Marquee runs them in one row, Curtain shows a page of them at a time. Their
// posters are held to the box of one of their lines at rest (the one they
// hold best): a whole line at least, none cut off. The poster is the frame of its moment, so `--at` and
// an export show the same picture there. The table of moments and boxes is
// printed, and the cell with the least to spare.
#include "../support/varied_looks.h"
#include "core/effect_catalogue.h"
#include "engine/effect_engine.h"
#include "engine/poster_frame.h"
#include "generator/effect_scene.h"

#include <QtTest>

#include <algorithm>
#include <climits>

using namespace tarvo;
using namespace tarvo::testsupport;

namespace {

// The edge of a glyph lands a pixel either way at another place.
constexpr int kSpare = 2;

QString boxText(const QRect &r)
{
    return r.isEmpty() ? QStringLiteral("none")
                       : QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// How many pixels the poster has to spare against the rule (below 0: it
// breaks it), and what falls short first.
struct Margin {
    int pixels = INT_MAX;
    QString what;
    void take(int spare, const char *name)
    {
        if (spare < pixels) {
            pixels = spare;
            what = QString::fromLatin1(name);
        }
    }
};

Margin spanMargin(const QRect &text, const QRect &ink, QSize picture)
{
    Margin m;
    if (ink.isEmpty() || text.isEmpty()) {
        m.take(-1000, "no ink");
        return m;
    }
    m.take(ink.width() - text.width() + kSpare, "width");
    m.take(ink.height() - text.height() + kSpare, "height");
    // Clear of an edge the text at rest keeps clear of: at least a pixel of
    // background between the ink and that edge.
    if (text.left() > 0)
        m.take(ink.left() - 1, "left edge");
    if (text.top() > 0)
        m.take(ink.top() - 1, "top edge");
    if (text.right() < picture.width() - 1)
        m.take(picture.width() - 2 - ink.right(), "right edge");
    if (text.bottom() < picture.height() - 1)
        m.take(picture.height() - 2 - ink.bottom(), "bottom edge");
    return m;
}

struct Cell {
    QString name;
    Margin margin;
};

} // namespace

class TestPosterFrame : public QObject {
    Q_OBJECT

    EffectEngine m_engine;
    QList<Cell> m_cells;

private slots:
    void initTestCase() { QVERIFY2(m_engine.isReady(), qPrintable(m_engine.errorString())); }

    void cleanupTestCase()
    {
        if (m_cells.isEmpty())
            return;
        const auto worst = std::min_element(m_cells.begin(), m_cells.end(), [](const Cell &a, const Cell &b) {
            return a.margin.pixels < b.margin.pixels;
        });
        qInfo("%d cells; worst: %s, %d pixels to spare (%s)", int(m_cells.size()), qPrintable(worst->name),
              worst->margin.pixels, qPrintable(worst->margin.what));
    }

    void holdsTheWholeText_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<QString>("effect");
        for (int i = 0; i < int(variedLooks().size()); ++i)
            for (const Effect &e : effects())
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QString::fromLatin1(variedLooks()[i].name),
                                                                        QString::fromLatin1(e.caption))))
                    << i << QString::fromLatin1(e.caption);
    }

    void holdsTheWholeText()
    {
        QFETCH(int, look);
        QFETCH(QString, effect);
        const EffectScene scene = lookScene(variedLooks()[look], effect);
        const PosterFrame poster = posterFrame(m_engine, scene);
        QVERIFY2(!poster.picture.isNull(), qPrintable(m_engine.errorString()));
        const QSize size(scene.width, scene.height);
        QCOMPARE(poster.picture.size(), size);
        // The box of the text at rest, and the poster's own ink, measured here.
        const QRect text = inkBox(m_engine.stillFrame(scene));
        QVERIFY(!text.isEmpty());
        QCOMPARE(poster.textBox, text);
        const QRect ink = inkBox(poster.picture);
        QCOMPARE(poster.inkBox, ink);
        // A whole millisecond within the first loop, and the frame of it.
        const double loop = m_engine.loopMs(scene);
        QCOMPARE(poster.ms, double(qint64(poster.ms)));
        QVERIFY(poster.ms >= 0 && (poster.ms < loop || poster.ms == 0));
        QVERIFY(poster.picture == m_engine.frame(scene, poster.ms));

        // A list: one of its lines at rest, whole, is what the poster must
        // hold (the one it holds best).
        const Effect &e = effects()[effectIndex(effect)];
        QRect line = text;
        Margin margin = spanMargin(text, ink, size);
        if (e.isList) {
            margin = Margin{};
            margin.pixels = -100000;
            const Look whole = variedLooks()[look];
            for (int i = 0; i < whole.lines.size(); ++i) {
                Look one = whole;
                one.lines = whole.lines.mid(i, 1);
                const QRect box = inkBox(m_engine.stillFrame(lookScene(one, effect)));
                QVERIFY(!box.isEmpty());
                const Margin m = spanMargin(box, ink, size);
                if (m.pixels > margin.pixels) {
                    margin = m;
                    line = box;
                }
            }
        }
        QString row = QStringLiteral("%1 at %2 ms: text %3, poster %4, %5 to spare (%6)")
                          .arg(QString::fromLatin1(QTest::currentDataTag()))
                          .arg(poster.ms)
                          .arg(boxText(text), boxText(ink))
                          .arg(margin.pixels)
                          .arg(margin.what);
        if (e.isList) {
            const Margin all = spanMargin(text, ink, size);
            row += QStringLiteral("; the line it holds best %1; all the lines at rest: %2 to spare (%3)")
                       .arg(boxText(line))
                       .arg(all.pixels)
                       .arg(all.what);
        }
        qInfo("%s", qPrintable(row));
        m_cells << Cell{QString::fromLatin1(QTest::currentDataTag()), margin};
        QVERIFY2(margin.pixels >= 0, qPrintable(row));
    }
};

QTEST_MAIN(TestPosterFrame)
#include "tst_poster_frame.moc"
