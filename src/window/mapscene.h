#pragma once

#include "model/mapview.h"
#include "corridorlayer.h"
#include "render/mappictures.h"
#include "mappixmapitem.h"
#include "maptextitem.h"
#include "roomtile.h"

#include <QFont>
#include <QGraphicsScene>
#include <QHash>
#include <vector>

class QGraphicsItem;

// The map on screen: one scene in the main window's client coordinates
// (top-left 0,0; 661 x 503 until the window is resized) shifted by the
// distance the map has been moved.
// Rooms, labels, icons, corridor pictures and the selection frame are items
// of this scene; the model reaches them through the MapView interface by
// handle. Moving the whole map moves the part of the scene that is shown.
//
// Items hang from square room tiles (RoomTile), so painting skips
// whatever is off the screen; corridor pictures are painted by the tiles of
// their own layer (CorridorLayer). Finding the item at a point looks only
// at the children of the tiles around it, which a drag does not change. An
// icon that is destroyed is emptied, hidden and kept for the next one:
// taking a child out of a parent with many thousands of children costs
// time in proportion to their number. The pictures come from MapPictures,
// where icons stand from IconPlacement.
class MapScene : public QGraphicsScene, public MapView
{
    Q_OBJECT

public:
    enum ItemKind { RoomPicture = 1, NumberLabel, Icon, SelectionFrame };

    // The map area's size when the window opens.
    static constexpr int ClientWidth = 661;
    static constexpr int ClientHeight = 503;

    MapScene(const QString &dataDir, QObject *parent = nullptr);

    // The map is moved by looking at another part of the scene: a client
    // point is the scene point plus this offset.
    QPointF Offset() const { return mOffset; }
    QPointF ClientFromScene(const QPointF &scenePoint) const { return scenePoint + mOffset; }
    // The size of the map area that shows the scene: a larger one shows
    // more of the map to the right and below; client points do not change.
    void SetAreaSize(const QSizeF &size);

    // MapView
    void AddCorridorPicture(TMap &map, int roomA, int roomB, int direction) override;
    void SetRoomIcon(TMap &map, int room, int code) override;
    void RedrawMap(TMap &map) override;
    void ClearLabelText(ViewHandle label) override;
    void HideItem(ViewHandle item) override;
    void ShowItem(ViewHandle item) override;
    void DestroyItem(ViewHandle item) override;
    bool IsShown(ViewHandle item) const override;
    // Every map item goes at once with the root it hangs from.
    void DestroyMapItems(TMap &map) override;
    void DestroySelectionMarker() override;
    void MoveMapItems(int dx, int dy) override;

    void CreateRoomVisuals(TMap &map, int index);
    // Puts the frame on the room at `index` (creating it first) and clears
    // the room's Selected mark.
    void ShowSelectionMarker(TMap &map, int index);

    // The item of a handle; null for none, an empty icon and a corridor
    // picture (corridor pictures are painted by the tiles of their layer).
    QGraphicsItem *Item(ViewHandle handle) const;
    // A corridor picture: the item that paints it (null when the handle is
    // not one), the top-left corner of its 50 x 50 box and where its
    // picture is painted (client coordinates), the picture, whether it is
    // shown, and its place in its painter's order (a higher one is painted
    // later, in front of a lower one).
    struct CorridorPictureInfo
    {
        const QGraphicsItem *layer = nullptr;
        QPointF clientPos;
        QRectF clientBox;
        QPixmap pixmap;
        bool shown = false;
        int paintOrder = -1;
    };
    CorridorPictureInfo CorridorPicture(ViewHandle handle) const;
    QGraphicsItem *SelectionMarker() const { return mSelection; }
    // Client (scene) position of an item's top-left corner.
    QPointF ClientPos(const QGraphicsItem *item) const;
    // The ItemKind of a map item (0 for any other item), and the room it
    // belongs to (-1: none, and for any other item).
    static int KindOf(const QGraphicsItem *item);
    static int RoomOf(const QGraphicsItem *item);
    // The topmost visible item at a client point that reports clicks (room
    // pictures, labels, icons with a picture, the frame), or null.
    QGraphicsItem *ClickableItemAt(const QPointF &pos) const;
    // The topmost visible map item at a client point that belongs to a room.
    QGraphicsItem *RoomItemAt(const QPointF &pos) const;

    // The window's font (labels of 0..2 or more than 200 characters).
    void SetWindowFont(const QFont &font);
    const QFont &WindowFont() const { return mWindowFont; }

    const QString &DataDir() const { return mPictures.DataDir(); }

signals:
    // A redraw is done.
    void MapRedrawn();
    // The items of a map of `rooms` rooms are gone with it.
    void MapItemsDestroyed(int rooms);
    // A picture file could not be read (each failing file once per burst).
    void PictureError(const QString &error);

private:
    // How far up and left of a room's centre the frame's corner lies: two
    // pixels beyond the room picture's, so that the frame rings it.
    static constexpr int FrameReach = MapPictures::RoomSize / 2 + 2;

    void NewRoot();
    // The room tile of a client point, made when it is first asked for.
    RoomTile *TileAt(QPointF clientPoint);
    // The room tile an item hangs from; null for the root, the frame's
    // holder and no parent.
    static RoomTile *TileOf(const QGraphicsItem *item);
    // Hangs an item from the tile of the client point `anchor` and puts it
    // there. A new or reused item starts at its room, so a picture given to
    // it before its final place never stretches a tile's box to where the
    // item stood before (or to the origin): a tile whose box reaches into
    // the screen has all its children tested at every paint.
    void Adopt(QGraphicsItem *item, QPointF anchor);
    // Tags a new item with its kind and room, hangs it from its tile at
    // `anchor`, in front of every item so far, and gives it a handle.
    template <class TaggedItem>
    ViewHandle Register(TaggedItem *item, ItemKind kind, int room, QPointF anchor);

    // An empty icon is a handle with no item: it shows nothing and takes
    // no mouse input, and most icon slots of a map stay empty. It keeps the
    // place in the stacking order it was given when made; an item is made
    // for it, at that place, when it first gets a picture.
    ViewHandle NewEmptyIcon(bool hidden);
    MapPixmapItem *IconItem(ViewHandle handle, int room, QPointF anchor);
    // An emptied, hidden icon to use again, shown; null when there is none.
    MapPixmapItem *SpareIcon();

    // Marks the children of an item's room tile as changed for the next
    // click.
    static void HitsChanged(const QGraphicsItem *item);
    // After an item's place, size or picture changed: marks its tile's
    // children as changed and stretches the tile's box to hold it.
    void Touch(QGraphicsItem *item);
    void SetPosClient(QGraphicsItem *item, qreal x, qreal y);

    void ToFront(QGraphicsItem *item);
    void ToBack(QGraphicsItem *item);
    // Marks the room tile of an item that joined it or moved in the
    // stacking order, for the next redraw to stack again.
    void NoteStacking(QGraphicsItem *item);
    // Whether the tile of a room's picture or label is so marked.
    static bool Restacks(const QGraphicsItem *item)
    {
        return static_cast<const RoomTile *>(item->parentItem())->restacks();
    }
    // Sets a room's label and picture from the room; `restack`: some tile
    // is marked by NoteStacking.
    void DrawRoom(const TRoom &r, int kind, bool restack, MapTextItem *label, MapPixmapItem *picture);

    MapPictures mPictures;
    CorridorLayer mCorridors;
    // The label fonts: the window's font, and it at 8 and 7 points for
    // numbers of 3 to 5 and of 6 to 200 characters. Labels share them.
    QFont mWindowFont;
    QFont mFont8;
    QFont mFont7;
    QBrush mLabelBrush;
    QGraphicsItem *mRoot = nullptr;
    QPointF mOffset;
    QSizeF mAreaSize{ClientWidth, ClientHeight};
    // Map items hang from square tiles below the root, so painting skips
    // every tile off the screen; corridor tiles lie under all room tiles,
    // and the frame, while it is sent behind everything after a click,
    // hangs from a holder under both.
    QHash<quint64, RoomTile *> mRoomTiles;
    QGraphicsItem *mFrameHolder = nullptr;
    MapPixmapItem *mSelection = nullptr;

    // The handles: items by handle (0 is NoView), empty icons by handle up
    // to the last one made, and corridor pictures apart (from
    // CorridorLayer::FirstHandle).
    std::vector<QGraphicsItem *> mItems{nullptr};
    struct EmptyIcon
    {
        qreal z = 0; // 0: not an empty icon (front z-values start at 1)
        bool hidden = false;
    };
    std::vector<EmptyIcon> mEmptyIcons;
    const EmptyIcon *EmptyIconOf(ViewHandle handle) const; // null: not an empty icon
    EmptyIcon *EmptyIconOf(ViewHandle handle);
    // Emptied, hidden icons waiting to be used again.
    std::vector<MapPixmapItem *> mSpareIcons;

    qreal mFrontZ = 0;
    qreal mBackZ = 0;
    // The room tiles marked by NoteStacking since the last redraw; every
    // other tile's children are in the order the last redraw left.
    std::vector<RoomTile *> mRestackTiles;
    // What the last redraw set each room's label and picture from, by room
    // index. A room whose number (compared first by its storage, which
    // this copy shares), place relative to the offset and picture are
    // unchanged is skipped; anything else that changes a label or a room
    // picture clears its entry.
    struct DrawnRoom
    {
        QString number;
        qint64 x = 0;
        qint64 y = 0;
        qint64 pictureKey = 0;
        qint8 kind = -1; // the room picture's kind; -1: to be set in full
    };
    std::vector<DrawnRoom> mDrawn;

    // Some room tile holds a child reaching beyond the tiles next to its
    // own: a click then searches every tile.
    bool mFarReachingTile = false;
};
