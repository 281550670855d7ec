/*
 * Paints the toolbar glyphs, legend icons, mark icons and two compass pictures in code and saves
 * them as PNGs with alpha. writeAll asks one function per picture for an image; each of these
 * hands a drawing callback to painted, which supplies a transparent, antialiased canvas of the
 * requested size. The legend and mark pictures borrow the painters of mapart, so they match the
 * icons on the map. Within a callback the pen, brush and font stay set until changed, and later
 * shapes cover earlier ones, so the order of the drawing calls matters.
 */
#include "windowart.h"

#include "mapart.h"
#include "paintkit.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <functional>

using namespace paintkit;

namespace windowart {

// Every coordinate is multiplied by s, so s = 1 fills the 16-pixel box and s = 2 a 32-pixel one.
// The result is a single outline that the caller strokes and fills with its own pen and brush.
QPainterPath handShape(qreal s)
{
    // An open hand, palm down, fingers up; designed on a 16-pixel box.
    QPainterPath hand;
    const qreal fingerX[] = {4.2, 6.6, 9.0, 11.4};
    const qreal fingerTop[] = {3.6, 1.4, 1.0, 2.6};
    // Each finger is 2.2 wide with a corner radius of 1.1, which makes its ends half circles. All
    // are 9 long, and their lower ends, at 12.6 at most, disappear in the palm, which reaches down
    // to 14.7.
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(fingerX[i] * s - 1.1 * s, fingerTop[i] * s, 2.2 * s, 9 * s), 1.1 * s,
                            1.1 * s);
    QPainterPath palm;
    palm.addRoundedRect(QRectF(3.1 * s, 6.5 * s, 9.5 * s, 8.2 * s), 3 * s, 3 * s);
    QPainterPath thumb;
    QPolygonF t;
    t << QPointF(3.6 * s, 12.0 * s) << QPointF(0.6 * s, 8.0 * s) << QPointF(1.9 * s, 6.9 * s)
      << QPointF(5.0 * s, 9.4 * s);
    thumb.addPolygon(t);
    // addPolygon leaves the path open, so it is closed before being merged.
    thumb.closeSubpath();
    // Uniting the parts removes the edges where they overlap; otherwise the pen would draw finger
    // and thumb lines across the palm.
    return hand.united(palm).united(thumb);
}

void paintEraser(QPainter &p, qreal s, const QColor &outline)
{
    // Tip part (white) at the lower left, sleeve (red-pink) at the upper right.
    const QPointF a(1 * s, 11 * s), b(9 * s, 3 * s), c(14 * s, 8 * s), d(6 * s, 16 * s);
    // The two points lie 45 % along the long sides and form the edge shared by tip and sleeve.
    // With s = 1 they are (4.6, 7.4) and (9.6, 12.4).
    const QPointF ab = a + (b - a) * 0.45, dc = d + (c - d) * 0.45;
    // The outline grows with the scale but never gets thinner than one pixel: s = 1 gives 1.0, s =
    // 2 gives 1.4.
    p.setPen(QPen(outline, 1.0 * qMax<qreal>(1.0, s * 0.7), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(QColor(245, 245, 245));
    p.drawPolygon(QPolygonF() << a << ab << dc << d);
    p.setBrush(QColor(220, 70, 90));
    p.drawPolygon(QPolygonF() << ab << b << c << dc);
}

namespace {

const QColor Outline(45, 50, 65);

// Runs paint once, before returning, on a painter that already has antialiasing switched on. The
// painter is ended before the image is handed back, so nothing is still drawing on it.
QImage painted(int w, int h, const std::function<void(QPainter &)> &paint)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p);
    p.end();
    return img;
}

// The corner points lie on half pixels, so a pen one pixel wide covers whole pixel rows and
// columns and the straight edges stay sharp. Other glyphs here use the same trick.
void pageShape(QPainter &p)
{
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(13.5, 5.5);
    page.lineTo(13.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(Outline, 1.0));
    p.setBrush(Qt::white);
    p.drawPath(page);
    // The fold is left open on purpose of its outline: filling closes it implicitly, while the pen
    // draws just its two inner sides, as the slanted third side already belongs to the page.
    QPainterPath fold;
    fold.moveTo(9.5, 1.5);
    fold.lineTo(9.5, 5.5);
    fold.lineTo(13.5, 5.5);
    p.setBrush(QColor(220, 225, 235));
    p.drawPath(fold);
}

QImage newGlyph()
{
    return painted(16, 16, [](QPainter &p) {
        pageShape(p);
        QPolygonF star;
        // Eight points at 45° steps, starting straight up, alternate between radius 3.6 and 1.3
        // and give a star with four tips. The first is (5, 1.4), the third (8.6, 5).
        for (int i = 0; i < 8; ++i) {
            const qreal r = i % 2 ? 1.3 : 3.6;
            const qreal a = -M_PI / 2 + i * M_PI / 4;
            star << QPointF(5 + r * std::cos(a), 5 + r * std::sin(a));
        }
        p.setPen(QPen(QColor(170, 120, 0), 0.8));
        p.setBrush(QColor(255, 210, 40));
        p.drawPolygon(star);
    });
}

QImage openGlyph()
{
    return painted(16, 16, [](QPainter &p) {
        const QColor back(200, 150, 50), front(245, 200, 90);
        p.setPen(QPen(QColor(120, 80, 10), 1.0));
        p.setBrush(back);
        QPainterPath folder;
        folder.moveTo(1.5, 13.5);
        folder.lineTo(1.5, 3.5);
        folder.lineTo(5.5, 3.5);
        folder.lineTo(7, 5);
        folder.lineTo(12.5, 5);
        folder.lineTo(12.5, 13.5);
        folder.closeSubpath();
        p.drawPath(folder);
        // The front flap shares its bottom corners with the folder behind it and leans to the
        // right, which makes the folder look open.
        QPolygonF flap;
        flap << QPointF(1.5, 13.5) << QPointF(4, 7.5) << QPointF(15, 7.5) << QPointF(12.5, 13.5);
        p.setBrush(front);
        p.drawPolygon(flap);
    });
}

QImage saveGlyph()
{
    return painted(16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(20, 30, 70), 1.0));
        p.setBrush(QColor(50, 80, 170));
        QPainterPath disk;
        disk.moveTo(1.5, 1.5);
        disk.lineTo(12.5, 1.5);
        disk.lineTo(14.5, 3.5);
        disk.lineTo(14.5, 14.5);
        disk.lineTo(1.5, 14.5);
        disk.closeSubpath();
        p.drawPath(disk);
        p.setBrush(QColor(235, 235, 240));
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        // The small slot is filled without an outline, so the pen has to be set again for the
        // label below.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(50, 80, 170));
        p.drawRect(QRectF(9, 2.5, 2, 3));
        p.setPen(QPen(QColor(20, 30, 70), 1.0));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 9.5, 9, 5));
    });
}

QImage centreGlyph()
{
    return painted(16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(30, 60, 140), 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 8), 5.3, 5.3);
        p.setPen(QPen(QColor(30, 60, 140), 1.2));
        // The four ticks run from 7.5 to 3.5 units from the centre. They cross the ring at 5.3 and
        // stop short of the red dot, whose radius is 1.8.
        p.drawLine(QPointF(8, 0.5), QPointF(8, 4.5));
        p.drawLine(QPointF(8, 11.5), QPointF(8, 15.5));
        p.drawLine(QPointF(0.5, 8), QPointF(4.5, 8));
        p.drawLine(QPointF(11.5, 8), QPointF(15.5, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 30, 30));
        p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
    });
}

// The whole map in the window: four rooms framed by the corners of a
// screen.
QImage wholeMapGlyph()
{
    return painted(16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(30, 60, 140), 1.2));
        p.setBrush(Qt::NoBrush);
        // a and b are the near and far edges of the screen frame and l is the length of each
        // corner's arms.
        const qreal a = 1, b = 15, l = 4.5;
        p.drawPolyline(QPolygonF{QPointF(a, a + l), QPointF(a, a), QPointF(a + l, a)});
        p.drawPolyline(QPolygonF{QPointF(b - l, a), QPointF(b, a), QPointF(b, a + l)});
        p.drawPolyline(QPolygonF{QPointF(a, b - l), QPointF(a, b), QPointF(a + l, b)});
        p.drawPolyline(QPolygonF{QPointF(b - l, b), QPointF(b, b), QPointF(b, b - l)});
        p.setPen(QPen(QColor(96, 64, 32), 1.0));
        // These two short lines cross at (8, 8), in the gap between the four rooms. The rooms are
        // drawn afterwards with the same brown pen.
        p.drawLine(QPointF(6.5, 8), QPointF(9.5, 8));
        p.drawLine(QPointF(8, 6.5), QPointF(8, 9.5));
        p.setBrush(QColor(244, 232, 204));
        for (const QPointF corner : {QPointF(3.5, 3.5), QPointF(9.5, 3.5), QPointF(3.5, 9.5), QPointF(9.5, 9.5)})
            p.drawRect(QRectF(corner, QSizeF(3, 3)));
    });
}

QImage handGlyph()
{
    return painted(16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(60, 40, 20), 1.0));
        p.setBrush(QColor(250, 220, 180));
        p.drawPath(handShape(1.0));
    });
}

QImage eraseGlyph()
{
    return painted(16, 16, [](QPainter &p) { paintEraser(p, 1.0, QColor(60, 30, 30)); });
}

QImage autonumberGlyph()
{
    return painted(16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(30, 60, 140), 1.0));
        p.setBrush(QColor(235, 240, 250));
        p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
        p.setFont(sansFont(10, true));
        p.setPen(QColor(20, 40, 110));
        // The text box is centred on (8, 8), like the rounded frame, so the sign sits in the
        // middle of it.
        p.drawText(QRectF(0, 2, 16, 12), Qt::AlignCenter, QStringLiteral("№"));
    });
}

QImage archiveGlyph()
{
    return painted(16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(100, 60, 20), 1.0));
        p.setBrush(QColor(205, 160, 100));
        p.drawRect(QRectF(1.5, 8.5, 13, 6));
        p.setBrush(QColor(180, 130, 70));
        p.drawRect(QRectF(0.5, 6.5, 15, 2.5));
        p.setPen(QPen(QColor(100, 60, 20), 1.2));
        p.drawLine(QPointF(6, 11), QPointF(10, 11));
        // The arrow is drawn last and its tip at (8, 7) overlaps the lid, so it appears to point
        // into the box.
        QPolygonF arrow;
        arrow << QPointF(6.5, 0.5) << QPointF(9.5, 0.5) << QPointF(9.5, 3) << QPointF(12, 3) << QPointF(8, 7)
              << QPointF(4, 3) << QPointF(6.5, 3);
        p.setPen(QPen(QColor(0, 90, 20), 1.0));
        p.setBrush(QColor(40, 180, 60));
        p.drawPolygon(arrow);
    });
}

// Two triangles share a base of width 2 × half through c. y grows downwards, so the red north tip
// is at -len.
void paintNeedle(QPainter &p, const QPointF &c, qreal len, qreal half)
{
    QPolygonF north, south;
    north << c + QPointF(0, -len) << c + QPointF(half, 0) << c + QPointF(-half, 0);
    south << c + QPointF(0, len) << c + QPointF(half, 0) << c + QPointF(-half, 0);
    p.setPen(QPen(QColor(50, 30, 30), 0.8));
    p.setBrush(QColor(215, 30, 30));
    p.drawPolygon(north);
    p.setBrush(QColor(235, 235, 235));
    p.drawPolygon(south);
}

QImage compassButtonGlyph()
{
    return painted(19, 17, [](QPainter &p) {
        const QPointF c(9.5, 8.5);
        p.setPen(QPen(QColor(40, 50, 80), 1.0));
        p.setBrush(QColor(250, 245, 225));
        p.drawEllipse(c, 7.6, 7.6);
        paintNeedle(p, c, 6.4, 2.3);
    });
}

// The 30 × 16 box only serves to centre the text on the given point. It may reach past the image
// edge, as with the compass letters, as long as the letters themselves fit.
void drawLabel(QPainter &p, const QPointF &centre, const QString &text, const QFont &font)
{
    p.setFont(font);
    const QRectF box(centre.x() - 15, centre.y() - 8, 30, 16);
    // A light halo keeps the letters readable over any background.
    p.setPen(QColor(255, 255, 255, 200));
    // Four copies shifted by one pixel in each direction form the halo; the dark text must come
    // after them to stay on top.
    for (const QPointF &o : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
        p.drawText(box.translated(o), Qt::AlignCenter, text);
    p.setPen(QColor(20, 20, 40));
    p.drawText(box, Qt::AlignCenter, text);
}

void paintRose(QPainter &p, const QPointF &c, qreal longRay, qreal shortRay)
{
    // Eight pointed rays, the north one red, with a dark and light half each.
    for (int i = 7; i >= 0; --i) {
        const bool cardinal = i % 2 == 0;
        const qreal len = cardinal ? longRay : shortRay;
        const qreal half = cardinal ? 3.0 : 2.2;
        // Angles start at north and go clockwise on the screen: i = 2 gives 0, which points east.
        // Even numbers are therefore the long cardinal rays and odd ones the short diagonals.
        const qreal a = -M_PI / 2 + i * M_PI / 4;
        // side is dir turned 90° clockwise on the screen. For north, dir is (0, -1) and side is
        // (1, 0), so the half in the base colour lies to the east and the lighter half to the
        // west.
        const QPointF dir(std::cos(a), std::sin(a)), side(-std::sin(a), std::cos(a));
        const QPointF tip = c + dir * len;
        QPolygonF left, right;
        left << c << tip << c + side * half;
        right << c << tip << c - side * half;
        const QColor base = i == 0 ? QColor(210, 30, 30) : cardinal ? QColor(40, 60, 120) : QColor(90, 110, 150);
        p.setPen(QPen(base.darker(150), 0.6));
        p.setBrush(base);
        p.drawPolygon(left);
        p.setBrush(base.lighter(170));
        p.drawPolygon(right);
    }
    p.setPen(QPen(QColor(40, 40, 60), 0.8));
    p.setBrush(QColor(250, 240, 200));
    // The hub covers the point where all the ray halves meet.
    p.drawEllipse(c, 1.8, 1.8);
}

QImage compass()
{
    return painted(63, 55, [](QPainter &p) {
        const QPointF c(31.5, 27.5);
        p.setPen(QPen(QColor(60, 60, 80), 1.0));
        p.setBrush(QColor(250, 246, 230, 230));
        p.drawEllipse(c, 17, 17);
        p.setPen(QPen(QColor(120, 120, 140), 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 14.5, 14.5);
        // The long rays end at 14, just inside the inner ring of radius 14.5.
        paintRose(p, c, 14, 8.5);
        const QFont f = sansFont(11, true);
        drawLabel(p, QPointF(31.5, 4.5), QStringLiteral("С"), f);
        drawLabel(p, QPointF(31.5, 50.5), QStringLiteral("Ю"), f);
        drawLabel(p, QPointF(56, 27.5), QStringLiteral("В"), f);
        drawLabel(p, QPointF(7, 27.5), QStringLiteral("З"), f);
    });
}

QImage compassRose()
{
    // Unlike compass, this one has no disc behind it, so the background shows between the rays and
    // the labels depend on their halo. Without the disc there is room for longer rays and for
    // diagonal labels in a smaller font.
    return painted(63, 55, [](QPainter &p) {
        const QPointF c(31.5, 27.5);
        paintRose(p, c, 15, 10);
        const QFont big = sansFont(10, true), small = sansFont(9, true);
        drawLabel(p, QPointF(31.5, 5), QStringLiteral("С"), big);
        drawLabel(p, QPointF(31.5, 50), QStringLiteral("Ю"), big);
        drawLabel(p, QPointF(57.5, 27.5), QStringLiteral("В"), big);
        drawLabel(p, QPointF(5.5, 27.5), QStringLiteral("З"), big);
        drawLabel(p, QPointF(53, 8), QStringLiteral("СВ"), small);
        drawLabel(p, QPointF(53, 47), QStringLiteral("ЮВ"), small);
        drawLabel(p, QPointF(10, 47), QStringLiteral("ЮЗ"), small);
        drawLabel(p, QPointF(10, 8), QStringLiteral("СЗ"), small);
    });
}

QImage legendFountain(int kind)
{
    // The box is 12.8 × 16, narrower than the image, and ends at x = 14.8. kind must be 1 to 5, as
    // paintFountain expects.
    return painted(16, 16, [kind](QPainter &p) { mapart::paintFountain(p, QRectF(2, 0, 12.8, 16), kind); });
}

QImage legendExit()
{
    return painted(16, 16, [](QPainter &p) { mapart::paintExit(p, QRectF(0.5, 0, 14.4, 16)); });
}

QImage markGlyph(int kind)
{
    return painted(16, 16, [kind](QPainter &p) { mapart::paintMark(p, QRectF(0, 0, 16, 16), kind); });
}

} // namespace

// Saves the pictures one after another; the first failed write throws, and the files saved before
// it remain. The preview loads these pictures by the same names, so a renamed file has to be
// renamed there too.
void writeAll(const QString &dir)
{
    const QString d = dir.endsWith('/') ? dir : dir + '/';
    savePng(newGlyph(), d + "new.png");
    savePng(openGlyph(), d + "open.png");
    savePng(saveGlyph(), d + "save.png");
    savePng(centreGlyph(), d + "centre.png");
    savePng(wholeMapGlyph(), d + "wholemap.png");
    savePng(handGlyph(), d + "hand.png");
    savePng(eraseGlyph(), d + "erase.png");
    savePng(autonumberGlyph(), d + "autonumber.png");
    savePng(archiveGlyph(), d + "archive.png");
    savePng(compassButtonGlyph(), d + "compass_button.png");

    // The numbers follow the fountain kinds of mapart, so each must stay paired with its file
    // name: 1 is relaxation, 5 is attention.
    savePng(legendFountain(1), d + "legend_relax.png");
    savePng(legendFountain(2), d + "legend_vost.png");
    savePng(legendFountain(3), d + "legend_luck.png");
    savePng(legendFountain(4), d + "legend_vozb.png");
    savePng(legendFountain(5), d + "legend_vnim.png");
    savePng(legendExit(), d + "legend_exit.png");

    savePng(compass(), d + "compass.png");
    savePng(compassRose(), d + "compass_rose.png");
    for (int k = 1; k <= 4; ++k)
        savePng(markGlyph(k), d + QString("mark%1.png").arg(k));
}

} // namespace windowart
