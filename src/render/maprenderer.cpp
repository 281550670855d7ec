/*
 * Draws the rooms of a sketch in one of two ways, chosen by how large a room's square comes out on
 * screen: as dots, or as corridors with squares over them. Each has a quick path that writes into
 * the pixels of the image behind the painter, if PlainImage finds one, and a general path that
 * gathers shapes and hands them to the painter in batches. All paths take their rooms from the
 * sketch, which may also give rooms outside the shown area, so the quick paths cut what they write
 * to the target and the image.
 */
#include "maprenderer.h"

#include "model/room.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The side of a room's square and half the way to the next room, in map
// pixels.
constexpr qreal RoomSide = 50;
constexpr qreal HalfStep = GridStep / 2.0;

// The image a painter paints on straight, without a transform other than a
// shift, and that shift; null when there is none such.
QImage *PlainImage(QPainter &painter, QPoint *shift)
{
    QPaintDevice *device = painter.device();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    // These formats hold a pixel as one 32-bit QRgb. The colours written come from QColor::rgb,
    // which has full alpha, and at full alpha the premultiplied and the plain form are the same
    // value.
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied
        && image->format() != QImage::Format_ARGB32)
        return nullptr;
    // Only a shift by whole pixels can be added to pixel indices, so a shift of 0.5, a scaling or
    // a rotation leaves the work to the painter.
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return nullptr;
    // Writes into the pixels would pass by a clip, and with another pixel ratio one unit of the
    // painter is not one pixel.
    if (painter.hasClipping() || image->devicePixelRatio() != 1)
        return nullptr;
    *shift = QPoint(int(t.dx()), int(t.dy()));
    return image;
}

} // namespace

MapRenderer::Colours MapRenderer::DefaultColours()
{
    // The edge colour of a kind serves twice: as the outline of larger squares and as the whole
    // dot at small scales.
    Colours c;
    c.kinds[MapSketch::Loaded] = {QColor(0xcc, 0xe4, 0xfa), QColor(0x30, 0x60, 0xb0)};
    c.kinds[MapSketch::Unexplored] = {QColor(0xa4, 0xa4, 0xa4), QColor(0x50, 0x50, 0x50)};
    c.kinds[MapSketch::Known] = {QColor(0xf4, 0xe8, 0xcc), QColor(0x60, 0x40, 0x20)};
    c.corridor = QColor(0xb0, 0x88, 0x50);
    return c;
}

void MapRenderer::Paint(QPainter &painter, const MapSketch &sketch, const QRect &target, QPointF topLeft,
                        qreal scale) const
{
    // The negated comparison also turns away a scale that is not a number; the divisions by scale
    // below need a positive one.
    if (sketch.IsEmpty() || target.isEmpty() || !(scale > 0))
        return;
    const qreal side = RoomSide * scale;
    // Whatever reaches into the target: a room's square or its corridors.
    const qreal reach = side >= DotSide ? HalfStep : RoomSide / 2;
    // The target measured in map pixels: 800 device pixels at scale 0.1 show 8000 of them. It is
    // then widened by reach, because a room with its centre outside can still have its square or a
    // corridor inside.
    const QRectF area(topLeft, QSizeF(target.width() / scale, target.height() / scale));
    const QRectF near = area.adjusted(-reach, -reach, reach, reach);
    // The device position of sketch point (0, 0). With the target's left at 20, topLeft.x at 1000
    // and scale 0.1 it is 20 - 100 = -80, and a room at x 1200 lands on 120 - 80 = 40.
    const QPointF corner = QPointF(target.topLeft()) - topLeft * scale;
    auto toDevice = [&](qreal x, qreal y) { return QPointF(x * scale + corner.x(), y * scale + corner.y()); };

    if (side < DotSide) {
        // Dots: a block of about the square's size in the darker colour of
        // the room's kind.
        const int dot = std::max(1, int(std::lround(side)));
        // Moves the block up and left so that it surrounds the centre: a dot of 2 at 10.2 has lift
        // 0.5, starts at floor(9.7) = 9 and covers pixels 9 and 10.
        const qreal lift = (dot - 1) / 2.0;
        QPoint shift;
        if (QImage *image = PlainImage(painter, &shift)) {
            // If the target lies wholly off the image this is an empty rectangle, whose right is
            // less than its left, and the pixel loops below do not run.
            const QRect clip = target.translated(shift).intersected(image->rect());
            const QRgb colours[3] = {mColours.kinds[0].edge.rgb(), mColours.kinds[1].edge.rgb(),
                                     mColours.kinds[2].edge.rgb()};
            uchar *bits = image->bits();
            const qsizetype stride = image->bytesPerLine();
            sketch.ForEachRoomNear(near, [&](qreal x, qreal y, const MapSketch::Room &r) {
                const QPointF at = toDevice(x, y);
                const int left = int(std::floor(at.x() - lift)) + shift.x();
                const int top = int(std::floor(at.y() - lift)) + shift.y();
                // QRect's right and bottom are the last pixels inside, hence the - 1 and the <= in
                // the loops.
                const int x0 = std::max(left, clip.left()), x1 = std::min(left + dot - 1, clip.right());
                const int y0 = std::max(top, clip.top()), y1 = std::min(top + dot - 1, clip.bottom());
                for (int py = y0; py <= y1; ++py) {
                    auto *line = reinterpret_cast<QRgb *>(bits + py * stride);
                    for (int px = x0; px <= x1; ++px)
                        line[px] = colours[r.kind];
                }
            });
            return;
        }
        // Dots are grouped by kind, so the brush is set three times and not once a room.
        std::vector<QRectF> dots[3];
        sketch.ForEachRoomNear(near, [&](qreal x, qreal y, const MapSketch::Room &r) {
            const QPointF at = toDevice(x, y);
            dots[r.kind].push_back(QRectF(std::floor(at.x() - lift), std::floor(at.y() - lift), dot, dot));
        });
        painter.save();
        painter.setPen(Qt::NoPen);
        for (int k = 0; k < 3; ++k) {
            painter.setBrush(mColours.kinds[k].edge);
            painter.drawRects(dots[k].data(), int(dots[k].size()));
        }
        painter.restore();
        return;
    }

    // Corridors first, under the squares: half-lines that meet between two
    // rooms.
    const qreal width = 6 * scale;
    // At scale 0.1 a square is 5 pixels wide and its outline 1; the outline grows beyond one pixel
    // only above scale 0.5.
    const qreal edge = side >= OutlinedSide ? std::max(1.0, 2 * scale) : 0;
    QPoint shift;
    // The limit is reached at scale 0.25, where a square is 12.5 pixels wide. Wider corridors need
    // real strokes and go to the painter.
    QImage *image = width <= 1.5 ? PlainImage(painter, &shift) : nullptr;
    if (image) {
        // Hairlines along the grid's eight directions and filled squares,
        // written straight into the pixels.
        const QRect clip = target.translated(shift).intersected(image->rect());
        uchar *bits = image->bits();
        const qsizetype stride = image->bytesPerLine();
        // Cutting the box first keeps the row writes inside the image; a box wholly outside gives
        // an empty rectangle and no rows.
        auto fill = [&](const QRect &box, QRgb colour) {
            const QRect r = box.intersected(clip);
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(reinterpret_cast<QRgb *>(bits + y * stride) + r.left(), r.width(), colour);
        };
        const QRgb corridor = mColours.corridor.rgb();
        const int half = int(std::lround(HalfStep * scale));
        const int px = int(std::lround(side));
        const int rim = int(std::lround(edge));
        // The centre's pixel in the image. Corridors and squares both start from it, so rounding
        // cannot move them apart.
        auto place = [&](qreal x, qreal y) {
            const QPointF at = toDevice(x, y);
            return QPoint(int(std::floor(at.x())) + shift.x(), int(std::floor(at.y())) + shift.y());
        };
        sketch.ForEachRoomNear(near, [&](qreal x, qreal y, const MapSketch::Room &r) {
            const QPoint at = place(x, y);
            for (int d = 1; d <= DirectionCount; ++d) {
                if (!(r.corridors & DirectionBit(d)))
                    continue;
                // The direction's offset brought down to a step of one pixel or none along each
                // axis, so a diagonal takes as many steps as a straight line.
                const int sx = DirectionDx(d) / GridStep, sy = DirectionDy(d) / GridStep;
                for (int k = 1; k <= half; ++k) {
                    const QPoint p(at.x() + k * sx, at.y() + k * sy);
                    if (clip.contains(p))
                        reinterpret_cast<QRgb *>(bits + p.y() * stride)[p.x()] = corridor;
                }
            }
        });
        // A second pass over the same rooms, because a square must also cover the corridors of
        // rooms visited after it.
        sketch.ForEachRoomNear(near, [&](qreal x, qreal y, const MapSketch::Room &r) {
            const QPoint at = place(x, y);
            // An odd side is centred on the pixel: 5 reaches from 2 before it to 2 after. An even
            // side of 4 reaches from 2 before to 1 after.
            const QRect box(at.x() - px / 2, at.y() - px / 2, px, px);
            if (rim > 0) {
                fill(box, mColours.kinds[r.kind].edge.rgb());
                fill(box.adjusted(rim, rim, -rim, -rim), mColours.kinds[r.kind].fill.rgb());
            } else {
                fill(box, mColours.kinds[r.kind].fill.rgb());
            }
        });
        return;
    }

    std::vector<QLineF> lines;
    std::vector<QRectF> squares[3];
    sketch.ForEachRoomNear(near, [&](qreal x, qreal y, const MapSketch::Room &r) {
        const QPointF at = toDevice(x, y);
        for (int d = 1; d <= DirectionCount; ++d)
            if (r.corridors & DirectionBit(d))
                lines.emplace_back(at, QPointF(at.x() + DirectionDx(d) / 2.0 * scale, at.y() + DirectionDy(d) / 2.0 * scale));
        squares[r.kind].push_back(QRectF(at.x() - side / 2, at.y() - side / 2, side, side));
    });
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Thin lines are drawn as hairlines, which the raster engine draws
    // without stroking them first.
    QPen corridor(mColours.corridor, width <= 1.5 ? 0 : width);
    // Qt's default square cap would carry each half-line past the half-way point where it should
    // end.
    corridor.setCapStyle(Qt::FlatCap);
    painter.setPen(corridor);
    painter.drawLines(lines.data(), int(lines.size()));
    // Squares are filled, the outline as a larger square under the fill:
    // filled rectangles are the quickest thing to paint.
    painter.setPen(Qt::NoPen);
    for (int k = 0; k < 3; ++k) {
        std::vector<QRectF> &boxes = squares[k];
        // The boxes are painted whole in the edge colour and then shrunk in place, so the fill
        // leaves a rim of width edge uncovered.
        if (edge > 0) {
            painter.setBrush(mColours.kinds[k].edge);
            painter.drawRects(boxes.data(), int(boxes.size()));
            for (QRectF &box : boxes)
                box.adjust(edge, edge, -edge, -edge);
        }
        painter.setBrush(mColours.kinds[k].fill);
        painter.drawRects(boxes.data(), int(boxes.size()));
    }
    painter.restore();
}
