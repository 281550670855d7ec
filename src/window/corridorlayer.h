#pragma once

#include "corridortile.h"

#include <QHash>

#include <memory>

// Every corridor picture of the map, by handle, in the corridor tiles that
// paint them. The tiles lie under every room tile. Corridor pictures have
// handles of their own, numbered from FirstHandle in the order they are
// made: their table then holds only them, and the scene's tables of items
// and empty icons only the others. The table keeps 8 bytes per picture, in
// blocks of a fixed size: it grows without copying what it holds and
// without a large empty end.
class CorridorLayer
{
public:
    static constexpr ViewHandle FirstHandle = 0x80000000u;

    explicit CorridorLayer(const std::vector<QPixmap> &pixmaps) : mPixmaps(pixmaps) {}

    // Forgets every picture, with the memory of the table; the next tiles
    // hang from `root` (the old ones went with the old root).
    void Reset(QGraphicsItem *root);

    // A new picture whose box has its top-left corner at `pos` (scene
    // coordinates, whole pixels), showing the pixmap of that index (-1:
    // none); its handle.
    ViewHandle Add(QPointF pos, qint32 pixmap);

    // The tile and index of a picture; a null tile when the handle is not
    // one of a picture that is there.
    struct Ref
    {
        CorridorTile *tile = nullptr;
        int index = -1; // in the tile's pictures
    };
    Ref Find(ViewHandle handle) const
    {
        const Place *place = PlaceOf(handle);
        return place && place->tile >= 0 ? Ref{mTileList[size_t(place->tile)], place->index} : Ref();
    }
    // False when the handle is not a corridor picture's.
    bool Hide(ViewHandle handle);
    bool Show(ViewHandle handle);
    bool Destroy(ViewHandle handle);

private:
    // Where a picture is: its tile's number in mTileList (-1: destroyed)
    // and its index in the tile's pictures.
    struct Place
    {
        qint32 tile;
        qint32 index;
    };
    static constexpr int BlockBits = 12; // 4096 places, 32 KB a block
    static constexpr size_t BlockSize = size_t(1) << BlockBits;

    const Place *PlaceOf(ViewHandle handle) const
    {
        if (handle < FirstHandle)
            return nullptr;
        const size_t n = handle - FirstHandle;
        return n < mCount ? &mBlocks[n >> BlockBits][n & (BlockSize - 1)] : nullptr;
    }
    Place *PlaceOf(ViewHandle handle)
    {
        return const_cast<Place *>(static_cast<const CorridorLayer *>(this)->PlaceOf(handle));
    }
    qint32 TileAt(QPointF scenePoint);

    const std::vector<QPixmap> &mPixmaps;
    QGraphicsItem *mRoot = nullptr;
    // The tiles in the order they were made, and their numbers by square.
    std::vector<CorridorTile *> mTileList;
    QHash<quint64, qint32> mTiles;
    // The tile of the last picture added: the corridors of one room, and
    // of the rooms a load takes one after another, mostly share a tile.
    quint64 mLastKey = 0;
    qint32 mLastTile = -1;
    // Where each picture is, in the order they were made.
    std::vector<std::unique_ptr<Place[]>> mBlocks;
    size_t mCount = 0;
};
