#include "engine/poster_frame.h"

#include "engine/effect_engine.h"

#include <QMap>

#include <algorithm>
#include <climits>
#include <cmath>

namespace tarvo {

QRect inkBox(const QImage &picture)
{
    if (picture.isNull())
        return QRect();
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = image.pixel(0, 0);
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == background)
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

namespace {
double area(const QRect &r) { return r.isEmpty() ? 0.0 : double(r.width()) * r.height(); }

// How alike two boxes are: their overlap over their union, 0 to 1.
double likeness(const QRect &a, const QRect &b)
{
    const double both = area(a.intersected(b));
    const double either = area(a) + area(b) - both;
    return either > 0 ? both / either : 0.0;
}
} // namespace

namespace {

// How a frame shows the text: by how many pixels its ink falls short of the
// text's box (a thousand for every edge it runs into that the resting text
// keeps clear of: part of it is cut off there), then how alike the boxes are.
struct Showing {
    double ms = 0;
    int shortfall = 0;
    double likeness = -1;
    bool operator<(const Showing &o) const // worse than o
    {
        return shortfall != o.shortfall ? shortfall > o.shortfall : likeness < o.likeness;
    }
};

int shortfall(const QRect &ink, const QRect &text, QSize size)
{
    if (ink.isEmpty())
        return INT_MAX / 2;
    constexpr int kCut = 1000;
    int miss = qMax(0, text.width() - ink.width()) + qMax(0, text.height() - ink.height());
    if (text.left() > 0 && ink.left() <= 0)
        miss += kCut;
    if (text.top() > 0 && ink.top() <= 0)
        miss += kCut;
    if (text.right() < size.width() - 1 && ink.right() >= size.width() - 1)
        miss += kCut;
    if (text.bottom() < size.height() - 1 && ink.bottom() >= size.height() - 1)
        miss += kCut;
    return miss;
}

} // namespace

PosterFrame posterFrame(EffectEngine &engine, const EffectScene &scene, int samples)
{
    PosterFrame best;
    const QImage still = engine.stillFrame(scene);
    best.textBox = inkBox(still);
    const QSize size = still.size();
    const double loop = engine.loopMs(scene);
    if (!(loop > 0)) {
        best.picture = engine.frame(scene, 0);
        best.inkBox = inkBox(best.picture);
        return best;
    }
    // Whole milliseconds, so the moment can be asked for again (--at).
    const qint64 last = qMax<qint64>(0, qint64(std::ceil(loop)) - 1);
    QMap<qint64, Showing> seen;
    const auto judge = [&](qint64 ms) {
        ms = qBound<qint64>(0, ms, last);
        auto it = seen.constFind(ms);
        if (it != seen.constEnd())
            return *it;
        Showing s;
        s.ms = double(ms);
        const QImage picture = engine.frame(scene, s.ms);
        if (picture.isNull()) {
            s.shortfall = INT_MAX;
        } else {
            const QRect ink = inkBox(picture);
            s.shortfall = shortfall(ink, best.textBox, size);
            s.likeness = likeness(ink, best.textBox);
        }
        seen.insert(ms, s);
        return s;
    };
    // A first look at the whole loop...
    const int count = qMax(1, samples);
    const double gap = loop / count;
    QList<Showing> first;
    for (int i = 0; i < count; ++i)
        first << judge(qint64(loop * i / count));
    // ...then a closer one between the neighbours of its best few moments (a
    // text at rest for only a moment is easily stepped over).
    QList<Showing> ranked = first;
    std::stable_sort(ranked.begin(), ranked.end(), [](const Showing &a, const Showing &b) { return b < a; });
    constexpr int kCloser = 3, kSteps = 12;
    for (int k = 0; k < qMin(kCloser, int(ranked.size())); ++k)
        for (int j = -kSteps; j <= kSteps; ++j)
            judge(qint64(ranked[k].ms + gap * j / kSteps));
    // The best of all; where the text stands so for a while (a curtain up, a
    // text at rest), the middle of the longest such while, the earliest of
    // equals, so the poster is not a moment at its very edge.
    Showing top;
    top.shortfall = INT_MAX;
    for (const Showing &s : seen)
        if (top < s)
            top = s;
    if (top.shortfall == INT_MAX)
        return best; // every frame failed: no picture
    const auto equal = [&top](const Showing &s) { return !(s < top) && !(top < s); };
    Showing chosen = top;
    double longest = -1;
    for (auto it = seen.constBegin(); it != seen.constEnd();) {
        if (!equal(*it)) {
            ++it;
            continue;
        }
        QList<Showing> run;
        for (; it != seen.constEnd() && equal(*it); ++it)
            run << *it;
        const double span = run.last().ms - run.first().ms;
        if (span > longest) {
            longest = span;
            const double middle = (run.first().ms + run.last().ms) / 2;
            chosen = *std::min_element(run.begin(), run.end(), [middle](const Showing &a, const Showing &b) {
                return std::abs(a.ms - middle) < std::abs(b.ms - middle);
            });
        }
    }
    best.ms = chosen.ms;
    best.picture = engine.frame(scene, best.ms);
    best.inkBox = inkBox(best.picture);
    return best;
}

} // namespace tarvo
