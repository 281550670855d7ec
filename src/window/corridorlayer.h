#pragma once

#include "corridortile.h"

#include <QHash>

// Every corridor picture of the map, by handle, in the corridor tiles that
// paint them. The tiles lie under every room tile. Corridor pictures have
// handles of their own, numbered from FirstHandle in the order they are
// made: their table then holds only them, and the scene's tables of items
// and empty icons only the others.
class CorridorLayer
{
public:
    static constexpr ViewHandle FirstHandle = 0x80000000u;

    explicit CorridorLayer(const std::vector<QPixmap> &pixmaps) : mPixmaps(pixmaps) {}

    // Forgets every picture, with the memory of the table; the next tiles
    // hang from `root` (the old ones went with the old root).
    void Reset(QGraphicsItem *root);

    // A new picture whose box has its top-left corner at `pos` (scene
    // coordinates), showing the pixmap of that index (-1: none); its handle.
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
        if (handle < FirstHandle)
            return {};
        const size_t n = handle - FirstHandle;
        return n < mRefs.size() ? mRefs[n] : Ref();
    }
    // False when the handle is not a corridor picture's.
    bool Hide(ViewHandle handle);
    bool Show(ViewHandle handle);
    bool Destroy(ViewHandle handle);

private:
    CorridorTile *TileAt(QPointF scenePoint);

    const std::vector<QPixmap> &mPixmaps;
    QGraphicsItem *mRoot = nullptr;
    QHash<quint64, CorridorTile *> mTiles;
    // Where each picture is, in the order they were made.
    std::vector<Ref> mRefs;
};
