#include "roomtile.h"

RoomTile::RoomTile(int cx, int cy) : mCx(cx), mCy(cy)
{
    // Not ItemHasNoContents: the scene skips the children of a tile only
    // after it has tested the tile's own box against what is exposed.
    setFlag(QGraphicsItem::ItemContainsChildrenInShape);
}

void RoomTile::include(const QRectF &box)
{
    if (box.isEmpty() || mBox.contains(box))
        return;
    prepareGeometryChange();
    mBox = mBox.isEmpty() ? box : mBox.united(box);
}

bool RoomTile::reachesBeyondNeighbours() const
{
    return mBox.left() < qreal(mCx - 1) * Size || mBox.right() >= qreal(mCx + 2) * Size
        || mBox.top() < qreal(mCy - 1) * Size || mBox.bottom() >= qreal(mCy + 2) * Size;
}

QRectF RoomTile::hitBox(const QGraphicsItem *item)
{
    QRectF box = item->mapRectToParent(item->boundingRect());
    if (box.width() == 0)
        box.adjust(-0.00001, 0, 0.00001, 0);
    if (box.height() == 0)
        box.adjust(0, -0.00001, 0, 0.00001);
    return box;
}

const std::vector<RoomTile::Hit> &RoomTile::hits(const QGraphicsItem *skip)
{
    if (mHitsStale) {
        mHits.clear();
        for (QGraphicsItem *child : childItems())
            if (child != skip)
                mHits.push_back({hitBox(child), child});
        mHitsStale = false;
    }
    return mHits;
}
