#pragma once

// What the map area shows, compared with what the model holds: the screen
// grabbed against a drawing made afresh from the map, and what a click
// meets against a search of every room's pictures, icons and numbers in the
// order they are painted.

#include "model/tmap.h"
#include "render/mapdrawing.h"
#include "render/mappictures.h"
#include "render/roomlook.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QString>
#include <QTextLayout>

#include <cmath>

// A drawing of the map made now from the model alone, with pictures read
// afresh from the data folder: what the screen must show.
struct FreshDrawing
{
    MapPictures pictures;
    MapDrawing drawing;
    FreshDrawing(MapScene &scene, const TMap &map)
        : pictures(scene.DataDir(), [](const QString &) {}),
          drawing(map, pictures, scene.WindowFont(), QApplication::palette().color(QPalette::WindowText))
    {
    }
    // The room picture of a kind as an image, read once.
    const QImage &RoomImage(int kind)
    {
        if (roomImages[kind].isNull())
            roomImages[kind] = pictures.RoomPicture(kind).toImage();
        return roomImages[kind];
    }
    QImage roomImages[3];
};

// The part of the map the map area shows, painted by a fresh drawing as the
// map area paints it: its background, the map at the area's scale and, at
// full detail, the selection frame behind everything or over the room
// pictures. (Below full detail the area rings the framed room its own way:
// compare those views without a frame.)
inline QImage FreshlyDrawn(MapWidget &view, MapScene &scene, const TMap &map)
{
    FreshDrawing fresh(scene, map);
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    image.fill(view.backgroundBrush().color());
    QPainter painter(&image);
    const QPointF topLeft = view.VisibleClientRect().topLeft();
    const qreal scale = view.Scale();
    const MapDrawing::FrameMark &frame = scene.Frame();
    const bool detail = scale >= MapDrawing::DetailScale;
    if (detail && frame.shown && frame.behindAll) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1);
        painter.scale(scale, scale);
        painter.drawImage(frame.corner - topLeft, frame.picture);
        painter.restore();
    }
    MapDrawing::Layer overRooms;
    if (detail && frame.shown && !frame.behindAll)
        overRooms = [&frame](QPainter &p, QPointF shift) { p.drawImage(frame.corner + shift, frame.picture); };
    fresh.drawing.Paint(painter, image.rect(), topLeft, scale, overRooms);
    return image;
}

// Empty when the map area shows, pixel for pixel, what a fresh drawing of
// the map paints; otherwise how many pixels differ and where the first is.
// With `paintFirst` false, the grab is the first paint after what came
// before (a drag, say), as the event loop would have delivered it.
inline QString ShownDiffers(MapWidget &view, MapScene &scene, const TMap &map, bool paintFirst = true)
{
    if (paintFirst)
        view.viewport()->repaint();
    const QImage shown = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = FreshlyDrawn(view, scene, map);
    if (shown.size() != expected.size())
        return QStringLiteral("the grab is %1x%2").arg(shown.width()).arg(shown.height());
    int differing = 0;
    QPoint first;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    if (differing == 0)
        return QString();
    const QPointF client = view.ClientAt(first);
    return QStringLiteral("%1 pixels differ from a fresh drawing, the first at %2,%3 (client %4,%5), scale %6")
        .arg(differing)
        .arg(first.x())
        .arg(first.y())
        .arg(client.x())
        .arg(client.y())
        .arg(view.Scale());
}

// Empty when the drawing the map area keeps paints the whole map (not only
// the part shown) as a fresh drawing does; otherwise what differs. Maps up
// to a size a test can look at pixel by pixel.
inline QString KeptDrawingDiffers(MapWidget &view, MapScene &scene, const TMap &map)
{
    MapDrawing *kept = view.Drawing();
    if (!kept)
        return QStringLiteral("the map area has no drawing of the map");
    scene.FlushChanges();
    FreshDrawing fresh(scene, map);
    if (kept->Bounds() != fresh.drawing.Bounds())
        return QStringLiteral("the map area's drawing holds the rooms in another box than a fresh one");
    const QRectF bounds = fresh.drawing.Bounds().adjusted(-60, -60, 60, 60);
    if (bounds.isEmpty() || bounds.width() * bounds.height() > 4e6)
        return QString();
    QImage a(bounds.size().toSize(), QImage::Format_RGB32), b(a.size(), QImage::Format_RGB32);
    a.fill(Qt::white);
    b.fill(Qt::white);
    QPainter pa(&a), pb(&b);
    kept->Paint(pa, a.rect(), bounds.topLeft(), 1);
    fresh.drawing.Paint(pb, b.rect(), bounds.topLeft(), 1);
    return a == b ? QString() : QStringLiteral("the map area's drawing of the whole map differs from a fresh one");
}

// Shows `client` at the middle of the map area at `scale` and compares.
inline QString ShownDiffersAround(MapWidget &view, MapScene &scene, const TMap &map, QPointF client,
                                  qreal scale = 1)
{
    view.ZoomTo(scale, QPointF(0, 0));
    view.ShowClientAt(client, QRectF(view.viewport()->rect()).center());
    return ShownDiffers(view, scene, map);
}

// Whether `at` lies in `box`, its left and top edges included, as a pixel
// of a picture does.
inline bool Inside(const QRectF &box, QPointF at)
{
    return at.x() >= box.left() && at.y() >= box.top() && at.x() < box.right() && at.y() < box.bottom();
}

// Where a room's number is laid out, in map coordinates; empty without one.
inline QRectF LabelBox(FreshDrawing &fresh, const TRoom &r)
{
    QString text = RoomLook::LabelText(r);
    if (text.isEmpty())
        return QRectF();
    text.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(text, fresh.drawing.LabelFont(int(r.Number.size())));
    return RoomLook::LayOutLabel(layout).translated(qreal(r.X), qreal(r.Y));
}

// The boxes of the icons of room `room` of the drawing's map, in the order
// they are painted.
inline QVector<QRectF> IconBoxes(FreshDrawing &fresh, int room)
{
    QVector<QRectF> boxes;
    fresh.drawing.ForEachIcon(room, [&](const MapDrawing::IconPicture &icon) {
        boxes.append(QRectF(QPointF(qreal(icon.left), qreal(icon.top)), QSizeF(icon.pixmap->size())));
    });
    return boxes;
}

// What a click at client point `at` must meet, searched through every room
// of the map in the order things are painted: the numbers, the later room's
// in front; the icons, the later room's and the later painted in front; the
// frame when over the rooms; the room pictures, the first room's in front;
// the frame when behind everything. Corridor pictures take no click.
inline MapDrawing::Hit ExpectedHit(FreshDrawing &fresh, const TMap &map, const MapDrawing::FrameMark &frame,
                                   QPointF at)
{
    auto paints = [&](const QImage &picture, QPointF corner) {
        if (!Inside(QRectF(corner, QSizeF(picture.size())), at))
            return false;
        const QPoint pixel(int(std::floor(at.x() - corner.x())), int(std::floor(at.y() - corner.y())));
        return !picture.hasAlphaChannel() || qAlpha(picture.pixel(pixel)) != 0;
    };
    for (int i = map.RoomCount(); i-- > 0;)
        if (RoomIsPresent(map, i) && Inside(LabelBox(fresh, map.Record(i)), at))
            return {i, MapDrawing::Part::Label, -1};
    for (int i = map.RoomCount(); i-- > 0;) {
        if (!RoomIsPresent(map, i))
            continue;
        const QVector<QRectF> icons = IconBoxes(fresh, i);
        for (int k = int(icons.size()); k-- > 0;)
            if (Inside(icons[k], at))
                return {i, MapDrawing::Part::Icon, k};
    }
    const bool onFrame = frame.shown && paints(frame.picture, frame.corner);
    if (onFrame && !frame.behindAll)
        return {frame.room, MapDrawing::Part::Frame, -1};
    for (int i = 0; i < map.RoomCount(); ++i) {
        if (!RoomIsPresent(map, i))
            continue;
        const TRoom r = map.Record(i);
        const QImage &picture = fresh.RoomImage(MapPictures::RoomPictureKind(r));
        const qreal half = RoomLook::RoomSize / 2;
        if (paints(picture, QPointF(qreal(r.X) - half, qreal(r.Y) - half)))
            return {i, MapDrawing::Part::Picture, -1};
    }
    if (onFrame)
        return {frame.room, MapDrawing::Part::Frame, -1};
    return {};
}

// The room under the pointer as the map area reports it, the pointer moved
// to client point `at` (the area must show it).
class PointerWatch
{
public:
    explicit PointerWatch(MapWidget &view) : mView(view)
    {
        QObject::connect(&view, &MapWidget::PointerOverRoom, &view, [this](int room) { mRoom = room; });
    }
    int RoomAt(QPointF at)
    {
        const QPointF area = mView.AreaPosOf(at);
        QMouseEvent move(QEvent::MouseMove, area, mView.viewport()->mapToGlobal(area), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(mView.viewport(), &move);
        return mRoom;
    }

private:
    MapWidget &mView;
    int mRoom = -1;
};
