/*
 * Paints the pictures of the map and saves them as bitmaps: rooms, corridors, the selection frame
 * and the icons. Rooms are opaque squares; corridors and the frame are painted with hard edges
 * straight onto the key colour, while icons are drawn antialiased on a canvas and pass through
 * keyed() before saving. In every picture but the rooms the bottom-left pixel must hold the key
 * colour, which the tool checks after writing. The painters of fountains, exit and marks scale
 * themselves to the box they are given, so they also serve at other sizes.
 */
#include "mapart.h"

#include "paintkit.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

using namespace paintkit;

namespace mapart {

namespace {

const QColor Ink(40, 28, 18);

// styleOf() fills the fields by position, so their order matters.
struct RoomStyle {
    QColor floor, floorLight, wall, wallDark;
};

RoomStyle styleOf(RoomKind kind)
{
    switch (kind) {
    case RoomKind::Known:
        return {QColor(244, 232, 204), QColor(252, 245, 228), QColor(150, 108, 62), QColor(96, 64, 32)};
    case RoomKind::Unknown:
        return {QColor(168, 168, 168), QColor(184, 184, 184), QColor(110, 110, 110), QColor(70, 70, 70)};
    case RoomKind::Loaded:
        return {QColor(196, 222, 246), QColor(222, 237, 252), QColor(62, 112, 178), QColor(30, 70, 130)};
    }
    // Reached only by a value outside the three kinds; the colours are then invalid.
    return {};
}

// Drawn as a path, so no font is involved. `size` is about the full height: the hook's centre line
// begins 0.5 × size above `centre` and the dot ends 0.51 × size below it.
void paintQuestionMark(QPainter &p, const QPointF &centre, qreal size, const QColor &colour)
{
    QPainterPath path;
    const qreal r = size * 0.28;
    const QPointF c = centre + QPointF(0, -size * 0.22);
    path.moveTo(c.x() - r, c.y());
    // Starts at the left and sweeps clockwise over the top and the right to the bottom, three
    // quarters of a circle. moveTo() chose the arc's starting point, so no extra line is added.
    path.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 180, -270);
    // All x values are equal, so this is a straight stem of length 0.9 r.
    path.cubicTo(c.x(), c.y() + r, c.x(), c.y() + r * 1.2, c.x(), c.y() + r * 1.9);
    p.save();
    p.setPen(QPen(colour, size * 0.13, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal d = size * 0.15;
    p.drawEllipse(QPointF(c.x(), centre.y() + size * 0.42), d * 0.6, d * 0.6);
    p.restore();
}

void paintGolem(QPainter &p, const QPointF &feet, qreal h, qreal bulk, const QColor &body, bool fierce)
{
    // A blocky stone figure standing on `feet`; bulk widens it.
    const qreal w = h * 0.62 * bulk;
    const qreal cx = feet.x();
    const qreal top = feet.y() - h;
    // The legs get what head and torso leave, so the parts add up to h: for h = 14 they are 3.64,
    // 5.6 and 4.76.
    const qreal headH = h * 0.26, torsoH = h * 0.40, legH = h - headH - torsoH;
    const QColor dark = body.darker(250);
    p.save();
    p.setPen(QPen(dark, 1.0));
    p.setBrush(body);
    // legs
    const qreal legW = w * 0.28;
    // Legs and arms come before the torso, which then covers the edges where they join it; the
    // legs start half a pixel higher for that overlap.
    p.drawRect(QRectF(cx - w * 0.36, top + headH + torsoH - 0.5, legW, legH));
    p.drawRect(QRectF(cx + w * 0.36 - legW, top + headH + torsoH - 0.5, legW, legH));
    // arms
    const qreal armW = w * 0.22;
    // The arms reach 0.632 w from the middle. For h = 14 and bulk 1, w is 8.68 and the reach 5.49,
    // or 5.99 with half the pen: just inside the 12-pixel canvas that golemIcon() centres on x =
    // 6.
    p.drawRect(QRectF(cx - w / 2 - armW * 0.6, top + headH + 0.5, armW, torsoH * 1.05));
    p.drawRect(QRectF(cx + w / 2 - armW * 0.4, top + headH + 0.5, armW, torsoH * 1.05));
    // torso
    p.drawRect(QRectF(cx - w * 0.42, top + headH, w * 0.84, torsoH));
    // head
    const qreal headW = w * 0.5;
    p.drawRect(QRectF(cx - headW / 2, top + 0.5, headW, headH));
    // eyes
    p.setPen(Qt::NoPen);
    p.setBrush(fierce ? QColor(230, 20, 10) : QColor(250, 250, 200));
    // The lower limit keeps the eyes visible on small figures: h = 14 would give 1.12 and gets
    // 1.2, h = 15.5 gives 1.24.
    const qreal e = qMax<qreal>(1.2, h * 0.08);
    p.drawRect(QRectF(cx - headW * 0.32, top + headH * 0.45, e, e * 0.9));
    p.drawRect(QRectF(cx + headW * 0.32 - e, top + headH * 0.45, e, e * 0.9));
    p.restore();
}

// 1 is a single golem, 2 a broader one with red eyes; any other value gives the group of three.
QImage golemIcon(int kind)
{
    // Kept at most 16 pixels high so that the icon stays clear of the room's
    // number label in the middle of the room.
    if (kind == 1) {
        QImage img = canvas(12, 15);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        paintGolem(p, QPointF(6, 14.5), 14, 1.0, QColor(150, 150, 142), false);
        p.end();
        return keyed(img);
    }
    if (kind == 2) {
        QImage img = canvas(18, 16);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        paintGolem(p, QPointF(9, 15.5), 15.5, 1.45, QColor(80, 80, 104), true);
        p.end();
        return keyed(img);
    }
    QImage img = canvas(23, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The two at the back stand 2.5 pixels higher and are painted first, so the front one overlaps
    // them.
    paintGolem(p, QPointF(5.5, 13), 12.5, 1.0, QColor(160, 150, 130), false);
    paintGolem(p, QPointF(17.5, 13), 12.5, 1.0, QColor(160, 150, 130), false);
    paintGolem(p, QPointF(11.5, 15.5), 13.5, 1.05, QColor(120, 112, 98), false);
    p.end();
    return keyed(img);
}

// Both variants end the painter before keyed() takes the image, so that no drawing is still under
// way on it.
QImage treasureIcon(bool valuable)
{
    if (valuable) {
        // A small chest with gold bands and a gem on the lid.
        QImage img = canvas(20, 15);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor wood(150, 82, 30), gold(240, 190, 30), goldDark(150, 100, 0);
        p.setPen(QPen(Ink, 1.0));
        p.setBrush(wood);
        p.drawRect(QRectF(1.5, 7.5, 17, 7));
        QPainterPath lid;
        lid.moveTo(1.5, 7.5);
        lid.lineTo(1.5, 4.5);
        // The curve only reaches halfway to its control point: the lid's highest point is at y =
        // 2, not -0.5.
        lid.quadTo(10, -0.5, 18.5, 4.5);
        lid.lineTo(18.5, 7.5);
        lid.closeSubpath();
        p.setBrush(wood.lighter(115));
        p.drawPath(lid);
        p.setPen(Qt::NoPen);
        p.setBrush(gold);
        // Painted over the seam between lid and box at y = 7.5; the lock follows and lies on top
        // of this band.
        p.drawRect(QRectF(2, 7, 16, 2));
        p.drawRect(QRectF(4, 2.5, 2, 12));
        p.drawRect(QRectF(14, 2.5, 2, 12));
        p.setPen(QPen(goldDark, 1.0));
        p.setBrush(gold);
        p.drawRect(QRectF(8.5, 7.5, 3, 4)); // lock
        p.end();
        return keyed(img);
    }
    // A tied sack.
    QImage img = canvas(15, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath sack;
    sack.moveTo(5.5, 5);
    // Left and right mirror each other around x = 7.5, so a change to one side needs its
    // counterpart at 15 - x.
    sack.cubicTo(0.5, 8, 0.5, 15.2, 3.5, 15.4);
    sack.lineTo(11.5, 15.4);
    sack.cubicTo(14.5, 15.2, 14.5, 8, 9.5, 5);
    sack.closeSubpath();
    p.setPen(QPen(QColor(70, 52, 30), 1.0));
    p.setBrush(QColor(160, 130, 90));
    p.drawPath(sack);
    QPainterPath neck;
    neck.moveTo(5.5, 5);
    neck.lineTo(3.5, 0.8);
    neck.lineTo(7.5, 2.6);
    neck.lineTo(11.5, 0.8);
    neck.lineTo(9.5, 5);
    neck.closeSubpath();
    p.setBrush(QColor(140, 112, 76));
    p.drawPath(neck);
    p.setPen(QPen(QColor(90, 60, 30), 1.6));
    // The string covers the joint at y = 5, where sack and neck meet.
    p.drawLine(QPointF(5, 5.2), QPointF(10, 5.2));
    p.setPen(QPen(QColor(110, 88, 60), 1.0));
    p.drawLine(QPointF(5.5, 9.5), QPointF(6.5, 12.5));
    p.end();
    return keyed(img);
}

// Shared frame for painters that fill a box: the whole canvas is the box and `kind` is passed
// through. As `painter` is a plain function pointer, a lambda given here must not capture
// anything.
QImage iconOf(void (*painter)(QPainter &, const QRectF &, int), int kind, int w, int h)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    painter(p, QRectF(0, 0, w, h), kind);
    p.end();
    return keyed(img);
}

// The bubble is common to all modes and the switch adds the sign; a mode outside 0 to 3 would
// leave the bubble empty.
QImage hintGlyph(int mode)
{
    QImage img = canvas(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 1.5, 13, 10), 3, 3);
    QPainterPath tail;
    tail.moveTo(4, 10.5);
    tail.lineTo(3.5, 15);
    tail.lineTo(8.5, 10.5);
    tail.closeSubpath();
    // Merging the shapes gives one outline; drawn separately, a line would cross the place where
    // the tail joins. The tail starts a pixel inside the bubble so that the two overlap.
    bubble = bubble.united(tail);
    p.setPen(QPen(QColor(50, 60, 80), 1.0));
    p.setBrush(Qt::white);
    p.drawPath(bubble);
    switch (mode) {
    case 0:
        p.setPen(QPen(QColor(210, 30, 30), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 13), QPointF(14, 1.5));
        break;
    case 1: {
        QPainterPath leaf;
        leaf.moveTo(4.5, 9.5);
        leaf.cubicTo(4.5, 4, 8, 3, 12, 3);
        // Ends at the leaf's starting point, so the shape is closed without closeSubpath().
        leaf.cubicTo(12, 7, 10, 10, 4.5, 9.5);
        p.setPen(QPen(QColor(20, 100, 30), 1.0));
        p.setBrush(QColor(60, 170, 60));
        p.drawPath(leaf);
        p.drawLine(QPointF(4.5, 9.5), QPointF(10, 5));
        break;
    }
    case 2:
        p.setPen(QPen(QColor(60, 70, 100), 1.0));
        p.drawLine(QPointF(4, 4.5), QPointF(12, 4.5));
        p.drawLine(QPointF(4, 6.5), QPointF(12, 6.5));
        p.drawLine(QPointF(4, 8.5), QPointF(10, 8.5));
        break;
    case 3:
        p.setPen(QPen(QColor(140, 95, 0), 1.0));
        p.setBrush(QColor(245, 195, 30));
        p.drawEllipse(QPointF(8, 6.5), 3.8, 3.8);
        p.setPen(QPen(QColor(140, 95, 0), 1.2));
        p.drawLine(QPointF(8, 4.5), QPointF(8, 8.5));
        break;
    }
    p.end();
    return keyed(img, QColor(240, 240, 240));
}

} // namespace

QImage room(RoomKind kind)
{
    const RoomStyle s = styleOf(kind);
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(s.floor);
    QPainter p(&img);
    // Walls: a dark outer line and a lighter inner one, like a bevel.
    p.setPen(Qt::NoPen);
    p.setBrush(s.wallDark);
    // Filled rectangles laid over each other, without a pen so that each covers exactly its width
    // and height. What stays visible is one pixel of dark wall, two of lighter wall and the floor
    // from 3 to 46.
    p.drawRect(0, 0, 50, 50);
    p.setBrush(s.wall);
    p.drawRect(1, 1, 48, 48);
    p.setBrush(s.floor);
    p.drawRect(3, 3, 44, 44);
    p.setBrush(s.floorLight);
    p.drawRect(3, 3, 44, 1);
    p.drawRect(3, 3, 1, 44);

    if (kind == RoomKind::Unknown) {
        // Not yet visited: a dashed inner outline and a faint question mark.
        p.setRenderHint(QPainter::Antialiasing);
        paintQuestionMark(p, QPointF(25, 25), 34, QColor(190, 190, 190));
        // Antialiasing goes off again so that the thin dashes fall on whole pixels.
        p.setRenderHint(QPainter::Antialiasing, false);
        QPen dash(QColor(96, 96, 96), 1, Qt::CustomDashLine);
        dash.setDashPattern({3, 3});
        p.setPen(dash);
        p.setBrush(Qt::NoBrush);
        // With a one-pixel pen the outline covers 5 to 44, which leaves two pixels of floor
        // between it and the wall on each side.
        p.drawRect(5, 5, 39, 39);
    }
    p.end();
    return img;
}

// 1 is vertical, 3 horizontal, 2 rises from bottom left to top right, and any other value falls
// from top left to bottom right. Antialiasing stays off because blended edge pixels would no
// longer equal the key colour.
QImage corridor(int direction)
{
    QImage img(50, 50, QImage::Format_RGB32);
    img.fill(KeyColour);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    const QColor wall(96, 64, 32), floor(200, 172, 128);
    if (direction == 1 || direction == 3) {
        // The 8-pixel band leaves 21 pixels free on both sides, and the floor inside it leaves 2
        // pixels of wall at each edge.
        QRect outer(21, 0, 8, 50), inner(23, 0, 4, 50);
        if (direction == 3) {
            // transposed() swaps width and height but keeps the corner at (21, 0); the shift moves
            // it to (0, 21), the horizontal counterpart.
            outer = outer.transposed().translated(-21, 21);
            inner = inner.transposed().translated(-23, 23);
        }
        p.fillRect(outer, wall);
        p.fillRect(inner, floor);
    } else {
        // Diagonals: per row, a run of pixels centred on the diagonal, so the
        // corridor is as thick as the straight ones and has hard edges.
        for (int y = 0; y < 50; ++y) {
            // For direction 2, row 0 is centred on x = 49 and row 49 on x = 0. It is thus the one
            // direction that paints the bottom-left pixel, which is set back to the key colour at
            // the end.
            const int x = direction == 2 ? 49 - y : y;
            // Eleven pixels along a row are about 11 / √2 = 7.8 across the diagonal, close to the
            // 8 of the straight corridors.
            for (int dx = -5; dx <= 5; ++dx) {
                const int px = x + dx;
                // Near the corners part of the run lies outside the picture and is dropped.
                if (px < 0 || px >= 50)
                    continue;
                img.setPixelColor(px, y, std::abs(dx) >= 4 ? wall : floor);
            }
        }
    }
    p.end();
    // The key colour must stay at the bottom-left pixel.
    img.setPixelColor(0, 49, KeyColour);
    return img;
}

// Four bars of 3 pixels around an opening of 49 × 49 that keeps the key colour.
QImage selectionFrame()
{
    QImage img(55, 55, QImage::Format_RGB32);
    img.fill(KeyColour);
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 90, 0));
    p.drawRect(0, 0, 55, 3);
    p.drawRect(0, 52, 55, 3);
    p.drawRect(0, 0, 3, 55);
    p.drawRect(52, 0, 3, 55);
    p.end();
    // Bottom-left pixel: key colour, so the frame's corner is cut by one pixel.
    img.setPixelColor(0, 54, KeyColour);
    return img;
}

// `box` needs a width above zero, as the scale and the height below are derived from it. The
// painter's state is restored at the end, so callers keep their own transform, pen and brush.
void paintFountain(QPainter &p, const QRectF &box, int kind)
{
    static const QColor fills[] = {QColor(40, 160, 80), QColor(210, 40, 40), QColor(235, 180, 0),
                                   QColor(140, 60, 200), QColor(30, 100, 220)};
    // Only the colour is clamped: a kind outside 1 to 5 gets the nearest fill, but the switch
    // below adds no sign to it.
    const QColor fill = fills[qBound(1, kind, 5) - 1];
    const qreal s = box.width() / 16.0; // designed on a 16-pixel-wide box
    p.save();
    p.translate(box.topLeft());
    p.scale(s, s);
    // The height in scaled units. The 14 × 18 icon has s = 0.875 and h = 20.57, so the round part
    // is centred at y = 12.77; a taller box only lengthens the tip.
    const qreal h = box.height() / s;
    // A droplet filling the box.
    const qreal r = 7.2, cx = 8, cy = h - r - 0.6;
    QPainterPath drop;
    drop.moveTo(cx, 0.4);
    drop.cubicTo(cx + 1.2, cy - r * 0.9, cx + r, cy - r * 0.7, cx + r, cy);
    // The lower half circle, from the right through the bottom to the left, where the mirrored
    // curve leads back to the tip.
    drop.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), 0, -180);
    drop.cubicTo(cx - r, cy - r * 0.7, cx - 1.2, cy - r * 0.9, cx, 0.4);
    p.setPen(QPen(fill.darker(200), 1.0));
    p.setBrush(fill);
    p.drawPath(drop);

    // White would hardly show on the yellow of kind 3, which gets a brown sign instead.
    const QColor sign = kind == 3 ? QColor(110, 60, 0) : Qt::white;
    p.setPen(QPen(sign, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case 1: { // relaxation: a calm wave
        QPainterPath wave;
        wave.moveTo(cx - 4.5, cy + 0.5);
        wave.cubicTo(cx - 3, cy - 2, cx - 1, cy - 2, cx, cy + 0.5);
        wave.cubicTo(cx + 1, cy + 3, cx + 3, cy + 3, cx + 4.5, cy + 0.5);
        p.drawPath(wave);
        break;
    }
    case 2: // recovery: a cross
        p.setPen(QPen(sign, 2.2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(cx, cy - 4), QPointF(cx, cy + 4));
        p.drawLine(QPointF(cx - 4, cy), QPointF(cx + 4, cy));
        break;
    case 3: { // luck: a star
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Even corners lie on the outer radius and odd ones on the inner, 36° apart. The first
            // angle is -90°, which points up because y grows downwards.
            const qreal rr = i % 2 ? 2.0 : 4.6;
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(cx + rr * std::cos(a), cy + 0.4 + rr * std::sin(a));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(sign);
        p.drawPolygon(star);
        break;
    }
    case 4: { // excitement: a lightning bolt
        QPolygonF bolt;
        bolt << QPointF(cx + 1.5, cy - 5) << QPointF(cx - 3, cy + 1) << QPointF(cx - 0.2, cy + 1)
             << QPointF(cx - 1.5, cy + 5.5) << QPointF(cx + 3.2, cy - 1) << QPointF(cx + 0.4, cy - 1);
        p.setPen(QPen(QColor(120, 80, 0), 0.6));
        p.setBrush(QColor(255, 225, 40));
        p.drawPolygon(bolt);
        break;
    }
    case 5: { // attention: an eye
        QPainterPath eye;
        eye.moveTo(cx - 5, cy);
        // The control point lies 5 above the middle, so the lid rises 2.5, enough room for the
        // pupil of radius 1.8.
        eye.quadTo(cx, cy - 5, cx + 5, cy);
        eye.quadTo(cx, cy + 5, cx - 5, cy);
        p.setPen(QPen(sign, 1.2));
        p.drawPath(eye);
        p.setPen(Qt::NoPen);
        p.setBrush(sign);
        p.drawEllipse(QPointF(cx, cy), 1.8, 1.8);
        break;
    }
    }
    p.restore();
}

void paintExit(QPainter &p, const QRectF &box)
{
    // The smaller factor keeps the proportions, and the drawing is centred in the rest: a 17 × 18
    // box gives s = 0.9, a width of 16.2 and 0.4 free on either side.
    const qreal s = qMin(box.width() / 18.0, box.height() / 20.0); // designed on an 18 × 20 box
    p.save();
    p.translate(box.center() - QPointF(9 * s, 10 * s));
    p.scale(s, s);
    // Door frame, the dark opening and the door swung open.
    p.setPen(QPen(Ink, 1.0));
    p.setBrush(QColor(40, 40, 48));
    p.drawRect(QRectF(1.5, 1.5, 10, 17));
    QPolygonF door;
    // The free edge at x = 6.5 starts and ends lower than the hinge side, which makes the door
    // appear to swing towards the viewer.
    door << QPointF(1.5, 1.5) << QPointF(6.5, 3.5) << QPointF(6.5, 20) << QPointF(1.5, 18.5);
    p.setBrush(QColor(160, 95, 40));
    p.drawPolygon(door);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(5.3, 11), 0.9, 0.9);
    // A green arrow leading out.
    QPolygonF arrow;
    arrow << QPointF(8, 8.5) << QPointF(12.5, 8.5) << QPointF(12.5, 5) << QPointF(17.6, 10.5)
          << QPointF(12.5, 16) << QPointF(12.5, 12.5) << QPointF(8, 12.5);
    p.setPen(QPen(QColor(0, 90, 20), 1.0));
    p.setBrush(QColor(40, 190, 60));
    p.drawPolygon(arrow);
    p.restore();
}

// Scales by the width alone, so the box should be square; a lower one would not hold the whole
// mark. Kinds outside 1 to 4 paint nothing.
void paintMark(QPainter &p, const QRectF &box, int kind)
{
    const qreal s = box.width() / 16.0;
    p.save();
    p.translate(box.topLeft());
    p.scale(s, s);
    const QColor green(20, 160, 40), red(215, 25, 25), blue(25, 80, 215);
    switch (kind) {
    case 1: {
        QPainterPath tick;
        tick.moveTo(2, 8.5);
        tick.lineTo(6.3, 13);
        tick.lineTo(14.2, 2.8);
        // The same path is stroked twice, wide and dark, then narrower and bright, which leaves a
        // rim of (4.4 - 2.6) / 2 = 0.9 on each side.
        p.setPen(QPen(green.darker(160), 4.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        p.setPen(QPen(green, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
        break;
    }
    case 2:
        // Both dark strokes come before both bright ones; otherwise the second stroke's rim would
        // cut through the first where they cross.
        for (int pass = 0; pass < 2; ++pass) {
            p.setPen(QPen(pass ? red : red.darker(170), pass ? 2.6 : 4.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
            p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        }
        break;
    case 3: {
        QPolygonF bar;
        bar << QPointF(5.6, 1) << QPointF(10.4, 1) << QPointF(9.2, 10.5) << QPointF(6.8, 10.5);
        p.setPen(QPen(red.darker(170), 1.0));
        p.setBrush(red);
        p.drawPolygon(bar);
        p.drawEllipse(QPointF(8, 13.4), 2.0, 2.0);
        break;
    }
    case 4:
        p.setPen(QPen(blue.darker(170), 1.0));
        p.setBrush(blue);
        p.drawRect(QRectF(6.2, 1.5, 3.6, 13));
        p.drawRect(QRectF(1.5, 6.2, 13, 3.6));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(6.7, 6.7, 2.6, 2.6));
        break;
    }
    p.restore();
}

// The file names are repeated in the tool's checks and have to stay in step with them.
void writeAll(const QString &dir)
{
    const QString d = dir.endsWith('/') ? dir : dir + '/';
    saveBmp(room(RoomKind::Known), d + "room_known.bmp");
    saveBmp(room(RoomKind::Unknown), d + "room_unknown.bmp");
    saveBmp(room(RoomKind::Loaded), d + "room_loaded.bmp");
    for (int n = 1; n <= 4; ++n)
        saveBmp(corridor(n), d + QString("n%1.bmp").arg(n));
    saveBmp(selectionFrame(), d + "roomselect.bmp");

    // In the order of paintFountain()'s kinds: kind 1 is stored under the first name, kind 5 under
    // the last.
    const char *fountains[] = {"relax", "vost", "luck", "vozb", "vnim"};
    for (int k = 1; k <= 5; ++k)
        saveBmp(iconOf(paintFountain, k, 14, 18), d + fountains[k - 1] + QString(".bmp"));
    saveBmp(golemIcon(1), d + "weakgolem.bmp");
    saveBmp(golemIcon(2), d + "stronggolem.bmp");
    saveBmp(golemIcon(3), d + "bggolem.bmp");
    // paintExit() takes no kind, so the lambda adapts it to iconOf() and ignores the 0.
    saveBmp(iconOf([](QPainter &p, const QRectF &r, int) { paintExit(p, r); }, 0, 17, 18), d + "exit.bmp");
    for (int k = 1; k <= 4; ++k)
        saveBmp(iconOf(paintMark, k, 16, 16), d + QString("spec%1.bmp").arg(k));
    saveBmp(treasureIcon(true), d + "ingrs_good.bmp");
    saveBmp(treasureIcon(false), d + "ingrs_bad.bmp");
    for (int m = 0; m <= 3; ++m)
        saveBmp(hintGlyph(m), d + QString("ing_%1.bmp").arg(m));
}

} // namespace mapart
