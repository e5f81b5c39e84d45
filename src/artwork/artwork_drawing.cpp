/*
 * Draws the program's pictures with QPainter at run time: 32 x 32 command icons, 16 x 16 tool
 * pictures, the effect illustrations at kIllustrationWidth x kIllustrationHeight, and the banner
 * at any size. Each public function makes a fresh pixmap, picks a drawing by comparing the name
 * with fixed strings, and returns the pixmap. An unknown name gives the untouched start: a
 * transparent canvas for icons and tools, or the gradient and frame for illustrations. The two
 * name lists hold exactly the names commandIcon and toolPicture know, and the picture store builds
 * and checks its keys from them. QPixmap and QGuiApplication::font need a running QGuiApplication.
 */
#include "artwork/artwork_drawing.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace tarvo::artwork::drawing {

namespace {

// Starts fully transparent so that unpainted pixels let the button behind show. Illustrations and
// the banner use plain pixmaps because they paint every pixel first.
QPixmap canvas(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// The pictures use the program's own font (regular and bold), which the window
// loads anyway, so that drawing them loads no further font files.
QFont artFont(int pixelSize, bool bold)
{
    // A copy of the application font, so the size and weight changes stay with this picture.
    QFont f = QGuiApplication::font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Sets only the pen. The brush stays whatever was set last, so shapes drawn afterwards are filled
// with that brush unless it is changed.
void outline(QPainter &p, const QColor &c, qreal width = 1.5)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

} // namespace

QPixmap commandIcon(const QString &name)
{
    // Each name below paints in a 32 x 32 space. An unknown name returns the transparent canvas
    // unchanged.
    QPixmap pm = canvas(32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 30, 60);
    if (name == QLatin1String("preview")) {
        // A browser window with a magnifying glass.
        p.setBrush(QColor(250, 250, 255));
        outline(p, ink);
        p.drawRect(QRectF(3, 5, 22, 18));
        // Inset by 0.75 on each side (3 + 0.75, 22 - 1.5) so the blue title bar sits inside the
        // 1.5 pixel outline instead of over it.
        p.fillRect(QRectF(3.75, 5.75, 20.5, 4), QColor(40, 90, 180));
        p.setBrush(QColor(200, 230, 255, 200));
        outline(p, QColor(120, 70, 20), 2.5);
        p.drawEllipse(QPointF(21, 20), 6, 6);
        // The handle starts just past the lens rim at 45 degrees (21 + 6 cos 45° ≈ 25.2) and runs
        // to the corner.
        p.drawLine(QPointF(25.5, 24.5), QPointF(30, 29));
    } else if (name == QLatin1String("new")) {
        QPainterPath page;
        // A page with its top-right corner cut from (20,3) to (26,9). The polyline after it draws
        // the folded flap in that corner.
        page.moveTo(7, 3);
        page.lineTo(20, 3);
        page.lineTo(26, 9);
        page.lineTo(26, 29);
        page.lineTo(7, 29);
        page.closeSubpath();
        p.setBrush(Qt::white);
        outline(p, ink);
        p.drawPath(page);
        p.drawPolyline(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
        p.setPen(QPen(QColor(240, 190, 0), 2));
        // Four lines through (11,14), at 0, 45, 90 and 135 degrees and each 8 pixels long, make an
        // eight-pointed star.
        for (int i = 0; i < 4; ++i) {
            const qreal a = i * M_PI / 4;
            p.drawLine(QPointF(11 + 4 * qCos(a), 14 + 4 * qSin(a)), QPointF(11 - 4 * qCos(a), 14 - 4 * qSin(a)));
        }
    } else if (name == QLatin1String("open")) {
        outline(p, QColor(120, 80, 0));
        p.setBrush(QColor(240, 200, 80));
        // The folder's back with its tab comes first. The front flap is drawn over it as a shape
        // leaning right, so the folder looks open.
        p.drawPolygon(QPolygonF({QPointF(2, 8), QPointF(11, 8), QPointF(13, 11), QPointF(26, 11),
                                 QPointF(26, 27), QPointF(2, 27)}));
        p.setBrush(QColor(255, 225, 120));
        p.drawPolygon(QPolygonF({QPointF(6, 15), QPointF(30, 15), QPointF(26, 27), QPointF(2, 27)}));
    } else if (name == QLatin1String("save")) {
        outline(p, ink);
        p.setBrush(QColor(50, 80, 160));
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        // The white shutter at the top, then the grey label. The dark bar is filled last so it
        // sits on top of the white.
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(8, 18, 16, 10));
        p.fillRect(QRectF(18, 5.5, 3, 6), ink);
    } else if (name == QLatin1String("compile")) {
        // Angle brackets around a small applet box: code made from the settings.
        outline(p, QColor(0, 110, 0), 2.5);
        p.drawPolyline(QPolygonF({QPointF(9, 7), QPointF(2, 16), QPointF(9, 25)}));
        p.drawPolyline(QPolygonF({QPointF(23, 7), QPointF(30, 16), QPointF(23, 25)}));
        outline(p, ink);
        p.setBrush(QColor(255, 220, 60));
        p.drawRect(QRectF(11, 11, 10, 10));
    } else if (name == QLatin1String("option")) {
        // A check list.
        outline(p, ink);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 3, 24, 26));
        // Three rows 7 pixels apart, at y = 8, 15 and 22. Each row has a box and a line, and only
        // rows 0 and 2 get a red tick.
        for (int i = 0; i < 3; ++i) {
            const qreal y = 8 + i * 7;
            // Brush and pen are set again on each row because the previous row's red tick left its
            // pen behind.
            p.setBrush(Qt::white);
            outline(p, ink, 1);
            p.drawRect(QRectF(7, y - 2.5, 5, 5));
            p.drawLine(QPointF(15, y), QPointF(25, y));
            if (i != 1) {
                outline(p, QColor(200, 0, 0), 2);
                p.drawPolyline(QPolygonF({QPointF(7.5, y), QPointF(9.5, y + 2), QPointF(13, y - 4)}));
            }
        }
    } else if (name == QLatin1String("quit")) {
        // An open door with an arrow going out.
        outline(p, ink);
        p.setBrush(QColor(150, 90, 40));
        p.drawRect(QRectF(5, 3, 16, 26));
        p.setBrush(QColor(110, 60, 20));
        // The darker door leaf hangs from the frame's left edge and reaches below it, to y = 31,
        // so the door looks swung open.
        p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(13, 6), QPointF(13, 31), QPointF(5, 29)}));
        outline(p, QColor(200, 0, 0), 3);
        p.drawLine(QPointF(16, 16), QPointF(29, 16));
        p.drawPolyline(QPolygonF({QPointF(24, 11), QPointF(29, 16), QPointF(24, 21)}));
    } else if (name == QLatin1String("help")) {
        p.setBrush(QColor(40, 110, 210));
        outline(p, ink);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        // The white pen replaces the outline pen only after the disc is drawn, so the question
        // mark is white on blue.
        p.setFont(artFont(20, true));
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
    }
    return pm;
}

QPixmap toolPicture(const QString &name)
{
    QPixmap pm = canvas(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Starts as a bold 14 pixel font. Bold and italic reset the weight by name, and foreground
    // shrinks it to 12.
    QFont f = artFont(14, true);
    if (name == QLatin1String("bold") || name == QLatin1String("italic")) {
        const bool bold = name == QLatin1String("bold");
        f.setBold(bold);
        p.setFont(f);
        p.setPen(Qt::black);
        if (!bold) // slanted by hand
            p.setTransform(QTransform(1, 0, -0.25, 1, 2, 0));
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, bold ? QStringLiteral("B") : QStringLiteral("I"));
    } else if (name == QLatin1String("foreground")) {
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(Qt::black);
        // The letter's box ends at y = 12, just above the red bar that runs from 12 to 15.
        p.drawText(QRectF(0, -2, 16, 14), Qt::AlignCenter, QStringLiteral("A"));
        p.fillRect(QRectF(1, 12, 14, 3), QColor(220, 0, 0));
    } else if (name == QLatin1String("background")) {
        // A paint pot tipping colour onto a swatch.
        p.fillRect(QRectF(1, 10, 14, 5), QColor(0, 120, 255));
        outline(p, Qt::black, 1);
        p.setBrush(QColor(230, 230, 230));
        p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(10, 1), QPointF(12, 7), QPointF(5, 9)}));
        p.setBrush(QColor(0, 120, 255));
        p.drawEllipse(QRectF(11, 6, 3, 4));
    } else if (name == QLatin1String("appletsize")) {
        outline(p, Qt::black, 1);
        p.setBrush(QColor(255, 255, 200));
        // Half-pixel coordinates put the 1 pixel lines on pixel centres, so antialiasing does not
        // smear them over two pixels.
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        outline(p, QColor(0, 0, 180), 1);
        p.drawLine(QPointF(0.5, 1.5), QPointF(15.5, 1.5));
        p.drawLine(QPointF(1.5, 0.5), QPointF(1.5, 15.5));
    }
    return pm;
}

namespace {

QFont illustrationFont(int pixelSize, bool bold = true)
{
    return artFont(pixelSize, bold);
}

// Draws one character centred on `at`, turned by `angle` degrees and scaled about that point. save
// and restore keep the caller's transform and pen, so loops can call it without rotations piling
// up.
void drawLetter(QPainter &p, QPointF at, QChar c, const QColor &color, qreal angle = 0, qreal scale = 1)
{
    p.save();
    p.translate(at);
    p.rotate(angle);
    p.scale(scale, scale);
    p.setPen(color);
    p.drawText(QRectF(-10, -10, 20, 20), Qt::AlignCenter, QString(c));
    p.restore();
}

// Spreads n colours over 300 of the 360 hue degrees, so the first and last stay apart. For
// example, n = 5 gives hues 0, 60, 120, 180 and 240. qMax keeps n = 0 from dividing by zero.
QColor hue(int i, int n) { return QColor::fromHsv((i * 300 / qMax(1, n)) % 360, 220, 210); }

} // namespace

QPixmap illustration(const QString &name)
{
    // Every illustration starts from the same dark vertical gradient and ends with a black frame.
    // An unknown name gets only these two.
    const int W = kIllustrationWidth, H = kIllustrationHeight;
    QPixmap pm(W, H);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, H);
    sky.setColorAt(0, QColor(16, 24, 64));
    sky.setColorAt(1, QColor(48, 16, 80));
    p.fillRect(pm.rect(), sky);
    p.setFont(illustrationFont(18));
    const QString word = QStringLiteral("TARVO");
    const int n = int(word.size());

    if (name == QLatin1String("ricochet")) {
        // A letter bouncing between the walls, its path drawn behind it.
        QPolygonF path;
        qreal x = 10, y = 20, dx = 23, dy = 17;
        for (int i = 0; i < 9; ++i) {
            path << QPointF(x, y);
            x += dx;
            y += dy;
            // A step past a wall reverses that direction and pins the point to the wall. From
            // (125,105) the next y would be 122, so dy becomes -17 and y stays 105. The step after
            // that pins x at 155 and turns dx.
            if (x < 10 || x > W - 10) dx = -dx, x = qBound<qreal>(10, x, W - 10);
            if (y < 12 || y > H - 12) dy = -dy, y = qBound<qreal>(12, y, H - 12);
        }
        p.setPen(QPen(QColor(255, 255, 255, 90), 1, Qt::DashLine));
        p.drawPolyline(path);
        // Letters sit on every second one of the nine points (0, 2, 4, 6, 8). qMin keeps the index
        // inside the path.
        for (int i = 0; i < n; ++i)
            drawLetter(p, path[qMin(int(path.size()) - 1, i * 2)], word[i], hue(i, n));
    } else if (name == QLatin1String("hopscotch")) {
        // Letters jumping one after another, each arc traced.
        for (int i = 0; i < n; ++i) {
            // Letters are 30 pixels apart from x = 20, and odd ones sit 40 pixels higher. Each
            // dotted arc bends toward y = 25 and lands at the next letter's height.
            const qreal x = 20 + i * 30;
            const qreal lift = (i % 2) ? 40 : 0;
            if (i + 1 < n) {
                QPainterPath arc;
                arc.moveTo(x, 80 - lift);
                arc.quadTo(x + 15, 25, x + 30, 80 - ((i + 1) % 2 ? 40 : 0));
                p.setPen(QPen(QColor(255, 255, 255, 80), 1, Qt::DotLine));
                p.drawPath(arc);
            }
            drawLetter(p, QPointF(x, 88 - lift), word[i], hue(i, n));
        }
        p.fillRect(QRectF(0, 100, W, 3), QColor(120, 200, 120));
    } else if (name == QLatin1String("zoom")) {
        // The word coming out of the distance: small and faint far away, large and bright in front.
        const QPointF far(W * 0.78, 18);
        p.setPen(QPen(QColor(255, 255, 255, 50), 1, Qt::DotLine));
        p.drawLine(far, QPointF(4, H - 4));
        p.drawLine(far, QPointF(W - 4, H - 4));
        // Four copies, with t = 0, 1/3, 2/3 and 1, move from the far point toward (0.45 W, 0.72
        // H). The font grows with t squared, from 7 to 33 pixels, and alpha rises from 90 to 255.
        for (int k = 0; k < 4; ++k) {
            const qreal t = k / 3.0;
            p.setFont(illustrationFont(int(7 + t * t * 26)));
            QColor c = QColor::fromHsv(300 - k * 40, 200, 255);
            c.setAlpha(int(90 + t * 165));
            p.setPen(c);
            const QPointF at(far.x() + (W * 0.45 - far.x()) * t, far.y() + (H * 0.72 - far.y()) * t);
            p.drawText(QRectF(at.x() - 80, at.y() - 20, 160, 40), Qt::AlignCenter, word);
        }
    } else if (name == QLatin1String("slither")) {
        // Letters sliding sideways along a gentle wave.
        for (int trail = 2; trail >= 0; --trail) {
            for (int i = 0; i < n; ++i) {
                const qreal x = 25 + i * 26 - trail * 8;
                const qreal y = 60 + 14 * qSin((x / W) * 2 * M_PI);
                QColor c = hue(i, n);
                c.setAlpha(255 - trail * 90);
                drawLetter(p, QPointF(x, y), word[i], c);
            }
        }
    } else if (name == QLatin1String("serpent")) {
        // A snake of letters winding down the picture.
        QPainterPath body;
        // Two cubic curves joined at (120,40) form the body. The thick translucent pen draws it
        // behind the letters.
        body.moveTo(10, 25);
        body.cubicTo(60, -10, 80, 70, 120, 40);
        body.cubicTo(160, 15, 150, 100, 100, 100);
        p.setPen(QPen(QColor(60, 160, 60, 120), 14, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(body);
        const QString text = QStringLiteral("TARVOTARVO");
        for (int i = 0; i < text.size(); ++i) {
            // Ten letters at 0.04 to 0.895 of the path, each turned along it. angleAtPercent
            // counts degrees anticlockwise while rotate turns clockwise on screen, hence the minus
            // sign.
            const qreal t = 0.04 + i * 0.095;
            drawLetter(p, body.pointAtPercent(t), text[i], QColor(255, 255, 200), -body.angleAtPercent(t), 0.7);
        }
    } else if (name == QLatin1String("ripple")) {
        // A crest running through the word lifts one letter after another.
        for (int i = 0; i < n; ++i) {
            const qreal x = 22 + i * 30;
            // A bump centred on the third letter (i = 2): the lift is 30 there, about 13 at i = 1
            // and 3, and about 1 at i = 0 and 4.
            const qreal lift = 30 * qExp(-qPow(i - 2, 2) / 1.2);
            drawLetter(p, QPointF(x, 75 - lift), word[i], hue(i, n));
        }
        p.setPen(QPen(QColor(100, 170, 255), 2));
        QPainterPath water;
        water.moveTo(0, 100);
        // The water's crest is centred at x = 82, the lifted letter's x, and fades within about 50
        // pixels either side.
        for (int x = 0; x <= W; x += 5)
            water.lineTo(x, 100 - 8 * qExp(-qPow((x - 82) / 25.0, 2)) * qCos((x - 82) / 6.0));
        p.drawPath(water);
    } else if (name == QLatin1String("curtain")) {
        // Lines coming down behind a rod, one after another.
        p.fillRect(QRectF(5, 8, W - 10, 6), QColor(180, 140, 60));
        const char *lines[] = {"First line", "Second line", "Third line"};
        p.setFont(illustrationFont(13));
        for (int i = 0; i < 3; ++i) {
            QColor c = hue(i, 3);
            c.setAlpha(255 - i * 60);
            p.setPen(c);
            p.drawText(QRectF(0, 20 + i * 28, W, 24), Qt::AlignCenter, QString::fromLatin1(lines[i]));
        }
        p.setPen(QPen(QColor(200, 40, 60), 3));
        for (int x = 12; x < W; x += 18)
            p.drawLine(QPointF(x, 14), QPointF(x + 4 * qSin(x), 18));
    } else if (name == QLatin1String("wanderer")) {
        // One word drifting across the picture on a winding path.
        QPainterPath path;
        path.moveTo(10, 100);
        path.cubicTo(40, 10, 110, 120, 155, 20);
        p.setPen(QPen(QColor(255, 255, 255, 70), 1, Qt::DashLine));
        p.drawPath(path);
        // Four copies at 15, 40, 65 and 90 percent along the path. Alpha rises from 60 to 255 and
        // the font from 12 to 18 pixels toward the end.
        for (int k = 0; k < 4; ++k) {
            QColor c = QColor(255, 210, 90);
            c.setAlpha(60 + k * 65);
            p.setPen(c);
            const QPointF at = path.pointAtPercent(0.15 + k * 0.25);
            p.setFont(illustrationFont(12 + k * 2));
            p.drawText(QRectF(at.x() - 30, at.y() - 10, 60, 20), Qt::AlignCenter, word);
        }
    } else if (name == QLatin1String("marquee")) {
        // A lit sign with lines running through it.
        p.fillRect(QRectF(8, 25, W - 16, 66), QColor(20, 20, 20));
        // Bulbs every 10 pixels along the sign's top and bottom (y = 29 and 87). With no pen they
        // are plain dots.
        for (int x = 12; x < W - 8; x += 10) {
            p.setBrush(QColor(255, 220, 80));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(x, 29), 2, 2);
            p.drawEllipse(QPointF(x, 87), 2, 2);
        }
        p.setFont(illustrationFont(14));
        // The lines run through the sign and are cut off at its edges.
        p.setClipRect(QRectF(12, 25, W - 24, 66));
        p.setPen(QColor(255, 120, 40));
        p.drawText(QRectF(20, 35, W, 22), Qt::AlignLeft, QStringLiteral("Line one  Line"));
        p.setPen(QColor(120, 220, 255));
        p.drawText(QRectF(-30, 60, W, 22), Qt::AlignLeft, QStringLiteral("wo  Line three"));
        // Clipping is turned off so the arrow below the sign is not cut away.
        p.setClipping(false);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(60, 105), QPointF(100, 105));
        p.drawPolyline(QPolygonF({QPointF(66, 100), QPointF(60, 105), QPointF(66, 110)}));
    } else if (name == QLatin1String("scatter")) {
        // The word flying apart from its centre.
        const QPointF centre(W / 2.0, H / 2.0);
        // Fourteen letters on an ellipse squashed to 0.8 in height, at radii 18, 35 and 52 in
        // turn. Each is turned 25 degrees more than the last, and i % n repeats the word to fill
        // the places.
        for (int i = 0; i < 14; ++i) {
            const qreal a = i * 2 * M_PI / 14 + 0.3;
            const qreal r = 18 + (i % 3) * 17;
            const QPointF at = centre + QPointF(r * qCos(a), r * qSin(a) * 0.8);
            p.setPen(QPen(QColor(255, 255, 255, 60), 1));
            p.drawLine(centre, at);
            drawLetter(p, at, word[i % n], hue(i, 14), i * 25, 0.8);
        }
    } else if (name == QLatin1String("undulate")) {
        // Letters riding a long wave, rising and falling together.
        for (int i = 0; i < n; ++i) {
            const qreal x = 22 + i * 30;
            // Letter i sits at sin(1.1 i) and leans by 15 cos(1.1 i) degrees, which follows the
            // wave's slope at that point.
            const qreal y = 60 + 28 * qSin(i * 1.1);
            drawLetter(p, QPointF(x, y), word[i], hue(i, n), 15 * qCos(i * 1.1));
        }
        QPainterPath wave;
        wave.moveTo(0, 75);
        // At x = 22 + 30 i the phase equals the letter's, so the line runs 15 pixels under each
        // letter (75 against 60).
        for (int x = 0; x <= W; x += 3)
            wave.lineTo(x, 75 + 28 * qSin((x - 22) / 30.0 * 1.1));
        p.setPen(QPen(QColor(120, 200, 255, 120), 2));
        p.drawPath(wave);
    } else if (name == QLatin1String("morph")) {
        // One word melting into another.
        const QString from = QStringLiteral("TARVO"), to = QStringLiteral("HELLO");
        // Row k takes its first 2k letters from HELLO (0, 2, 4, then all 5) and blends orange to
        // blue with t = k/3.
        for (int k = 0; k < 4; ++k) {
            p.setFont(illustrationFont(16));
            QColor a(255, 150, 60), b(90, 200, 255);
            const qreal t = k / 3.0;
            QColor c(int(a.red() * (1 - t) + b.red() * t), int(a.green() * (1 - t) + b.green() * t),
                     int(a.blue() * (1 - t) + b.blue() * t));
            p.setPen(c);
            QString mixed;
            for (int i = 0; i < from.size(); ++i)
                mixed += (i < k * 2 ? to[i] : from[i]);
            p.drawText(QRectF(0, 8 + k * 26, W, 24), Qt::AlignCenter, mixed);
        }
    }
    // Frame: an outline only, whatever brush the picture left set.
    p.setPen(QColor(0, 0, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
    return pm;
}

QPixmap banner(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width, 0);
    g.setColorAt(0, QColor(20, 30, 90));
    g.setColorAt(0.5, QColor(90, 30, 120));
    g.setColorAt(1, QColor(20, 30, 90));
    p.fillRect(pm.rect(), g);
    // Stars.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 40; ++i) {
        // Star positions come from multiples of 97 and 53 wrapped by the size, so one size always
        // gets the same sky. Alpha ranges from 60 to 219.
        const int x = (i * 97) % width, y = (i * 53) % height;
        p.setBrush(QColor(255, 255, 255, 60 + (i * 37) % 160));
        p.drawEllipse(QPointF(x, y), 0.8, 0.8);
    }
    // 55 percent of the height, at least 10 pixels. The 40 pixel banner gets 22.
    QFont f = artFont(qMax(10, height * 11 / 20), true);
    p.setFont(f);
    const QString title = QStringLiteral("Tarvo");
    const QString tag = QStringLiteral("text that moves");
    QFontMetrics fm(f);
    int x = 14;
    // Letters go one at a time so each can bob on its own sine offset and take its own hue. A dark
    // copy 2 pixels down-right is the shadow, and x advances by each glyph's width.
    for (int i = 0; i < title.size(); ++i) {
        const qreal y = height * 0.72 - 3 * qSin(i * 1.2);
        p.setPen(QColor(0, 0, 0, 120));
        p.drawText(QPointF(x + 2, y + 2), QString(title[i]));
        p.setPen(QColor::fromHsv(40 + i * 30, 200, 255));
        p.drawText(QPointF(x, y), QString(title[i]));
        x += fm.horizontalAdvance(title[i]);
    }
    QFont small = artFont(qMax(8, height / 3), false);
    p.setFont(small);
    p.setPen(QColor(230, 230, 255));
    // The tag is right-aligned in the space from 12 pixels past the title to 8 pixels before the
    // right edge.
    p.drawText(QRectF(x + 12, 0, width - x - 20, height), Qt::AlignVCenter | Qt::AlignRight,
               tag);
    return pm;
}

// The picture store builds icon keys from this list and draws only names found in it.
QStringList commandIconNames()
{
    return {QStringLiteral("preview"), QStringLiteral("new"), QStringLiteral("open"), QStringLiteral("save"),
            QStringLiteral("compile"), QStringLiteral("option"), QStringLiteral("quit"), QStringLiteral("help")};
}

QStringList toolPictureNames()
{
    return {QStringLiteral("bold"), QStringLiteral("italic"), QStringLiteral("foreground"),
            QStringLiteral("background"), QStringLiteral("appletsize")};
}

} // namespace tarvo::artwork::drawing
