/*
 * Describes one icon as a list of shapes and turns that list into an SVG text and into PNG
 * pictures of several sizes. Both writers walk the list in the same order, later shapes covering
 * earlier ones, so a change to the list reaches both. A new kind of shape needs a case in both
 * switches. A file that cannot be written ends the run with an exception, and the files written
 * before it stay.
 */
#include "iconart.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <stdexcept>
#include <vector>

namespace iconart {
namespace {

// The drawing on a 256 x 256 canvas, as shapes both writers understand.
struct Shape
{
    // Decides which of the two geometry fields below is read; the other one stays empty.
    enum Kind { RoundRect, Rect, Line, Triangle, Circle } kind;
    QRectF box;            // RoundRect, Rect, Circle (its bounding box)
    QPolygonF points;      // Line (two points), Triangle (three)
    QColor fill;           // invalid: no fill
    QColor stroke;         // invalid: no stroke
    // In canvas units; without effect when the stroke colour is invalid.
    double width = 0;
};

const QColor Parchment("#e8d9b0"), Ink("#3b2a14"), Brown("#6b4f2a"), Paper("#f7f0dc"),
    Unexplored("#9a9a9a"), ExitRed("#b0281e"), Blue("#2a6cb0");

// The order is the stacking: tile, corridors, rooms, then the signs inside the rooms.
std::vector<Shape> drawing()
{
    std::vector<Shape> s;
    s.push_back({Shape::RoundRect, QRectF(8, 8, 240, 240), {}, Parchment, Brown, 8});
    // Corridors run between room centres (52 + 32 = 84, 140 + 32 = 172), and the rooms painted
    // later hide their ends. The two right-hand rooms have no corridor between them.
    for (const QLineF line : {QLineF(84, 84, 172, 84), QLineF(84, 84, 84, 172), QLineF(84, 172, 172, 172)})
        s.push_back({Shape::Line, {}, QPolygonF{line.p1(), line.p2()}, {}, Brown, 14});
    s.push_back({Shape::Rect, QRectF(52, 52, 64, 64), {}, Paper, Ink, 6});
    s.push_back({Shape::Rect, QRectF(140, 52, 64, 64), {}, Paper, Ink, 6});
    s.push_back({Shape::Rect, QRectF(52, 140, 64, 64), {}, Unexplored, Ink, 6});
    s.push_back({Shape::Rect, QRectF(140, 140, 64, 64), {}, Paper, Ink, 6});
    s.push_back({Shape::Triangle, {}, QPolygonF{QPointF(156, 192), QPointF(172, 152), QPointF(188, 192)}, ExitRed, {}, 0});
    s.push_back({Shape::Circle, QRectF(72, 72, 24, 24), {}, Blue, {}, 0});
    return s;
}

// name() gives #rrggbb without alpha, so a translucent colour would look different in the SVG and
// the PNG.
QString colour(const QColor &c) { return c.isValid() ? c.name() : QStringLiteral("none"); }

QString svg()
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                                 "viewBox=\"0 0 256 256\">\n");
    for (const Shape &s : drawing()) {
        // Inserted last into each element below, so nothing in it can be taken for a place marker
        // of the outer string.
        const QString paint = QStringLiteral(" fill=\"%1\" stroke=\"%2\" stroke-width=\"%3\"")
                                  .arg(colour(s.fill), colour(s.stroke)).arg(s.width);
        switch (s.kind) {
        case Shape::RoundRect:
        case Shape::Rect:
            // The corner radius 32 must equal the one png() uses.
            out += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\"%6/>\n")
                       .arg(s.box.x()).arg(s.box.y()).arg(s.box.width()).arg(s.box.height())
                       .arg(s.kind == Shape::RoundRect ? 32 : 0).arg(paint);
            break;
        case Shape::Line:
            out += QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke-linecap=\"round\"%5/>\n")
                       .arg(s.points[0].x()).arg(s.points[0].y()).arg(s.points[1].x()).arg(s.points[1].y())
                       .arg(paint);
            break;
        case Shape::Triangle:
            out += QStringLiteral("  <path d=\"M%1 %2 L%3 %4 L%5 %6 Z\"%7/>\n")
                       .arg(s.points[0].x()).arg(s.points[0].y()).arg(s.points[1].x()).arg(s.points[1].y())
                       .arg(s.points[2].x()).arg(s.points[2].y()).arg(paint);
            break;
        case Shape::Circle:
            // The radius comes from the width alone, so the box has to be square; the one circle
            // has 24 / 2 = 12.
            out += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\"%4/>\n")
                       .arg(s.box.center().x()).arg(s.box.center().y()).arg(s.box.width() / 2).arg(paint);
            break;
        }
    }
    return out + QStringLiteral("</svg>\n");
}

QImage png(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Each size is drawn afresh from the shapes instead of being shrunk from a larger picture. At
    // 16 pixels the factor is 0.0625, and the tile's outline of 8 becomes half a pixel.
    p.scale(size / 256.0, size / 256.0);
    for (const Shape &s : drawing()) {
        // Brush and pen are set for every shape, since the painter would otherwise keep those of
        // the previous one.
        p.setBrush(s.fill.isValid() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
        if (s.stroke.isValid())
            p.setPen(QPen(s.stroke, s.width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        else
            p.setPen(Qt::NoPen);
        switch (s.kind) {
        case Shape::RoundRect: p.drawRoundedRect(s.box, 32, 32); break;
        case Shape::Rect: p.drawRect(s.box); break;
        case Shape::Line: p.drawLine(s.points[0], s.points[1]); break;
        case Shape::Triangle: p.drawPolygon(s.points); break;
        case Shape::Circle: p.drawEllipse(s.box); break;
        }
    }
    p.end();
    return image;
}

} // namespace

// File names are appended directly, so `dir` must already end with a slash; main() sees to that.
void writeAll(const QString &dir)
{
    QFile file(dir + QStringLiteral("velmar.svg"));
    // The flush brings out errors that buffering would hide until the file is closed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg().toUtf8()) < 0 || !file.flush())
        throw std::runtime_error(("cannot write " + file.fileName()).toStdString());
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = dir + QStringLiteral("velmar-%1.png").arg(size);
        if (!png(size).save(path, "PNG"))
            throw std::runtime_error(("cannot write " + path).toStdString());
    }
}

} // namespace iconart
