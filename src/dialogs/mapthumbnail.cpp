/*
 * Turns the fixed-size room records of a map file's bytes into small pictures. The two
 * MapThumbnail variants differ only in how they choose a scale and a middle point; DrawThumbnail
 * then does the painting for both. MapReach and MapBounds measure the bytes for one variant each,
 * so a caller who wants comparable pictures measures first and passes the same result to each
 * call. Bytes left over after the last whole record are ignored throughout.
 */
#include "mapthumbnail.h"

#include "mapfiles/maprecord.h"
#include "model/appstate.h"

#include <QFile>
#include <QPainter>

#include <algorithm>

qint64 MapReach(const QByteArray &bytes)
{
    qint64 reach = 70;
    for (qsizetype at = 0; at + MapRecordSize <= bytes.size(); at += MapRecordSize) {
        // Coordinates are widened to 64 bits before the subtraction, so extreme values in a file
        // cannot overflow it.
        const char *r = bytes.constData() + at;
        reach = std::max({reach, qAbs(qint64(RecordInt(r, MapRecordOffset::X)) - CentreX),
                          qAbs(qint64(RecordInt(r, MapRecordOffset::Y)) - CentreY)});
    }
    return reach;
}

namespace {

// Draws the rooms of `bytes` and the mark, a room's centre (x, y) at
// centre + ((x, y) - middle) * scale.
QPixmap DrawThumbnail(const QByteArray &bytes, QSize size, QPointF middle, double scale,
                      std::optional<QPoint> mark)
{
    const int width = size.width(), height = size.height();
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    const qsizetype records = bytes.size() / MapRecordSize;
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    // A room is 50 map units wide but at least one pixel: at scale 0.01 it would be 0.5 and is
    // drawn as 1.
    const double side = std::max(1.0, 50 * scale);
    auto place = [&](qint64 x, qint64 y) {
        return QPointF(width / 2.0 + (x - middle.x()) * scale, height / 2.0 + (y - middle.y()) * scale);
    };
    for (qsizetype i = 0; i < records; ++i) {
        const char *r = bytes.constData() + i * MapRecordSize;
        const QPointF at = place(RecordInt(r, MapRecordOffset::X), RecordInt(r, MapRecordOffset::Y));
        painter.setBrush(r[MapRecordOffset::Unexplored] ? QColor(160, 160, 160) : QColor(150, 100, 50));
        painter.drawRect(QRectF(at.x() - side / 2, at.y() - side / 2, side, side));
    }
    painter.setBrush(Qt::NoBrush);
    // The ring comes after the rooms so that none covers it.
    if (mark) {
        const QPointF at = place(mark->x(), mark->y());
        const double radius = std::max(5.0, side * 0.9);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(220, 0, 0), 2));
        painter.drawEllipse(at, radius, radius);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.setPen(QColor(200, 200, 200));
    painter.drawRect(0, 0, width - 1, height - 1);
    return picture;
}

} // namespace

QPixmap MapThumbnail(const QByteArray &bytes, qint64 reach, QSize size, std::optional<QPoint> mark)
{
    // For 96 x 72 and reach 70 the scale is 36 / 105, about 0.34: the farthest room centre lies 24
    // pixels from the middle and its square ends near 33, inside the 36 available.
    const double scale = std::min(size.width(), size.height()) / 2.0 / double(reach + 35);
    return DrawThumbnail(bytes, size, QPointF(CentreX, CentreY), scale, mark);
}

QRectF MapBounds(const QByteArray &bytes)
{
    // A rectangle of no size is null to Qt, so the first room is counted
    // apart.
    QRectF bounds;
    bool any = false;
    for (qsizetype at = 0; at + MapRecordSize <= bytes.size(); at += MapRecordSize) {
        const char *r = bytes.constData() + at;
        const QPointF room(RecordInt(r, MapRecordOffset::X), RecordInt(r, MapRecordOffset::Y));
        // QRectF::united passes over null rectangles, so the corners are stretched by hand.
        bounds = !any ? QRectF(room, QSizeF(0, 0))
                      : QRectF(QPointF(std::min(bounds.left(), room.x()), std::min(bounds.top(), room.y())),
                               QPointF(std::max(bounds.right(), room.x()), std::max(bounds.bottom(), room.y())));
        any = true;
    }
    return bounds;
}

QPixmap MapThumbnail(const QByteArray &bytes, const QRectF &bounds, QSize size, std::optional<QPoint> mark)
{
    // A ring's width more at each side, so that a mark on the outer rooms
    // is whole.
    constexpr int Edge = 8;
    // Adding GridStep also keeps the divisor above zero when there is a single room, whose bounds
    // have no width or height.
    const double scale = std::min((size.width() - 2 * Edge) / (bounds.width() + GridStep),
                                  (size.height() - 2 * Edge) / (bounds.height() + GridStep));
    return DrawThumbnail(bytes, size, bounds.center(), scale, mark);
}

QPixmap MapFileThumbnail(const QString &path, QSize size)
{
    QFile file(path);
    // An unreadable file becomes empty bytes, which MapReach answers with 70, leaving a white
    // picture with its grey border.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return MapThumbnail(bytes, MapReach(bytes), size);
}
