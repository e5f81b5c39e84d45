/*
 * Draws the splash scene into a pixmap the size of kSceneRect by painting the background, the
 * player, the basket with its creature and the maker's name, in that order, each layer over the
 * ones before it. A Variant picks the player's face and where the creature is. scene() draws the
 * default variant. Each overlay function draws a whole other variant and copies out only the part
 * under its rectangle, so the overlay's pixels fall exactly where they would in the scene. The
 * lettering is drawn on its own transparent pixmap, its letters bobbing along a wave whose phase
 * moves a quarter turn per pose.
 */
#include "artwork/splash_artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace tarvo::splash {

namespace {

// Which variant of the scene to draw.
enum class Creature { InBasket, Up, Left };
// The default value (eyes open, creature in the basket) is the plain scene. Each overlay changes
// one field: faceOverlay sets faceBlowing, and the head overlays set creature.
struct Variant {
    bool faceBlowing = false;
    Creature creature = Creature::InBasket;
};

// The palette shared by the player, head, body and basket code; their other shades come from
// darker() and lighter() on these colours.
const QColor kSkin(0xA8, 0x6A, 0x3C);
const QColor kSkinDark(0x7A, 0x48, 0x26);
const QColor kTurban(0xE8, 0x8A, 0x1C);
const QColor kTurbanDark(0xB0, 0x5A, 0x10);
const QColor kRobe(0xF2, 0xEC, 0xDC);
const QColor kRobeShade(0xC8, 0xC0, 0xA8);
const QColor kWicker(0xC8, 0x9A, 0x50);
const QColor kWickerDark(0x8A, 0x62, 0x28);
const QColor kScales(0x3E, 0x8A, 0x3A);
const QColor kScalesLight(0x9C, 0xD0, 0x60);
const QColor kPipe(0x9A, 0x6A, 0x30);

// Coordinates here and in the other drawing functions are scene-local, 230 wide and 342 high like
// kSceneRect. The sky fills y 0 to 250 and the floor fills 250 to 342, so together they cover the
// whole pixmap.
void drawBackground(QPainter &p)
{
    QLinearGradient sky(0, 0, 0, 250);
    sky.setColorAt(0.0, QColor(0x10, 0x12, 0x40));
    sky.setColorAt(0.7, QColor(0x4A, 0x2A, 0x6A));
    sky.setColorAt(1.0, QColor(0xC0, 0x60, 0x50));
    p.fillRect(QRectF(0, 0, 230, 250), sky);

    // Moon and a few stars.
    QRadialGradient glow(QPointF(190, 42), 30);
    glow.setColorAt(0.0, QColor(255, 250, 220, 160));
    glow.setColorAt(1.0, QColor(255, 250, 220, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(190, 42), 30, 30);
    // The bright disc is then partly covered by a dark disc moved up and to the right, which
    // leaves a crescent.
    p.setBrush(QColor(0xFF, 0xF6, 0xD0));
    p.drawEllipse(QPointF(190, 42), 14, 14);
    p.setBrush(QColor(0x20, 0x1C, 0x50));
    p.drawEllipse(QPointF(197, 37), 12, 12);
    p.setBrush(QColor(0xFF, 0xFF, 0xE8));
    const QPointF stars[] = {{20, 20}, {60, 12}, {98, 30}, {140, 14}, {222, 90}, {34, 70},
                             {160, 60}, {12, 120}, {80, 90}, {214, 150}};
    for (const QPointF &s : stars)
        p.drawEllipse(s, 1.1, 1.1);

    // Distant domes on the horizon.
    p.setBrush(QColor(0x2A, 0x18, 0x40));
    // The outline is closed along y 250, so it fills from the skyline down to the top of the
    // floor. The two quadTo curves make domes and the short 58 to 66 run makes a spire.
    QPainterPath town;
    town.moveTo(0, 250);
    town.lineTo(0, 214);
    town.lineTo(14, 214);
    town.quadTo(26, 190, 38, 214);
    town.lineTo(58, 214);
    town.lineTo(58, 196);
    town.lineTo(62, 186);
    town.lineTo(66, 196);
    town.lineTo(66, 214);
    town.lineTo(170, 214);
    town.quadTo(190, 178, 210, 214);
    town.lineTo(230, 214);
    town.lineTo(230, 250);
    town.closeSubpath();
    p.drawPath(town);

    // Floor and rug.
    QLinearGradient floor(0, 250, 0, 342);
    floor.setColorAt(0.0, QColor(0xB0, 0x7A, 0x40));
    floor.setColorAt(1.0, QColor(0x6A, 0x40, 0x1E));
    p.fillRect(QRectF(0, 250, 230, 92), floor);
    p.setBrush(QColor(0x9A, 0x16, 0x22));
    p.setPen(QPen(QColor(0xE8, 0xC0, 0x40), 2));
    // The rug's right corners reach the scene's right edge at x 228 and 230.
    QPolygonF rug({QPointF(84, 272), QPointF(228, 268), QPointF(230, 306), QPointF(70, 312)});
    p.drawPolygon(rug);
    p.setPen(QPen(QColor(0xE8, 0xC0, 0x40), 1, Qt::DotLine));
    p.drawLine(QPointF(84, 290), QPointF(228, 287));
}

// Only the eyes, the cheeks and the pipe's angle depend on blowing. Everything else is drawn
// identically in both poses, so the face overlay matches the scene around it. Its rectangle is
// kFaceRect (119,164) in picture coordinates, which is (89,146) to (170,219) in scene coordinates,
// and that covers the face and the pipe.
void drawPlayer(QPainter &p, bool blowing)
{
    // Robe, seated cross-legged.
    QPainterPath robe;
    robe.moveTo(108, 206);
    robe.quadTo(130, 198, 152, 206);
    robe.quadTo(172, 220, 176, 262);
    robe.quadTo(214, 270, 212, 292);
    robe.quadTo(150, 302, 92, 294);
    robe.quadTo(88, 272, 100, 262);
    robe.quadTo(96, 226, 108, 206);
    QLinearGradient robeShade(90, 0, 210, 0);
    robeShade.setColorAt(0.0, kRobe);
    robeShade.setColorAt(1.0, kRobeShade);
    p.setPen(QPen(QColor(0x70, 0x68, 0x58), 1.2));
    p.setBrush(robeShade);
    p.drawPath(robe);
    // Sash.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x6A, 0x9A));
    p.drawRect(QRectF(104, 246, 70, 8));

    // Neck, face, beard.
    p.setBrush(kSkin);
    p.drawRect(QRectF(124, 196, 12, 10));
    p.setPen(QPen(kSkinDark, 1));
    p.drawEllipse(QPointF(130, 182), 17, 19);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x1E, 0x16));
    QPainterPath beard;
    beard.moveTo(115, 186);
    beard.quadTo(130, 214, 145, 186);
    beard.quadTo(130, 196, 115, 186);
    p.drawPath(beard);

    // Eyes: open, or closed while blowing; puffed cheeks.
    p.setPen(QPen(QColor(0x20, 0x14, 0x10), 1.4));
    if (blowing) {
        // Arc angles are in sixteenths of a degree: starting at 180° and spanning 180° draws the
        // lower half of the eye's ellipse, which looks like a closed lid.
        p.drawArc(QRectF(119, 175, 8, 5), 180 * 16, 180 * 16);
        p.drawArc(QRectF(133, 175, 8, 5), 180 * 16, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC0, 0x7A, 0x4A));
        p.drawEllipse(QPointF(119, 189), 6, 5);
        p.drawEllipse(QPointF(141, 189), 6, 5);
    } else {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(123, 177), 3.2, 2.4);
        p.drawEllipse(QPointF(137, 177), 3.2, 2.4);
        p.setBrush(QColor(0x20, 0x14, 0x10));
        p.drawEllipse(QPointF(122, 177.5), 1.4, 1.4);
        p.drawEllipse(QPointF(136, 177.5), 1.4, 1.4);
    }
    p.setPen(QPen(QColor(0x20, 0x14, 0x10), 1.6));
    p.drawLine(QPointF(118, 171), QPointF(127, 172));
    p.drawLine(QPointF(133, 172), QPointF(142, 171));

    // Turban with a jewel and a plume.
    p.setPen(QPen(kTurbanDark, 1.2));
    p.setBrush(kTurban);
    p.drawEllipse(QPointF(130, 160), 25, 15);
    p.setBrush(kTurbanDark);
    // A chord from 0° to 180° fills the upper half of the rectangle in the darker colour, which
    // darkens the top of the turban.
    p.drawChord(QRectF(107, 150, 46, 22), 0, 180 * 16);
    p.setPen(QPen(kTurbanDark, 1.5));
    // Each fold is inset 3 px and made 6 px narrower than the one before. For i = 3 the rectangle
    // is (117,155,26,26), and every fold spans 20° to 160°.
    for (int i = 0; i < 4; ++i)
        p.drawArc(QRectF(108 + i * 3, 146 + i * 3, 44 - i * 6, 26), 20 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x10, 0x30));
    p.drawEllipse(QPointF(130, 158), 4, 4);
    p.setBrush(QColor(0xF8, 0xF0, 0xE0));
    QPainterPath plume;
    plume.moveTo(131, 156);
    plume.cubicTo(140, 140, 150, 140, 156, 148);
    plume.cubicTo(146, 146, 140, 150, 131, 156);
    p.drawPath(plume);

    // Arms reaching to the pipe (the same in both poses).
    p.setPen(QPen(kRobeShade, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(110, 222), QPointF(114, 212));
    p.drawLine(QPointF(150, 222), QPointF(124, 214));
    p.setPen(Qt::NoPen);
    p.setBrush(kSkin);
    p.drawEllipse(QPointF(113, 211), 4, 3.5);
    p.drawEllipse(QPointF(123, 213), 4, 3.5);

    // The pipe: a gourd at the mouth, two reeds pointing at the basket.
    const QPointF mouth(130, 195);
    // Blowing lifts the pipe: the gourd moves from (117,206) to (116,201) and the reed end from
    // (93,214) to (99,199). Each reed is drawn twice, 2.5 px apart, to show two reeds.
    const QPointF bulb = blowing ? QPointF(116, 201) : QPointF(117, 206);
    const QPointF end = blowing ? QPointF(92, 199) : QPointF(93, 214);
    p.setPen(QPen(kPipe.darker(130), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(mouth, bulb);
    p.setPen(QPen(kPipe.darker(140), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(bulb, end);
    p.drawLine(bulb + QPointF(0, 2.5), end + QPointF(0, 2.5));
    p.setPen(QPen(kPipe.darker(160), 1));
    p.setBrush(kPipe);
    // The gourd is drawn after the reeds so it covers the joint where they meet, and a small
    // highlight is placed up and to the left of it.
    p.drawEllipse(bulb, 7, 5.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE0, 0xB0, 0x60));
    p.drawEllipse(bulb + QPointF(-2, -2), 2, 1.5);
}

// The creature's head at `where`, facing `dir` (+1 right, -1 left), hood
// spread or not, `scale` times its plain size.
void drawHead(QPainter &p, QPointF where, int dir, bool hood, qreal scale)
{
    // save() and restore() bracket the translate and scale, so the caller's transform, pen and
    // brush are the same afterwards. Every offset below is relative to the head's centre, and dir
    // flips the x offsets of the eye and tongue. Both callers shown pass dir 1.
    p.save();
    p.translate(where);
    p.scale(scale, scale);
    const QPointF at(0, 0);
    if (hood) {
        p.setPen(QPen(kScales.darker(150), 1));
        p.setBrush(kScales);
        p.drawEllipse(at + QPointF(0, 6), 8, 9);
        p.setBrush(kScalesLight);
        p.drawEllipse(at + QPointF(0, 7), 4, 5);
    }
    p.setPen(QPen(kScales.darker(160), 1));
    p.setBrush(kScales.lighter(110));
    p.drawEllipse(at, 6.5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE0, 0x20));
    p.drawEllipse(at + QPointF(2.5 * dir, -1.5), 1.6, 1.6);
    p.setBrush(Qt::black);
    p.drawEllipse(at + QPointF(2.8 * dir, -1.5), 0.7, 0.9);
    // Forked tongue.
    p.setPen(QPen(QColor(0xD0, 0x10, 0x20), 1));
    const QPointF tip = at + QPointF(9.5 * dir, 1.5);
    p.drawLine(at + QPointF(6 * dir, 1), tip);
    p.drawLine(tip, tip + QPointF(2 * dir, -1.5));
    p.drawLine(tip, tip + QPointF(2 * dir, 1.5));
    p.restore();
}

// Strokes the same path three times, each narrower than the last: an 8 px dark outline, a 6 px
// body on top of it (leaving a 1 px dark edge on each side), and a dotted light line along the
// middle.
void drawBody(QPainter &p, const QPainterPath &path)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kScales.darker(150), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    p.setPen(QPen(kScales, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(path);
    p.setPen(QPen(kScalesLight, 1.5, Qt::DotLine, Qt::RoundCap));
    p.drawPath(path);
}

// The order matters. The dark opening is drawn first, then the creature, then the basket body and
// front rim over the creature's lower end. That way the creature seems to rise out of the basket;
// for example, the Up body starts at y 243, below the rim at 240. InBasket draws no creature.
void drawBasket(QPainter &p, Creature creature)
{
    const QPointF rim(45, 240);
    // Back of the rim and the dark opening.
    p.setPen(QPen(kWickerDark, 1.5));
    p.setBrush(QColor(0x30, 0x1C, 0x0C));
    p.drawEllipse(rim, 35, 5);

    // The creature rises out of the opening.
    if (creature == Creature::Up) {
        QPainterPath body;
        body.moveTo(52, 243);
        body.cubicTo(45, 233, 58, 226, 51, 216);
        drawBody(p, body);
        drawHead(p, QPointF(50, 211), 1, true, 1.15);
    } else if (creature == Creature::Left) {
        QPainterPath body;
        body.moveTo(32, 243);
        body.cubicTo(38, 232, 22, 232, 20, 244);
        body.cubicTo(18, 256, 6, 252, 10, 238);
        drawBody(p, body);
        drawHead(p, QPointF(15, 233), 1, true, 1.3);
    }

    // Basket body with its weave, and the front of the rim.
    QPainterPath basket;
    basket.moveTo(10, 240);
    basket.cubicTo(4, 270, 14, 300, 28, 304);
    basket.lineTo(62, 304);
    basket.cubicTo(76, 300, 86, 270, 80, 240);
    // Starting at the rim rectangle's right end (0°), a sweep of -180° runs through its lower half
    // to the left end. This closes the basket along the front edge of the rim.
    basket.arcTo(QRectF(10, 235, 70, 10), 0, -180);
    QLinearGradient weave(0, 240, 90, 240);
    weave.setColorAt(0.0, kWickerDark);
    weave.setColorAt(0.4, kWicker);
    weave.setColorAt(1.0, kWickerDark);
    p.setPen(QPen(kWickerDark.darker(130), 1.2));
    p.setBrush(weave);
    p.drawPath(basket);
    p.save();
    // The clip keeps the weave lines, which are drawn from x 0 to 90, inside the basket's outline.
    // restore() removes the clip before the front rim is drawn.
    p.setClipPath(basket);
    p.setPen(QPen(kWickerDark, 1));
    // Horizontal strands run every 6 px from y 250 to 298, each sloping 2 px down across its
    // width.
    for (int y = 250; y < 304; y += 6)
        p.drawLine(QPointF(0, y), QPointF(90, y + 2));
    p.setPen(QPen(kWickerDark.darker(120), 1, Qt::DashLine));
    // Upright strands run every 7 px from x 14 to 77. Each bottom end is pushed out by a tenth of
    // its distance from the centre line x 45: x 14 ends at 10.9 and x 77 ends at 80.2.
    for (int x = 14; x < 84; x += 7)
        p.drawLine(QPointF(x, 240), QPointF(x + (x - 45) * 0.1, 304));
    p.restore();
    p.setPen(QPen(kWicker.lighter(120), 2.5));
    p.setBrush(Qt::NoBrush);
    // The front half of the rim is a lower-half arc in a lighter wicker colour, drawn last so it
    // lies over the basket's top edge.
    p.drawArc(QRectF(10, 235, 70, 10), 180 * 16, 180 * 16);
}

// The name is turned into a path so it can be outlined and then filled. Subtracting the box's left
// edge from half the spare width centres the text across the 230 px scene, with its baseline at y
// 332. The 3 px outline is drawn first, and the gold fill on top covers its inner half.
void drawMakerName(QPainter &p)
{
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(19);
    f.setBold(true);
    f.setItalic(true);
    QPainterPath text;
    text.addText(0, 0, f, QStringLiteral("Brellow Software"));
    const QRectF box = text.boundingRect();
    text.translate((230 - box.width()) / 2 - box.left(), 332);
    p.setPen(QPen(QColor(0x40, 0x10, 0x08), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    QLinearGradient gold(0, 316, 0, 334);
    gold.setColorAt(0.0, QColor(0xFF, 0xF0, 0xA0));
    gold.setColorAt(1.0, QColor(0xD0, 0x90, 0x20));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPath(text);
}

QPixmap render(const Variant &v)
{
    QPixmap pm(kSceneRect.size());
    pm.fill(Qt::black);
    QPainter p(&pm);
    // Antialiasing is set once here and holds for every layer drawn with this painter.
    p.setRenderHint(QPainter::Antialiasing);
    drawBackground(p);
    drawPlayer(p, v.faceBlowing);
    drawBasket(p, v.creature);
    drawMakerName(p);
    return pm;
}

// The part of a scene variant that lies under `rect` (picture-area coordinates).
QPixmap cut(const Variant &v, const QRect &rect)
{
    // rect is given in picture-area coordinates, so moving it back by kSceneRect's top-left
    // (30,18) makes it scene-local. For example, kHeadHighRect (70,221,23,40) becomes
    // (40,203,23,40), around the raised head at (50,211). Each call renders the whole scene again.
    return render(v).copy(rect.translated(-kSceneRect.topLeft()));
}

} // namespace

QPixmap scene() { return render(Variant{}); }

QPixmap faceOverlay() { return cut(Variant{true, Creature::InBasket}, kFaceRect); }

QPixmap headHighOverlay() { return cut(Variant{false, Creature::Up}, kHeadHighRect); }

QPixmap headLowOverlay() { return cut(Variant{false, Creature::Left}, kHeadLowRect); }

// The pose sets the wave's phase to pose·π/2, so pose 4 looks the same as pose 0. Letter i is
// raised by 9·sin(phase + 1.1i) px and turned by 10·cos(phase + 1.1i) degrees; in pose 0 the first
// letter is not raised and is tilted 10°. Letters start at x 14 and each is followed by a 4 px
// gap, on a baseline near y 50 of the 69 px high pixmap.
QPixmap lettering(int pose)
{
    QPixmap pm(kLetteringRect.size());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(44);
    f.setBold(true);
    const QString word = QStringLiteral("Tarvo");
    const qreal phase = pose * M_PI / 2;
    qreal x = 14;
    for (int i = 0; i < word.size(); ++i) {
        QPainterPath letter;
        letter.addText(0, 0, f, QString(word.at(i)));
        const QRectF box = letter.boundingRect();
        const qreal lift = 9 * qSin(phase + i * 1.1);
        const qreal tilt = 10 * qCos(phase + i * 1.1);
        p.save();
        // The painter moves to the letter's centre on the raised baseline and rotates about that
        // point. It then moves back by half the width and the left bearing, so each glyph turns
        // about its own centre.
        p.translate(x + box.width() / 2, 50 - lift);
        p.rotate(tilt);
        p.translate(-box.width() / 2 - box.left(), 0);
        p.setPen(QPen(QColor(0x50, 0x08, 0x10), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(letter);
        // The painter is already transformed here, so the gradient spans the letter's own box from
        // top to bottom and every letter gets the same shading whatever its lift.
        QLinearGradient gold(0, box.top(), 0, box.bottom());
        gold.setColorAt(0.0, QColor(0xFF, 0xF8, 0xC0));
        gold.setColorAt(0.5, QColor(0xF0, 0xB8, 0x30));
        gold.setColorAt(1.0, QColor(0xB0, 0x60, 0x10));
        p.setPen(Qt::NoPen);
        p.setBrush(gold);
        p.drawPath(letter);
        p.restore();
        x += box.width() + 4;
    }
    return pm;
}

} // namespace tarvo::splash
