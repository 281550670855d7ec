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
    // Each step from the edge of one room's number to the next one's, so
    // the numbers on the way stay readable.
    constexpr qreal Gap = 17;
    const QColor blue(30, 90, 220);
    painter->setPen(QPen(QColor(30, 90, 220, 200), 6, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i < mPoints.size(); ++i) {
        const QLineF step(mPoints[i - 1], mPoints[i]);
        if (step.length() <= 2 * Gap)
            continue;
        const QPointF along = (step.p2() - step.p1()) / step.length() * Gap;
        painter->drawLine(step.p1() + along, step.p2() - along);
    }
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(blue, 3));
    painter->drawEllipse(mPoints.front(), 18, 18);
    painter->setPen(QPen(blue, 4));
    painter->drawEllipse(mPoints.back(), 18, 18);
    painter->drawEllipse(mPoints.back(), 26, 26);
}
