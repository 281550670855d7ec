#pragma once

#include <QGraphicsItem>
#include <QPolygonF>

#include <vector>

// Marks painted over the map, above every room, that take no mouse input:
// a ring around each room a search found, and the line of a route. Both
// stand in scene coordinates, so a hand drag, which only shifts the part of
// the scene that is shown, carries them along with the rooms. They belong
// to the scene: clearing the scene deletes them.

// Rings around rooms, given by their centres. Painting looks only at the
// rooms in the part being painted.
class RoomRingsItem : public QGraphicsItem
{
public:
    RoomRingsItem();

    void SetCentres(std::vector<QPointF> centres);
    // The ring painted stronger: the room a step through the hits is on
    // (none: -1, an index into the centres).
    void SetCurrent(int index);
    const std::vector<QPointF> &Centres() const { return mCentres; }
    int Current() const { return mCurrent; }

    QRectF boundingRect() const override { return mBox; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    std::vector<QPointF> mCentres;
    QRectF mBox;
    int mCurrent = -1;
};

// The line of a route through the centres of its rooms, from a dot on the
// first room to a ring on the last.
class RouteLineItem : public QGraphicsItem
{
public:
    RouteLineItem();

    void SetPoints(const QPolygonF &points);
    const QPolygonF &Points() const { return mPoints; }

    QRectF boundingRect() const override { return mBox; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QPolygonF mPoints;
    QRectF mBox;
};
