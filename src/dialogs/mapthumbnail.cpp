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
        const char *r = bytes.constData() + at;
        reach = std::max({reach, qAbs(qint64(RecordInt(r, MapRecordOffset::X)) - CentreX),
                          qAbs(qint64(RecordInt(r, MapRecordOffset::Y)) - CentreY)});
    }
    return reach;
}

QPixmap MapThumbnail(const QByteArray &bytes, qint64 reach, QSize size, std::optional<QPoint> mark)
{
    const int width = size.width(), height = size.height();
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    const qsizetype records = bytes.size() / MapRecordSize;
    const double scale = std::min(width, height) / 2.0 / double(reach + 35);
    QPainter painter(&picture);
    painter.setPen(Qt::NoPen);
    const double side = std::max(1.0, 50 * scale);
    for (qsizetype i = 0; i < records; ++i) {
        const char *r = bytes.constData() + i * MapRecordSize;
        const double x = width / 2.0 + (qint64(RecordInt(r, MapRecordOffset::X)) - CentreX) * scale;
        const double y = height / 2.0 + (qint64(RecordInt(r, MapRecordOffset::Y)) - CentreY) * scale;
        painter.setBrush(r[MapRecordOffset::Unexplored] ? QColor(160, 160, 160) : QColor(150, 100, 50));
        painter.drawRect(QRectF(x - side / 2, y - side / 2, side, side));
    }
    painter.setBrush(Qt::NoBrush);
    if (mark) {
        const double x = width / 2.0 + (qint64(mark->x()) - CentreX) * scale;
        const double y = height / 2.0 + (qint64(mark->y()) - CentreY) * scale;
        const double radius = std::max(5.0, side * 0.9);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(220, 0, 0), 2));
        painter.drawEllipse(QPointF(x, y), radius, radius);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.setPen(QColor(200, 200, 200));
    painter.drawRect(0, 0, width - 1, height - 1);
    return picture;
}

QPixmap MapFileThumbnail(const QString &path, QSize size)
{
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return MapThumbnail(bytes, MapReach(bytes), size);
}
