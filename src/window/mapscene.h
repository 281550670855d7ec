#pragma once

#include "model/appstate.h"
#include "model/mapview.h"
#include "picturecache.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHash>
#include <vector>

class QGraphicsItem;

// What the scene knows of one of its map items, kept in the item itself.
// (QGraphicsItem::setData keeps such values in one table for the whole
// program, searched by item on every set and every deletion: with half a
// million items that search was a good part of making and removing them.)
struct MapItemTag
{
    int kind = 0;  // MapScene::ItemKind
    int room = -1; // index of the room the item belongs to, -1 for none
};
class MapPixmapItem : public QGraphicsPixmapItem, public MapItemTag
{
};
// A room's number, centred on the item's place. Its text is laid out only
// when it is painted or a point is tested against it: a window shows a
// few dozen labels of a map at a time, and laying text out was half the
// work of making a label. Until then its box is a generous guess that
// holds the text, which is all that a tile's box and the first sifting of
// a click need. Text of other characters than the usual letters, digits
// and signs is laid out at once, and boxed exactly.
class MapTextItem : public QGraphicsItem, public MapItemTag
{
public:
    const QString &text() const { return mText; }
    void setText(const QString &text);
    const QFont &font() const { return mFont; }
    void setFont(const QFont &font);
    const QBrush &brush() const { return mBrush; }
    void setBrush(const QBrush &brush);

    // Where the text lies in the item's coordinates: its size as laid out,
    // its corner half of that (in whole pixels) above and left of the
    // item's place. Empty for an empty text.
    QRectF TextRect() const;

    QRectF boundingRect() const override { return mGuess; }
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void Changed();
    void Remember(const QSizeF &size) const;

    QString mText;
    QFont mFont;
    QBrush mBrush;
    QRectF mGuess;
    mutable QSizeF mSize; // as laid out, once mLaidOut
    mutable bool mLaidOut = false;
};

// The map on screen: one scene in the main window's client coordinates
// (661 x 503, top-left 0,0) shifted by the distance the map has been moved.
// Rooms, labels, icons, corridor pictures and the selection frame are items
// of this scene; the model reaches them through the MapView interface by
// handle. Moving the whole map moves the part of the scene that is shown.
//
// Items hang from square tiles, so painting skips whatever is off the
// screen; the corridor pictures of a tile are painted by the tile itself.
// Finding the item at a point looks only at the children of the tiles
// around it, which a drag does not change. An icon that is destroyed is
// emptied, hidden and kept for the next one: taking a child out of a
// parent with many thousands of children costs time in proportion to
// their number.
class MapScene : public QGraphicsScene, public MapView
{
    Q_OBJECT

public:
    enum ItemKind { RoomPicture = 1, NumberLabel, Icon, SelectionFrame };

    static constexpr int ClientWidth = 661;
    static constexpr int ClientHeight = 503;

    MapScene(const AppState &state, const QString &dataDir, QObject *parent = nullptr);

    // The map is moved by looking at another part of the scene: a client
    // point is the scene point plus this offset.
    QPointF Offset() const { return mOffset; }
    QPointF ClientFromScene(const QPointF &scenePoint) const { return scenePoint + mOffset; }

    // MapView
    void AddCorridorPicture(TMap &map, int roomA, int roomB, int direction) override;
    void SetRoomIcon(TMap &map, int room, int code) override;
    void RedrawMap(TMap &map) override;
    void ClearLabelText(ViewHandle label) override;
    void HideItem(ViewHandle item) override;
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

    const QString &DataDir() const { return mDataDir; }

signals:
    // After a redraw: whether the analyse command may run.
    void AnalyseEnabledChanged(bool enabled);
    // A picture file could not be read (each failing file once per burst).
    void PictureError(const QString &error);

private:
    class CorridorTile;
    struct CorridorRef
    {
        CorridorTile *tile = nullptr; // null: not a corridor picture
        int index = -1;               // in the tile's pictures
    };

    void NewRoot();
    // Adds a room's item below the tile of the client point `anchor`, its
    // centre. (Corridor pictures go to the tile of their midpoint in the
    // corridor layer, under every room tile.)
    template <class TaggedItem>
    ViewHandle Register(TaggedItem *item, ItemKind kind, int room, QPointF anchor);
    // Hangs an item from its tile at `anchor` and marks its kind and room.
    template <class TaggedItem>
    void Place(TaggedItem *item, ItemKind kind, int room, QPointF anchor);
    QGraphicsItem *TileAt(QPointF clientPoint);
    CorridorTile *CorridorTileAt(QPointF clientPoint);
    CorridorRef *CorridorRefOf(ViewHandle handle);
    const CorridorRef *CorridorRefOf(ViewHandle handle) const;
    void DestroyCorridorPicture(CorridorRef &ref);
    // An empty icon is a handle with no item: it shows nothing and takes
    // no mouse input, and most icon slots of a map stay empty. It keeps the
    // place in the stacking order it was given when made; an item is made
    // for it, at that place, when it first gets a picture.
    ViewHandle NewEmptyIcon(bool hidden);
    QGraphicsPixmapItem *IconItem(ViewHandle handle, int room, QPointF anchor);
    QPixmap Picture(const QString &file, bool transparent);
    // The picture of corridors of a direction pair (0..3) cut to their box,
    // as its place in mCorridorPixmaps; -1 when its file cannot be read.
    qint32 CorridorCut(int pair);
    // Emits PictureError, once for each failing file in a row.
    void ReportPictureError(const QString &error);
    // Marks the children of a room tile as changed for the next click.
    void HitsChanged(QGraphicsItem *parent);
    // After an item's place, size or picture changed: marks its tile's
    // children as changed and stretches the tile's box to hold it.
    void Touch(QGraphicsItem *item);
    MapPixmapItem *SpareIcon();
    void SetPosClient(QGraphicsItem *item, qreal x, qreal y);
    void ToFront(QGraphicsItem *item);
    void ToBack(QGraphicsItem *item);
    // Marks the room tile of an item that joined it or moved in the
    // stacking order, for the next redraw to stack again.
    void NoteStacking(QGraphicsItem *item);
    // Whether the tile of a room's picture or label is so marked.
    static bool Restacks(const QGraphicsItem *item);
    // The room picture for a file, read once per redraw; a grey square
    // when the file cannot be read.
    const QPixmap &RoomPictureOfKind(int kind);

    const AppState &mState;
    QString mDataDir;
    PictureCache mPictures;
    // The label fonts: the window's font, and it at 8 and 7 points for
    // numbers of 3 to 5 and of 6 to 200 characters. Labels share them.
    QFont mWindowFont;
    QFont mFont8;
    QFont mFont7;
    QBrush mLabelBrush;
    QGraphicsItem *mRoot = nullptr;
    QPointF mOffset;
    // Map items hang from square tiles below the root, so painting skips
    // every tile off the screen; corridor tiles, each painting the corridor
    // pictures of its square, lie under all room tiles, and the frame,
    // while it is sent behind everything after a click, hangs from a holder
    // under both.
    QHash<quint64, QGraphicsItem *> mRoomTiles;
    QHash<quint64, CorridorTile *> mCorridorTiles;
    // Where each corridor picture is, in the order they were made.
    std::vector<CorridorRef> mCorridorRefs;
    QGraphicsItem *mFrameHolder = nullptr;
    MapPixmapItem *mSelection = nullptr;
    std::vector<QGraphicsItem *> mItems{nullptr}; // by handle; 0 is NoView (corridor pictures apart)
    struct EmptyIcon
    {
        qreal z = 0; // 0: not an empty icon (front z-values start at 1)
        bool hidden = false;
    };
    std::vector<EmptyIcon> mEmptyIcons; // by handle, up to the last one made
    const EmptyIcon *EmptyIconOf(ViewHandle handle) const; // null: not an empty icon
    EmptyIcon *EmptyIconOf(ViewHandle handle);
    qreal mFrontZ = 0;
    qreal mBackZ = 0;
    // The room tiles marked by NoteStacking since the last redraw; every
    // other tile's children are in the order the last redraw left.
    std::vector<QGraphicsItem *> mRestackTiles;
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
    // Room pictures of the redraw under way (loaded, unexplored, known).
    QPixmap mRoomPictures[3];
    bool mRoomPictureRead[3] = {false, false, false};
    // Every corridor picture cut to its 50 x 50 box so far (one per
    // direction pair and version of its file); the one of each direction
    // pair that new corridor pictures get (-1: none), with the cache key of
    // the picture it was cut from.
    std::vector<QPixmap> mCorridorPixmaps;
    qint32 mCorridorCut[4] = {-1, -1, -1, -1};
    qint64 mCorridorSource[4] = {0, 0, 0, 0};
    qint64 mCorridorCheckedAt[4] = {0, 0, 0, 0}; // by mPictureClock
    QElapsedTimer mPictureClock;
    QString mLastError;

    // Some room tile holds a child reaching beyond the tiles next to its
    // own: a click then searches every tile.
    bool mFarReachingTile = false;
    // Emptied, hidden icons waiting to be used again.
    std::vector<MapPixmapItem *> mSpareIcons;
};
