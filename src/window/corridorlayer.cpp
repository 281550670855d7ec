#include "corridorlayer.h"

#include "roomtile.h"

void CorridorLayer::Reset(QGraphicsItem *root)
{
    mRoot = root;
    mTiles.clear();
    mRefs = {};
}

CorridorTile *CorridorLayer::TileAt(QPointF scenePoint)
{
    const int cx = RoomTile::cellOf(scenePoint.x());
    const int cy = RoomTile::cellOf(scenePoint.y());
    CorridorTile *&tile = mTiles[RoomTile::keyOf(cx, cy)];
    if (!tile) {
        tile = new CorridorTile(mPixmaps);
        tile->setParentItem(mRoot);
        tile->setZValue(-1); // under every room tile
    }
    return tile;
}

ViewHandle CorridorLayer::Add(QPointF pos, qint32 pixmap)
{
    const ViewHandle handle = FirstHandle + ViewHandle(mRefs.size());
    const qreal half = CorridorTile::BoxSize / 2;
    CorridorTile *tile = TileAt(pos + QPointF(half, half));
    const int index = tile->add({pos, handle, pixmap, true});
    mRefs.push_back(Ref{tile, index});
    return handle;
}

bool CorridorLayer::Hide(ViewHandle handle)
{
    const Ref ref = Find(handle);
    if (!ref.tile)
        return false;
    ref.tile->hide(ref.index);
    return true;
}

bool CorridorLayer::Show(ViewHandle handle)
{
    const Ref ref = Find(handle);
    if (!ref.tile)
        return false;
    ref.tile->show(ref.index);
    return true;
}

bool CorridorLayer::Destroy(ViewHandle handle)
{
    const Ref ref = Find(handle);
    if (!ref.tile)
        return false;
    mRefs[handle - FirstHandle] = Ref();
    if (ref.tile->destroy(ref.index)) {
        ref.tile->closeUp();
        const std::vector<CorridorTile::Picture> &kept = ref.tile->pictures();
        for (size_t i = 0; i < kept.size(); ++i)
            mRefs[kept[i].handle - FirstHandle].index = int(i);
    }
    return true;
}
