#include "engine/poster_frame.h"

#include "engine/effect_engine.h"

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

PosterFrame posterFrame(EffectEngine &engine, const EffectScene &scene, int samples)
{
    PosterFrame best;
    best.textBox = inkBox(engine.stillFrame(scene));
    const double loop = engine.loopMs(scene);
    const int count = loop > 0 ? qMax(1, samples) : 1;
    double bestLikeness = -1;
    for (int i = 0; i < count; ++i) {
        // Whole milliseconds, so the moment can be asked for again (--at).
        const double ms = loop > 0 ? double(qint64(loop * i / count)) : 0.0;
        QImage picture = engine.frame(scene, ms);
        if (picture.isNull())
            continue;
        const QRect ink = inkBox(picture);
        const double like = likeness(ink, best.textBox);
        if (like > bestLikeness) {
            bestLikeness = like;
            best.ms = ms;
            best.picture = picture;
            best.inkBox = ink;
        }
    }
    return best;
}

} // namespace tarvo
