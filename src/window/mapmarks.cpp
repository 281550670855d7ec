#include "mapmarks.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace {

// Above every map item: the map hangs from one root at z 0.
constexpr qreal MarksZ = 10;
// A room picture is 50 px; a ring lies just outside it, clear of the
// selection frame's corners.
constexpr qreal RingRadius = 33;
constexpr qreal RingWidth = 4;

} // namespace

RoomRingsItem::RoomRingsItem()
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlag(ItemUsesExtendedStyleOption);
    setZValue(MarksZ);
}

void RoomRingsItem::SetCentres(std::vector<QPointF> centres)
{
    prepareGeometryChange();
    mCentres = std::move(centres);
    mCurrent = -1;
    if (mCentres.empty()) {
        mBox = QRectF();
        return;
    }
    qreal left = mCentres.front().x(), right = left, top = mCentres.front().y(), bottom = top;
    for (const QPointF &c : mCentres) {
        left = qMin(left, c.x());
        right = qMax(right, c.x());
        top = qMin(top, c.y());
        bottom = qMax(bottom, c.y());
    }
    const qreal reach = RingRadius + RingWidth;
    mBox = QRectF(QPointF(left - reach, top - reach), QPointF(right + reach, bottom + reach));
}

void RoomRingsItem::SetCurrent(int index)
{
    mCurrent = index >= 0 && index < int(mCentres.size()) ? index : -1;
    update();
}

void RoomRingsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const qreal reach = RingRadius + RingWidth;
    const QRectF exposed = option->exposedRect.adjusted(-reach, -reach, reach, reach);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(255, 140, 0, 220), RingWidth));
    for (const QPointF &c : mCentres)
        if (exposed.contains(c))
            painter->drawEllipse(c, RingRadius, RingRadius);
    if (mCurrent >= 0) {
        painter->setPen(QPen(QColor(200, 0, 0), RingWidth + 2));
        painter->drawEllipse(mCentres[size_t(mCurrent)], RingRadius + 2, RingRadius + 2);
    }
}

RouteLineItem::RouteLineItem()
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setZValue(MarksZ + 1);
}

void RouteLineItem::SetPoints(const QPolygonF &points)
{
    prepareGeometryChange();
    mPoints = points;
    mBox = points.isEmpty() ? QRectF() : points.boundingRect().adjusted(-30, -30, 30, 30);
}

void RouteLineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (mPoints.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPen line(QColor(30, 90, 220, 190), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(line);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(mPoints);
    painter->setPen(QPen(QColor(30, 90, 220), 3));
    painter->setBrush(QColor(30, 90, 220));
    painter->drawEllipse(mPoints.front(), 8, 8);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(mPoints.back(), 20, 20);
}
