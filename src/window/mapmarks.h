#pragma once

#include <QDockWidget>
#include <QGraphicsItem>
#include <QPolygonF>
#include <QWidget>

#include <vector>

// What find and routes add to the window: marks over the map and the
// panels beside it.
//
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
    ~RoomRingsItem() override;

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
    ~RouteLineItem() override;

    void SetPoints(const QPolygonF &points);
    const QPolygonF &Points() const { return mPoints; }

    QRectF boundingRect() const override { return mBox; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QPolygonF mPoints;
    QRectF mBox;
};

// Paints the marks of `scene` where the map is drawn plain, at `scale`
// with scene point `topLeft` at the painter's origin: rings and the route's
// line keep a size that can be seen however small the rooms are.
void PaintMarksSmall(QPainter &painter, const QGraphicsScene *scene, const QPointF &topLeft, qreal scale);

// A panel beside the map: as wide as it must be unless the player drags it
// wider, so that a larger window widens the map, not the panel.
class SideDock : public QDockWidget
{
public:
    using QDockWidget::QDockWidget;
    QSize sizeHint() const override { return QSize(minimumSizeHint().width(), QDockWidget::sizeHint().height()); }

protected:
    // Takes the body's width as the least once it is laid out: the window
    // then grows by the whole panel when the panel shows.
    void showEvent(QShowEvent *event) override
    {
        ensurePolished();
        if (widget())
            setMinimumWidth(qMax(minimumWidth(), widget()->sizeHint().width()));
        QDockWidget::showEvent(event);
    }
};

// The body of a SideDock: it asks for no more width than its minimum.
class SideDockBody : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override
    {
        return QSize(qMax(minimumWidth(), minimumSizeHint().width()), QWidget::sizeHint().height());
    }
};
