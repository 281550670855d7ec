/*
 * Finds each corridor picture by its handle and passes the work to the tile that holds it. Add
 * picks the tile from the centre of the picture's box, making it on first use, and records tile
 * and index in the block table; Hide, Show and Destroy look that record up again. Handles are not
 * reused before a Reset.
 */
#include "corridorlayer.h"

void CorridorLayer::Reset(QGraphicsItem *root)
{
    mRoot = root;
    mTiles.clear();
    mTileList = {};
    mBlocks = decltype(mBlocks)();
    mCount = 0;
    mLastTile = -1;
}

qint32 CorridorLayer::TileAt(QPointF scenePoint)
{
    const int cx = CorridorTile::cellOf(scenePoint.x());
    const int cy = CorridorTile::cellOf(scenePoint.y());
    // The cast through quint32 keeps a negative cy from spreading its sign bits over cx in the
    // upper half.
    const quint64 key = (quint64(quint32(cx)) << 32) | quint32(cy);
    if (mLastTile >= 0 && key == mLastKey)
        return mLastTile;
    qint32 &number = mTiles[key];
    if (number == 0) {
        auto *tile = new CorridorTile(mPixmaps, cx, cy);
        tile->setParentItem(mRoot);
        tile->setZValue(-1); // under every room tile
        mTileList.push_back(tile);
        number = qint32(mTileList.size()); // kept one above, so that 0 is none
    }
    mLastKey = key;
    mLastTile = number - 1;
    return mLastTile;
}

ViewHandle CorridorLayer::Add(QPointF pos, qint32 pixmap)
{
    const ViewHandle handle = FirstHandle + ViewHandle(mCount);
    const qreal half = CorridorTile::BoxSize / 2;
    const qint32 tile = TileAt(pos + QPointF(half, half));
    const int index = mTileList[size_t(tile)]->add(pos, handle, pixmap);
    // A new block starts at pictures 0, 4096, 8192 and so on; picture 5000 is place 904 of block
    // 1.
    if (mCount % BlockSize == 0)
        mBlocks.emplace_back(new Place[BlockSize]);
    mBlocks.back()[mCount % BlockSize] = Place{tile, index};
    ++mCount;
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
    *PlaceOf(handle) = Place{-1, -1};
    // Closing up moves the remaining pictures to lower indexes, so their places must be rewritten
    // before any handle is looked up again.
    if (ref.tile->destroy(ref.index)) {
        ref.tile->closeUp();
        const CorridorTile::PictureList &kept = ref.tile->pictures();
        for (size_t i = 0; i < kept.size(); ++i)
            PlaceOf(kept[i].handle)->index = int(i);
    }
    return true;
}
