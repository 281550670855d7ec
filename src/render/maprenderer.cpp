#include "maprenderer.h"

#include "model/room.h"

#include <QImage>
#include <QPainter>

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
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied
        && image->format() != QImage::Format_ARGB32)
        return nullptr;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::round(t.dx()) || t.dy() != std::round(t.dy()))
        return nullptr;
    if (painter.hasClipping() || image->devicePixelRatio() != 1)
        return nullptr;
    *shift = QPoint(int(t.dx()), int(t.dy()));
    return image;
}

} // namespace

MapRenderer::Colours MapRenderer::DefaultColours()
{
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
    if (sketch.IsEmpty() || target.isEmpty() || !(scale > 0))
        return;
    const qreal side = RoomSide * scale;
    // Whatever reaches into the target: a room's square or its corridors.
    const qreal reach = side >= DotSide ? HalfStep : RoomSide / 2;
    const QRectF area(topLeft, QSizeF(target.width() / scale, target.height() / scale));
    const QRectF near = area.adjusted(-reach, -reach, reach, reach);
    const QPointF corner = QPointF(target.topLeft()) - topLeft * scale;
    auto toDevice = [&](qreal x, qreal y) { return QPointF(x * scale + corner.x(), y * scale + corner.y()); };

    if (side < DotSide) {
        // Dots: a block of about the square's size in the darker colour of
        // the room's kind.
        const int dot = std::max(1, int(std::lround(side)));
        const qreal lift = (dot - 1) / 2.0;
        QPoint shift;
        if (QImage *image = PlainImage(painter, &shift)) {
            const QRect clip = target.translated(shift).intersected(image->rect());
            const QRgb colours[3] = {mColours.kinds[0].edge.rgb(), mColours.kinds[1].edge.rgb(),
                                     mColours.kinds[2].edge.rgb()};
            uchar *bits = image->bits();
            const qsizetype stride = image->bytesPerLine();
            sketch.ForEachRoomNear(near, [&](qreal x, qreal y, const MapSketch::Room &r) {
                const QPointF at = toDevice(x, y);
                const int left = int(std::floor(at.x() - lift)) + shift.x();
                const int top = int(std::floor(at.y() - lift)) + shift.y();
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
    QPen corridor(mColours.corridor, std::max(1.0, 6 * scale));
    corridor.setCapStyle(Qt::FlatCap);
    painter.setPen(corridor);
    painter.drawLines(lines.data(), int(lines.size()));
    for (int k = 0; k < 3; ++k) {
        painter.setBrush(mColours.kinds[k].fill);
        if (side >= OutlinedSide)
            painter.setPen(QPen(mColours.kinds[k].edge, std::max(1.0, 2 * scale)));
        else
            painter.setPen(Qt::NoPen);
        painter.drawRects(squares[k].data(), int(squares[k].size()));
    }
    painter.restore();
}
