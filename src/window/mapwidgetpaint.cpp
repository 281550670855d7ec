#include "mapwidget.h"

#include "mapmarks.h"
#include "mapscene.h"

#include "render/roomlook.h"

#include <QPainter>
#include <QTextLayout>

// --- Painting ----------------------------------------------------------------------

void MapWidget::PrepareToDraw()
{
    mPictures.ReadAhead();
    mScene->ReadPicturesAhead();
    // A font is made ready, and its digits drawn, the first time text is
    // laid out and painted in it.
    const RoomLook::LabelFonts fonts(mScene->WindowFont());
    QImage scratch(96, 24, QImage::Format_RGB32);
    QPainter painter(&scratch);
    for (const qsizetype length : {1, 3, 6}) {
        QTextLayout layout(QStringLiteral("0123456789"), fonts.For(length));
        RoomLook::LayOutLabel(layout);
        layout.draw(&painter, QPointF(0, 0));
    }
}

void MapWidget::paintEvent(QPaintEvent *event)
{
    // What the model changed since the last announcement is drawn now.
    mScene->FlushChanges();
    if (mScale >= DetailScale)
        QGraphicsView::paintEvent(event); // the map in the background, the marks over it
    else
        PaintPlain();
}

void MapWidget::drawBackground(QPainter *painter, const QRectF &rect)
{
    // A drag in hand mode moves the map: the kept picture of the area then
    // spares painting what only moved.
    const bool keep = mKeepPicture && mKeepPicture() && PaintsInParts();
    if (keep != mKept.IsKept())
        mKept.Keep(keep);
    MapDrawing *drawing = Drawing();
    if (!drawing) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    // Painted in the area's own pixels, from the client point at its corner.
    painter->save();
    painter->resetTransform();
    QRect target = viewport()->rect();
    if (PaintsInParts()) {
        // Only the part asked for, in whole pixels.
        target &= mapFromScene(rect).boundingRect().adjusted(-1, -1, 1, 1);
    }
    if (keep) {
        mKept.Follow(ClientOf(QPoint(0, 0)), mScale, viewport()->size());
        mKept.Paint(*painter, target, [this, drawing](QPainter &p, const QRect &part) {
            p.fillRect(part, backgroundBrush());
            PaintMapPart(p, *drawing, part);
        });
    } else {
        painter->fillRect(target, backgroundBrush());
        PaintMapPart(*painter, *drawing, target);
    }
    painter->restore();
}

void MapWidget::PaintMapPart(QPainter &painter, MapDrawing &drawing, const QRect &target)
{
    const QPointF topLeft = ClientOf(QPoint(0, 0)) + QPointF(target.topLeft()) / mScale;
    const MapDrawing::FrameMark &frame = mScene->Frame();
    if (frame.shown && frame.behindAll) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, mScale != 1);
        painter.scale(mScale, mScale);
        painter.drawImage(frame.corner - topLeft + QPointF(target.topLeft()) / mScale, frame.picture);
        painter.restore();
    }
    MapDrawing::Layer overRooms;
    if (frame.shown && !frame.behindAll)
        overRooms = [&frame](QPainter &p, QPointF shift) { p.drawImage(frame.corner + shift, frame.picture); };
    drawing.Paint(painter, target, topLeft, mScale, overRooms);
}

void MapWidget::PaintPlain()
{
    const QSize size = viewport()->size();
    const QPointF topLeft = mapToScene(QPoint(0, 0));
    MapDrawing *drawing = Drawing();
    const MapDrawing::FrameMark &frame = mScene->Frame();
    const QRectF frameBox = frame.shown
        ? QRectF(frame.corner - mScene->Offset(), QSizeF(frame.picture.size()))
        : QRectF();
    const PlainKey key{topLeft, mScale, mDrawingVersion, frameBox};
    if (mPlain.size() != size || !(key == mPlainKey)) {
        if (mPlain.size() != size)
            mPlain = QImage(size, QImage::Format_RGB32);
        mPlain.fill(backgroundBrush().color());
        QPainter painter(&mPlain);
        if (drawing)
            drawing->Paint(painter, mPlain.rect(), ClientOf(QPoint(0, 0)), mScale);
        // The frame rings its room, however small.
        if (!frameBox.isNull()) {
            const QPointF centre = (frameBox.center() - topLeft) * mScale;
            const qreal half = std::max(frameBox.width() * mScale, 9.0) / 2;
            painter.setPen(QPen(QColor(0xe0, 0x60, 0x10), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half));
        }
        mPlainKey = key;
    }
    QPainter widget(viewport());
    widget.drawImage(0, 0, mPlain);
    // Found rooms and a route are drawn over it, not kept in it: they change
    // without the map changing.
    PaintMarksSmall(widget, mScene, topLeft, mScale);
}
