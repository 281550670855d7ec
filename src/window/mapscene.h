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
#include <deque>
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
// their own layer (CorridorLayer). A room's picture and label are made only
// when their tile is first painted at full detail or searched by a click,
// or when someone asks for them by handle (Item): until then a handle is a
// small record of its kind, room, place in the stacking order and whether
// it is hidden, and the room's last drawn state says what it shows. Opening
// a big map then costs little more than reading it. Finding the item at a point looks only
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
    void FrameRoom(TMap &map, int room) override { ShowSelectionMarker(map, room); }
    void MoveMapItems(int dx, int dy) override;

    void CreateRoomVisuals(TMap &map, int index);
    // Puts the frame on the room at `index` (creating it first) and clears
    // the room's Selected mark.
    void ShowSelectionMarker(TMap &map, int index);

    // The item of a handle, made first if it waits to be made; null for
    // none, an empty icon and a corridor picture (corridor pictures are
    // painted by the tiles of their layer).
    QGraphicsItem *Item(ViewHandle handle) const;
    // Makes the items of every tile that may show something in a rectangle
    // of the scene. A view calls it before it paints that rectangle.
    void MakeItemsIn(const QRectF &sceneRect) const;
    // How many room pictures and labels are made, and how many wait.
    struct ItemCounts
    {
        qsizetype made = 0;
        qsizetype waiting = 0;
    };
    ItemCounts RoomItemCounts() const;
    qsizetype MadeRoomItems() const { return mMadeRoomItems; }
    // Takes back the pictures and labels of the rooms of every tile whose
    // box lies wholly outside `keep` (scene coordinates): they wait again,
    // as if never made, and are made anew when next needed. Icons and the
    // frame stay. How many items it took back.
    qsizetype ReleaseRoomItems(const QRectF &keep);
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

    // The selection frame as it is painted: whether it is shown, its
    // picture's top-left corner (client coordinates), its picture, and
    // whether it lies behind everything (after a click) or, once the map
    // is redrawn, in front of the room pictures and behind the icons.
    struct FramePicture
    {
        bool shown = false;
        QPointF clientPos;
        QPixmap pixmap;
        bool behindAll = true;
    };
    FramePicture Frame() const;

    // Whether the rooms' items are painted with the scene. The map area
    // paints the map itself and turns them off: they are then only
    // searched by clicks (an item of opacity 0 is never painted).
    void SetItemsPainted(bool painted);

    // Announces at once the rooms changed since the last announcement
    // (otherwise announced when the event loop next runs).
    void FlushChanges();

signals:
    // Rooms changed their place, presence or looks, or were appended.
    void RoomsChanged(const QVector<int> &rooms);
    // Every room moved by (dx, dy).
    void MapMoved(int dx, int dy);
    // Another map, or the same one afresh: everything may have changed.
    void MapReplaced();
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
    // Notes a room for the next RoomsChanged.
    void NoteChanged(int room);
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
    // A handle of a kind with no item yet, in front of every item so far.
    ViewHandle NewHandle(ItemKind kind, int room, bool hidden);
    // An empty icon is a handle with no item: it shows nothing and takes
    // no mouse input, and most icon slots of a map stay empty. It keeps the
    // place in the stacking order it was given when made; an item is made
    // for it, at that place, when it first gets a picture.
    ViewHandle NewEmptyIcon(bool hidden) { return NewHandle(Icon, -1, hidden); }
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
    // The font of a label showing a number of `length` characters.
    const QFont &LabelFont(qsizetype length) const;

    // Makes the picture and label of a room that waits for them, from what
    // the last redraw set it from; nothing for any other room.
    void MakeRoomItems(int room);
    // Makes the items of every room a tile lists as waiting.
    void MakeTileItems(RoomTile *tile);
    // A room that waits: its tile's box grows to hold what its items will
    // show. False when its label's box cannot be told before its text is
    // laid out.
    bool IncludeWaiting(int room);
    // The item made for a handle; null when none is (it waits, it is an
    // empty icon, or it is not there).
    QGraphicsItem *MadeItem(ViewHandle handle) const { return mMade.value(handle); }
    void TagMade(ViewHandle handle, QGraphicsItem *item);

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

    // The handles of room pictures, labels and icons, from 1 (0 is NoView):
    // 8 bytes each, as a map has seven of them a room and few are ever made
    // into items. Corridor pictures have handles of their own (from
    // CorridorLayer::FirstHandle).
    struct Handle
    {
        // The stacking place while no item is made; an item keeps its own.
        qint32 z = 0;
        quint32 room : 27;   // of a room picture or label
        quint32 kind : 3;    // ItemKind; 0: no item, or destroyed
        quint32 hidden : 1;  // while no item is made
        quint32 made : 1;    // its item is in mMade
        Handle() : room(0), kind(0), hidden(0), made(0) {}
    };
    std::deque<Handle> mHandles{Handle()};
    static constexpr int MaxWaitingRoom = (1 << 27) - 1;
    // The handle's record while it has one (not destroyed); null otherwise.
    Handle *HandleOf(ViewHandle handle);
    const Handle *HandleOf(ViewHandle handle) const;
    QHash<ViewHandle, QGraphicsItem *> mMade;
    qsizetype mMadeRoomItems = 0;
    // Emptied, hidden icons waiting to be used again.
    std::vector<MapPixmapItem *> mSpareIcons;
    // Room pictures and labels taken back from rooms far from the view,
    // hidden, waiting to be used again.
    std::vector<MapPixmapItem *> mSparePictures;
    std::vector<MapTextItem *> mSpareLabels;

    // Stacking places: a new or restacked item in front of every other is
    // given the next front one, one sent behind every other the next back
    // one. A handle keeps its place in 32 bits, far more than the places
    // handed out by any session of editing.
    qint32 mFrontZ = 0;
    qint32 mBackZ = 0;
    // The room tiles marked by NoteStacking since the last redraw; every
    // other tile's children are in the order the last redraw left.
    std::vector<RoomTile *> mRestackTiles;
    // What the last redraw set each room's label and picture from, by room
    // index: what they show, made or not. A room whose number (compared
    // first by its storage, which this copy shares), place relative to the
    // offset and picture are unchanged is skipped, while its entry is
    // fresh; anything else that changes a label or a room picture makes
    // it stale.
    struct DrawnRoom
    {
        QString number;
        qint64 x = 0; // the room's centre in the scene
        qint64 y = 0;
        qint64 pictureKey = 0;
        RoomTile *tile = nullptr;   // its items hang (or will hang) from it
        ViewHandle picture = NoView; // its label's handle is the next one
        qint8 kind = -1;             // the room picture's kind; -1: none yet
        bool fresh = false;          // the items show exactly this
        bool labelCleared = false;   // the label shows no text until redrawn
        bool waiting = false;        // its items are not made yet
    };
    std::vector<DrawnRoom> mDrawn;
    // The room pictures the last redraw showed, by kind: every room of a
    // kind shows the same one after a redraw.
    QPixmap mShownRoomPicture[3];

    // Some room tile holds a child reaching beyond the tiles next to its
    // own: a click then searches every tile.
    bool mFarReachingTile = false;

    // Rooms changed since the last RoomsChanged.
    QVector<int> mChanged;
    bool mFlushQueued = false;
    bool mItemsPainted = true;
};
