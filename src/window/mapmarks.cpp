/*
 * Draws the two overlays above the map, rings around rooms and a route line, in two ways: as scene
 * items that Qt paints, and through PaintMarksSmall, which walks a shared list of live marks and
 * draws them with sizes in pixels. Constructors put each mark on that list and destructors take it
 * off, so it never keeps a pointer to a deleted item. The setters store the geometry together with
 * its bounding box, so the two change in one step.
 */
#include "mapmarks.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace {

// Every mark there is, for painting them where the scene's items are not
// painted (a map drawn plain at a small scale). There are a few at most.
std::vector<QGraphicsItem *> &LiveMarks()
{
    static std::vector<QGraphicsItem *> marks;
    return marks;
}

void Forget(QGraphicsItem *mark)
{
    auto &marks = LiveMarks();
    marks.erase(std::remove(marks.begin(), marks.end(), mark), marks.end());
}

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
    // Without this flag Qt passes the whole bounding box as exposedRect, and paint could leave out
    // no ring.
    setFlag(ItemUsesExtendedStyleOption);
    setZValue(MarksZ);
    LiveMarks().push_back(this);
}

RoomRingsItem::~RoomRingsItem()
{
    Forget(this);
}

void RoomRingsItem::SetCentres(std::vector<QPointF> centres)
{
    // Must come before mBox changes: the scene still needs the old box to repaint the place the
    // rings leave.
    prepareGeometryChange();
    mCentres = std::move(centres);
    // An index into the old centres means nothing in the new list, so SetCurrent has to be called
    // after this, not before.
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
    // The margin also gives a lone centre a box with an area: a centre at (100, 100) yields (63,
    // 63) to (137, 137).
    const qreal reach = RingRadius + RingWidth;
    mBox = QRectF(QPointF(left - reach, top - reach), QPointF(right + reach, bottom + reach));
}

void RoomRingsItem::SetCurrent(int index)
{
    // An index out of range becomes -1, so the painting code can index the centres after testing
    // only for a negative value.
    mCurrent = index >= 0 && index < int(mCentres.size()) ? index : -1;
    update();
}

void RoomRingsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const qreal reach = RingRadius + RingWidth;
    // Grown by a ring's reach, because a ring can show where its centre does not: with the exposed
    // part starting at x 0, a centre at x -30 still paints up to x 5.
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
    LiveMarks().push_back(this);
}

RouteLineItem::~RouteLineItem()
{
    Forget(this);
}

void RouteLineItem::SetPoints(const QPolygonF &points)
{
    prepareGeometryChange();
    mPoints = points;
    // The widest mark is the outer ring on the last room, radius 26 plus half its pen, 28 in all,
    // so 30 covers it. The margin also gives a single point or a straight level route a box that
    // is not empty.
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
        // Rooms this close leave nothing to draw between their gaps. It also keeps two equal
        // points, a step of length 0, from the division below.
        if (step.length() <= 2 * Gap)
            continue;
        // The step's direction at length Gap: from (0, 0) to (100, 0) it is (17, 0), and the line
        // runs from x 17 to x 83.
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

void PaintMarksSmall(QPainter &painter, const QGraphicsScene *scene, const QPointF &topLeft, qreal scale)
{
    constexpr qreal Least = 5; // px: the smallest ring that still shows
    // Scene point to painter pixels: with topLeft (100, 100) and scale 0.1, the point (300, 200)
    // lands on (20, 10).
    auto at = [&](const QPointF &p) { return (p - topLeft) * scale; };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (QGraphicsItem *mark : LiveMarks()) {
        // The list covers the marks of every scene, and those not in a scene at all, so each is
        // matched here.
        if (mark->scene() != scene || !mark->isVisible())
            continue;
        if (const auto *rings = dynamic_cast<const RoomRingsItem *>(mark)) {
            // At scale 0.1 the radius would be 3.3, so 5 is used; from about 0.15 up the ring
            // grows with the map. The painter itself is not scaled, so pen widths are plain
            // pixels.
            const qreal r = std::max(RingRadius * scale, Least);
            painter.setPen(QPen(QColor(255, 140, 0, 220), 2));
            for (const QPointF &c : rings->Centres())
                painter.drawEllipse(at(c), r, r);
            if (rings->Current() >= 0) {
                painter.setPen(QPen(QColor(200, 0, 0), 3));
                painter.drawEllipse(at(rings->Centres()[size_t(rings->Current())]), r + 2, r + 2);
            }
        } else if (const auto *route = dynamic_cast<const RouteLineItem *>(mark)) {
            const QPolygonF &points = route->Points();
            if (points.isEmpty())
                continue;
            QPolygonF line;
            line.reserve(points.size());
            for (const QPointF &p : points)
                line << at(p);
            painter.setPen(QPen(QColor(30, 90, 220, 220), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // One unbroken line, without the gaps that RouteLineItem::paint leaves around the
            // rooms.
            painter.drawPolyline(line);
            const qreal r = std::max(18 * scale, Least);
            painter.drawEllipse(line.front(), r, r);
            painter.drawEllipse(line.back(), r + 2, r + 2);
        }
    }
    painter.restore();
}
