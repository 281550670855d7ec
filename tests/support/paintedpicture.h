#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

// Where a picture file of the data folder is painted on a widget: the
// top-left corner, within `corners`, at which every pixel of the picture
// that the map shows (all but those of the colour of its bottom-left pixel,
// which the map leaves transparent) is painted as it is in the file. None
// when it is painted nowhere there.
inline std::optional<QPoint> FindPaintedPicture(QWidget *widget, const QString &file, const QRect &corners)
{
    const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB32);
    const QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull() || painted.isNull())
        return std::nullopt;
    const QRgb key = picture.pixel(0, picture.height() - 1);
    for (int top = corners.top(); top <= corners.bottom(); ++top) {
        for (int left = corners.left(); left <= corners.right(); ++left) {
            if (!painted.rect().contains(QRect(left, top, picture.width(), picture.height())))
                continue;
            bool same = true;
            for (int y = 0; same && y < picture.height(); ++y)
                for (int x = 0; same && x < picture.width(); ++x)
                    same = picture.pixel(x, y) == key || picture.pixel(x, y) == painted.pixel(left + x, top + y);
            if (same)
                return QPoint(left, top);
        }
    }
    return std::nullopt;
}

// The corners a room's icons may have: the room's picture, 50 x 50 centred
// on `centre`, and as far again around it.
inline QRect AroundRoom(const QPoint &centre)
{
    return QRect(centre - QPoint(75, 75), QSize(150, 150));
}
