#pragma once

#include "mapitemtag.h"

#include <QGraphicsItem>
#include <QRectF>

#include <cmath>
#include <utility>
#include <vector>

// A square region of the map whose room items (pictures, labels, icons,
// and the frame once a redraw has put it with its room) hang from it. It
// paints nothing; its box grows to hold every visible child, and the rooms
// whose pictures and labels are not made yet, which lets the scene skip the
// whole tile when the box is off the screen. It keeps the list a click
// searches, the rooms whose items wait to be made, and a mark for the next
// redraw to stack its children again.
class RoomTile : public QGraphicsItem
{
public:
    enum { Type = MapItemTag::RoomTileType };
    // The side of a tile, in pixels.
    static constexpr int Size = 1024;

    // The tile column or row of a coordinate, and the key of a tile's square.
    static int cellOf(qreal v) { return int(std::floor(v / Size)); }
    static quint64 keyOf(int cx, int cy) { return (quint64(quint32(cx)) << 32) | quint32(cy); }

    RoomTile(int cx, int cy);
    int type() const override { return Type; }
    QRectF boundingRect() const override { return mBox; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

    int cx() const { return mCx; }
    int cy() const { return mCy; }

    // Stretches the box to hold `box` (in the tile's coordinates).
    void include(const QRectF &box);
    // Whether the box reaches beyond the tiles next to its own.
    bool reachesBeyondNeighbours() const;

    // Some child joined the tile or changed its place in the stacking
    // order since the last redraw.
    bool restacks() const { return mRestack; }
    void setRestacks(bool restack) { mRestack = restack; }

    // A child joined, left, moved or changed its size: the list a click
    // searches is made again when the tile is next searched.
    void hitsChanged() { mHitsStale = true; }
    // The children a click can find (all but `skip`), each with its
    // bounding rectangle in the tile, widened a hair where it has no width
    // or height so that its edges count as inside.
    struct Hit
    {
        QRectF box;
        QGraphicsItem *item;
    };
    const std::vector<Hit> &hits(const QGraphicsItem *skip);
    // The box `hits` gives an item.
    static QRectF hitBox(const QGraphicsItem *item);

    // Rooms (by index) whose picture and label are to be made when the tile
    // is first painted or searched. A room may stay listed after its items
    // were made or the room went: the scene checks each one it takes.
    void addWaiting(int room) { mWaiting.push_back(room); }
    bool hasWaiting() const { return !mWaiting.empty(); }
    std::vector<int> takeWaiting() { return std::exchange(mWaiting, {}); }

private:
    const int mCx, mCy; // its square, in tiles
    QRectF mBox;
    bool mRestack = false;
    std::vector<Hit> mHits;
    bool mHitsStale = true;
    std::vector<int> mWaiting;
};
