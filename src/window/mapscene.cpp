#include "mapscene.h"

#include "holderitem.h"
#include "render/programfont.h"
#include "model/tmap.h"

#include <utility>

namespace {

// The tag of one of the scene's own map items; null for any other item.
const MapItemTag *TagOf(const QGraphicsItem *item)
{
    if (const auto *pixmap = qgraphicsitem_cast<const MapPixmapItem *>(item))
        return pixmap;
    if (const auto *text = qgraphicsitem_cast<const MapTextItem *>(item))
        return text;
    return nullptr;
}

} // namespace

MapScene::MapScene(const QString &dataDir, QObject *parent)
    : QGraphicsScene(0, 0, ClientWidth, ClientHeight, parent),
      mPictures(dataDir, [this](const QString &error) { emit PictureError(error); }),
      mCorridors(mPictures.CorridorPixmaps())
{
    // Tiles let painting skip what is off the screen and each tile lists
    // the items a click in it may hit, so the scene keeps no index of its
    // own to update at every change.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    NewRoot();
    SetWindowFont(ProgramFont(11));
}

void MapScene::SetWindowFont(const QFont &font)
{
    mWindowFont = font;
    mFont8 = font;
    mFont8.setPointSize(8);
    mFont7 = font;
    mFont7.setPointSize(7);
    // Every label takes its font again at the next redraw.
    for (DrawnRoom &drawn : mDrawn)
        drawn.fresh = false;
}

// --- Tiles, handles and the stacking order --------------------------------

void MapScene::NewRoot()
{
    mRoot = new HolderItem;
    mRoot->setOpacity(mItemsPainted ? 1 : 0);
    addItem(mRoot);
    mRoomTiles.clear();
    mCorridors.Reset(mRoot);
    mFrameHolder = new HolderItem;
    mFrameHolder->setParentItem(mRoot);
    mFrameHolder->setZValue(-2);
}

RoomTile *MapScene::TileAt(QPointF clientPoint)
{
    const QPointF local = clientPoint - mOffset;
    const int cx = RoomTile::cellOf(local.x());
    const int cy = RoomTile::cellOf(local.y());
    RoomTile *&tile = mRoomTiles[RoomTile::keyOf(cx, cy)];
    if (!tile) {
        tile = new RoomTile(cx, cy);
        tile->setParentItem(mRoot);
    }
    return tile;
}

RoomTile *MapScene::TileOf(const QGraphicsItem *item)
{
    return qgraphicsitem_cast<RoomTile *>(item->parentItem());
}

void MapScene::Adopt(QGraphicsItem *item, QPointF anchor)
{
    HitsChanged(item); // a reused item leaves its old tile
    item->setParentItem(TileAt(anchor));
    HitsChanged(item);
    NoteStacking(item);
    item->setPos(anchor - mOffset);
}

ViewHandle MapScene::NewHandle(ItemKind kind, int room, bool hidden)
{
    Handle h;
    h.z = ++mFrontZ;
    h.room = quint32(room < 0 ? 0 : room);
    h.kind = quint32(kind);
    h.hidden = hidden;
    mHandles.push_back(h);
    return ViewHandle(mHandles.size() - 1);
}

MapScene::Handle *MapScene::HandleOf(ViewHandle handle)
{
    return const_cast<Handle *>(std::as_const(*this).HandleOf(handle));
}

const MapScene::Handle *MapScene::HandleOf(ViewHandle handle) const
{
    return handle < mHandles.size() && mHandles[handle].kind != 0 ? &mHandles[handle] : nullptr;
}

void MapScene::TagMade(ViewHandle handle, QGraphicsItem *item)
{
    mHandles[handle].made = true;
    mMade.insert(handle, item);
}

QGraphicsItem *MapScene::Item(ViewHandle handle) const
{
    const Handle *h = HandleOf(handle);
    if (!h)
        return nullptr;
    if (!h->made && (h->kind == RoomPicture || h->kind == NumberLabel)) {
        // Made on demand, as a paint or a click would make it: that changes
        // nothing anyone can see.
        const_cast<MapScene *>(this)->MakeRoomItems(int(h->room));
    }
    return MadeItem(handle);
}

int MapScene::KindOf(const QGraphicsItem *item)
{
    const MapItemTag *tag = TagOf(item);
    return tag ? tag->kind() : 0;
}

int MapScene::RoomOf(const QGraphicsItem *item)
{
    const MapItemTag *tag = TagOf(item);
    return tag ? tag->room() : -1;
}

QPointF MapScene::ClientPos(const QGraphicsItem *item) const
{
    return item->pos() + mOffset;
}

void MapScene::SetPosClient(QGraphicsItem *item, qreal x, qreal y)
{
    item->setPos(QPointF(x, y) - mOffset);
    Touch(item);
}

void MapScene::HitsChanged(const QGraphicsItem *item)
{
    if (RoomTile *tile = TileOf(item))
        tile->hitsChanged();
}

void MapScene::Touch(QGraphicsItem *item)
{
    RoomTile *tile = TileOf(item);
    if (!tile)
        return;
    // A click looks at the frame apart from the tiles' lists.
    if (item != mSelection)
        tile->hitsChanged();
    if (!item->isVisible())
        return;
    tile->include(item->mapRectToParent(item->boundingRect()));
    // A click looks for a room tile's children among the tiles around the
    // point, unless some tile holds a child reaching further than that.
    if (tile->reachesBeyondNeighbours())
        mFarReachingTile = true;
}

void MapScene::ToFront(QGraphicsItem *item)
{
    item->setZValue(++mFrontZ);
    NoteStacking(item);
}

void MapScene::ToBack(QGraphicsItem *item)
{
    item->setZValue(--mBackZ);
    NoteStacking(item);
}

void MapScene::NoteStacking(QGraphicsItem *item)
{
    RoomTile *tile = TileOf(item);
    if (!tile || tile->restacks())
        return;
    tile->setRestacks(true);
    mRestackTiles.push_back(tile);
}

// --- Corridor pictures --------------------------------------------------------

void MapScene::AddCorridorPicture(TMap &map, int roomA, int roomB, int direction)
{
    // The rooms' records are not read: a room's Id is its index, and the
    // grid knows where each stands. The neighbours of a large map's rooms
    // lie anywhere in the array of records.
    const RoomGrid::Position a = map.PositionOf(roomA);
    const RoomGrid::Position b = map.PositionOf(roomB);
    // Truncating halves, as in integer division toward zero; summed in 64
    // bits, as a file may place rooms anywhere in 32.
    const qint64 mx = (qint64(a.x) + b.x) / 2;
    const qint64 my = (qint64(a.y) + b.y) / 2;
    const qint32 pixmap = direction >= 1 && direction <= 8 ? mPictures.CorridorCut((direction - 1) % 4) : -1;
    const qreal half = CorridorTile::BoxSize / 2;
    const ViewHandle handle = mCorridors.Add(QPointF(mx - half, my - half) - mOffset, pixmap);
    map.Perexod.append(handle, qint32(roomA), qint32(roomB));
    NoteChanged(roomA);
}

MapScene::CorridorPictureInfo MapScene::CorridorPicture(ViewHandle handle) const
{
    CorridorPictureInfo info;
    const CorridorLayer::Ref ref = mCorridors.Find(handle);
    if (!ref.tile)
        return info;
    const CorridorTile::Picture &p = ref.tile->picture(ref.index);
    info.layer = ref.tile;
    info.clientPos = ref.tile->pos(p) + mOffset;
    info.clientBox = ref.tile->box(p).translated(mOffset);
    if (p.pixmap >= 0)
        info.pixmap = ref.tile->pixmapOf(p);
    info.shown = p.shown;
    info.paintOrder = int(ref.tile->pictures().size()) - 1 - ref.index; // painted from the last
    return info;
}

// --- Rooms and the redraw -----------------------------------------------------

void MapScene::CreateRoomVisuals(TMap &map, int index)
{
    TRoom &r = map.Rooms[index];
    NoteChanged(index);
    // The picture and then the label, each in front of every item so far;
    // made when their tile is first painted or searched.
    RoomTile *tile = TileAt(QPointF(r.X, r.Y));
    r.RoomImage = NewHandle(RoomPicture, index, false);
    r.NumberLabel = NewHandle(NumberLabel, index, false);
    if (mDrawn.size() <= size_t(index))
        mDrawn.resize(size_t(index) + 1);
    DrawnRoom &drawn = mDrawn[size_t(index)];
    drawn = DrawnRoom();
    drawn.tile = tile;
    drawn.picture = r.RoomImage;
    drawn.waiting = true;
    tile->addWaiting(index);
    if (!tile->restacks()) {
        tile->setRestacks(true);
        mRestackTiles.push_back(tile);
    }
    // A handle names its room in 27 bits; the items of a room beyond them
    // are made at once, and the redraw sets them as any made item.
    if (index > MaxWaitingRoom)
        MakeRoomItems(index);
}

void MapScene::RedrawMap(TMap &map)
{
    // Labels go to the front and room pictures to the back in index order.
    // An item is stacked only among the other children of its tile, so
    // only the tiles where an item joined or moved in the stacking order
    // since the last redraw are stacked again: in every other tile the
    // order is already the one this gives. New rooms' items join their
    // tiles first, and the frame the tile of the room it frames, where it
    // belongs in front of the room pictures and behind the labels. Items
    // not made yet are stacked by their handles' places.
    if (mDrawn.size() < size_t(map.RoomCount()))
        mDrawn.resize(size_t(map.RoomCount()));
    for (int i = 0; i < map.RoomCount(); ++i)
        if (map.Rooms[i].RoomImage == NoView)
            CreateRoomVisuals(map, i);
    if (mSelection && mSelection->parentItem() == mFrameHolder) {
        const int framed = mSelection->room();
        if (framed >= 0 && framed < map.RoomCount()) {
            mSelection->setParentItem(TileAt(QPointF(map.Rooms[framed].X, map.Rooms[framed].Y)));
            NoteStacking(mSelection);
            Touch(mSelection);
        }
    }
    // Corridor pictures need no restacking: each is painted behind those
    // made before it, in the order of the map's list of them.
    const bool restack = !mRestackTiles.empty();
    for (int i = 0; i < map.RoomCount(); ++i) {
        const TRoom &r = map.Rooms[i];
        // A room drawn from the same number, place and picture as last time
        // needs nothing set, and its items are not even looked at.
        DrawnRoom &drawn = mDrawn[size_t(i)];
        const qint64 x = qint64(r.X) - qint64(mOffset.x());
        const qint64 y = qint64(r.Y) - qint64(mOffset.y());
        const qint8 kind = qint8(MapPictures::RoomPictureKind(r));
        const QPixmap &shown = mPictures.RoomPicture(kind);
        const qint64 pictureKey = shown.cacheKey();
        if (mShownRoomPicture[kind].cacheKey() != pictureKey)
            mShownRoomPicture[kind] = shown;
        const bool restacks = restack && drawn.tile && drawn.tile->restacks();
        if (drawn.fresh && drawn.kind == kind && drawn.x == x && drawn.y == y && drawn.pictureKey == pictureKey
            && (drawn.number.isSharedWith(r.Number) || drawn.number == r.Number) && !restacks)
            continue;
        // What the map area paints of the room changed (a restack, or a
        // picture file read again, changes nothing painted).
        if (!drawn.fresh || drawn.kind != kind || drawn.x != x || drawn.y != y
            || !(drawn.number.isSharedWith(r.Number) || drawn.number == r.Number))
            NoteChanged(i);
        drawn.number = r.Number;
        drawn.x = x;
        drawn.y = y;
        drawn.pictureKey = pictureKey;
        drawn.kind = kind;
        drawn.fresh = true;
        drawn.labelCleared = false;
        if (drawn.waiting) {
            if (restacks) {
                if (Handle *label = HandleOf(drawn.picture + 1); label && !label->made)
                    label->z = ++mFrontZ;
                if (Handle *picture = HandleOf(drawn.picture); picture && !picture->made)
                    picture->z = --mBackZ;
            }
            if (IncludeWaiting(i))
                continue;
            MakeRoomItems(i); // shows the state just set
            continue;
        }
        DrawRoom(r, kind, restack, static_cast<MapTextItem *>(MadeItem(r.NumberLabel)),
                 static_cast<MapPixmapItem *>(MadeItem(r.RoomImage)));
    }
    for (RoomTile *tile : mRestackTiles)
        tile->setRestacks(false);
    mRestackTiles.clear();
    mPictures.ForgetRoomPictures();
    FlushChanges();
    emit MapRedrawn();
    mPictures.EndBurst();
    update();
}

const QFont &MapScene::LabelFont(qsizetype length) const
{
    return length >= 3 && length <= 5 ? mFont8 : length >= 6 && length <= 200 ? mFont7 : mWindowFont;
}

void MapScene::DrawRoom(const TRoom &r, int kind, bool restack, MapTextItem *label, MapPixmapItem *picture)
{
    if (label) {
        if (restack && Restacks(label))
            ToFront(label);
        const QFont &font = LabelFont(r.Number.size());
        // Only what changed is set: each change makes the view redo the
        // item's geometry.
        bool changed = false;
        if (label->font() != font) {
            label->setFont(font);
            changed = true;
        }
        const QString text = r.Number.left(10);
        if (label->text() != text) {
            label->setText(text);
            changed = true;
        }
        // The label centres its text on its place itself.
        const QPointF place = QPointF(r.X, r.Y) - mOffset;
        if (changed || label->pos() != place)
            SetPosClient(label, r.X, r.Y);
    }
    if (picture) {
        const qreal half = MapPictures::RoomSize / 2;
        const QPointF corner(qreal(r.X) - half, qreal(r.Y) - half);
        if (picture->pos() != corner - mOffset)
            SetPosClient(picture, corner.x(), corner.y());
        if (restack && Restacks(picture))
            ToBack(picture);
        const QPixmap &pixmap = mPictures.RoomPicture(kind);
        if (picture->pixmap().cacheKey() != pixmap.cacheKey()) {
            picture->setPixmap(pixmap);
            Touch(picture);
        }
    }
}

void MapScene::ClearLabelText(ViewHandle label)
{
    const Handle *h = HandleOf(label);
    if (!h || h->kind != NumberLabel)
        return;
    auto *item = static_cast<MapTextItem *>(MadeItem(label));
    if (item) {
        item->setText(QString());
        Touch(item);
    }
    // The next redraw sets the label again from the room's number.
    const int room = item ? item->room() : int(h->room);
    if (room >= 0)
        NoteChanged(room);
    if (room >= 0 && size_t(room) < mDrawn.size() && mDrawn[size_t(room)].picture + 1 == label) {
        mDrawn[size_t(room)].fresh = false;
        mDrawn[size_t(room)].labelCleared = true;
    }
}

// --- Hiding and destroying ------------------------------------------------------

void MapScene::HideItem(ViewHandle handle)
{
    if (const Handle *h = HandleOf(handle); h && h->kind == RoomPicture)
        NoteChanged(int(h->room));
    if (QGraphicsItem *item = MadeItem(handle))
        item->hide();
    else if (Handle *h = HandleOf(handle))
        h->hidden = true;
    else
        mCorridors.Hide(handle);
}

void MapScene::ShowItem(ViewHandle handle)
{
    if (const Handle *h = HandleOf(handle); h && h->kind == RoomPicture)
        NoteChanged(int(h->room));
    if (QGraphicsItem *item = MadeItem(handle)) {
        item->show();
        Touch(item);
    } else if (Handle *h = HandleOf(handle)) {
        h->hidden = false;
    } else {
        mCorridors.Show(handle);
    }
}

void MapScene::DestroyItem(ViewHandle handle)
{
    Handle *h = HandleOf(handle);
    if (!h) {
        mCorridors.Destroy(handle);
        return;
    }
    QGraphicsItem *item = h->made ? mMade.take(handle) : nullptr;
    *h = Handle();
    if (!item)
        return;
    if (KindOf(item) == Icon) {
        // Emptied and hidden it shows nothing and takes no mouse input,
        // as if it were gone; the next new icon reuses it.
        auto *picture = static_cast<MapPixmapItem *>(item);
        picture->hide();
        picture->setPixmap(QPixmap());
        picture->setOffset(0, 0);
        picture->setRoom(-1);
        Touch(picture);
        mSpareIcons.push_back(picture);
        return;
    }
    --mMadeRoomItems;
    HitsChanged(item);
    delete item;
}

void MapScene::DestroyMapItems(TMap &map)
{
    // One map at a time: every item of the scene is an item of this map.
    // The scene empties its own list of items first and then deletes them,
    // each from the front of its parent's list: deleting the root alone
    // would take every item out of the scene's list one by one, moving the
    // rest of the list each time, which grows with the square of the map.
    // The tables are emptied with their memory: a big map's tables would
    // otherwise stay as large as they were for the rest of the run.
    mFarReachingTile = false;
    mSpareIcons = {};
    mSparePictures = {};
    mSpareLabels = {};
    mRestackTiles = {};
    mDrawn = {};
    mMade = {};
    mMadeRoomItems = 0;
    mSelection = nullptr;
    clear();
    // The map goes with its items, so no handle of it is left: the next
    // map's handles start again from the first.
    mHandles = {Handle()};
    NewRoot(); // empties the corridor pictures' table too
    mChanged.clear();
    emit MapReplaced();
    emit MapItemsDestroyed(map.RoomCount());
}

bool MapScene::IsShown(ViewHandle handle) const
{
    if (const QGraphicsItem *item = MadeItem(handle))
        return item->isVisible();
    if (const Handle *h = HandleOf(handle))
        return !h->hidden;
    if (const CorridorLayer::Ref ref = mCorridors.Find(handle); ref.tile)
        return ref.tile->picture(ref.index).shown;
    return true;
}

// --- Moving and the frame -------------------------------------------------------

void MapScene::MoveMapItems(int dx, int dy)
{
    // The items stay where they are in the scene; the window looks at
    // another part of it. Nothing per item is touched, so a drag costs the
    // same on any map.
    FlushChanges();
    mOffset += QPointF(dx, dy);
    emit MapMoved(dx, dy);
    setSceneRect(QRectF(-mOffset, mAreaSize));
}

void MapScene::SetAreaSize(const QSizeF &size)
{
    mAreaSize = size;
    setSceneRect(QRectF(-mOffset, mAreaSize));
}

void MapScene::DestroySelectionMarker()
{
    delete mSelection;
    mSelection = nullptr;
    update(); // the map area paints the frame itself
}

void MapScene::ShowSelectionMarker(TMap &map, int index)
{
    if (!mSelection) {
        mSelection = new MapPixmapItem;
        mSelection->setShapeMode(QGraphicsPixmapItem::MaskShape);
        mSelection->setParentItem(mFrameHolder);
        mSelection->setKind(SelectionFrame);
        mSelection->setPixmap(mPictures.Transparent(QStringLiteral("roomselect.bmp")));
        Touch(mSelection);
    }
    TRoom &r = map.Rooms[index];
    mSelection->setRoom(index);
    // Sent behind every other item, corridor pictures included.
    if (mSelection->parentItem() != mFrameHolder)
        mSelection->setParentItem(mFrameHolder);
    SetPosClient(mSelection, qreal(r.X) - FrameReach, qreal(r.Y) - FrameReach);
    ToBack(mSelection);
    r.Selected = false;
    update(); // the map area paints the frame itself
}

// --- Hit test -------------------------------------------------------------------

QGraphicsItem *MapScene::ClickableItemAt(const QPointF &pos) const
{
    // Every map item has a z-value of its own. Items that can overlap
    // belong to one room and so hang from one tile, where they stack by
    // z-value (the frame, while it waits behind everything, has the lowest
    // of all): the topmost item under the point is the one with the
    // highest z. Only rooms a file places off the grid can overlap across
    // a tile border, and then the tiles' own order is not looked at.
    const QPointF local = pos - mOffset;
    QGraphicsItem *best = nullptr;
    auto consider = [&](QGraphicsItem *item, const QRectF &box) {
        if (!item->isVisible() || (best && item->zValue() < best->zValue()))
            return;
        const int kind = KindOf(item);
        const bool clickable = kind == RoomPicture || kind == NumberLabel || kind == SelectionFrame
            || (kind == Icon && !static_cast<MapPixmapItem *>(item)->pixmap().isNull());
        if (clickable && box.contains(local) && item->contains(item->mapFromParent(local)))
            best = item;
    };
    // Only the tiles the point lies in are searched, each made ready for
    // it the first time after its children changed: a click after a map
    // was loaded or grown costs the same on any size of map.
    auto search = [&](RoomTile *tile) {
        if (!tile->boundingRect().contains(local))
            return;
        if (tile->hasWaiting())
            const_cast<MapScene *>(this)->MakeTileItems(tile);
        for (const RoomTile::Hit &hit : tile->hits(mSelection))
            if (hit.box.contains(local))
                consider(hit.item, hit.box);
    };
    if (mFarReachingTile) {
        for (RoomTile *tile : mRoomTiles)
            search(tile);
    } else {
        const int cx = RoomTile::cellOf(local.x());
        const int cy = RoomTile::cellOf(local.y());
        for (int x = cx - 1; x <= cx + 1; ++x)
            for (int y = cy - 1; y <= cy + 1; ++y)
                if (RoomTile *tile = mRoomTiles.value(RoomTile::keyOf(x, y)))
                    search(tile);
    }
    if (mSelection)
        consider(mSelection, RoomTile::hitBox(mSelection));
    return best;
}

QGraphicsItem *MapScene::RoomItemAt(const QPointF &pos) const
{
    QGraphicsItem *item = ClickableItemAt(pos);
    return item && RoomOf(item) >= 0 ? item : nullptr;
}
