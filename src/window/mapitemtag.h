#pragma once

#include <QGraphicsItem>

// What the scene knows of one of its map items, kept in the item itself.
// (QGraphicsItem::setData keeps such values in one table for the whole
// program, searched by item on every set and every deletion: with half a
// million items that search was a good part of making and removing them.)
class MapItemTag
{
public:
    // The item types of the map's own items, for qgraphicsitem_cast.
    enum ItemType {
        PixmapItemType = QGraphicsItem::UserType + 1,
        TextItemType,
        RoomTileType,
        CorridorTileType,
    };

    int kind() const { return mKind; }
    void setKind(int kind) { mKind = kind; }
    int room() const { return mRoom; }
    void setRoom(int room) { mRoom = room; }

private:
    int mKind = 0;  // MapScene::ItemKind
    int mRoom = -1; // index of the room the item belongs to, -1 for none
};
