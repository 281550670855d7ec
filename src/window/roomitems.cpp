// The room pictures and labels of the map scene, made when they are first
// needed: a window shows a few hundred rooms of a map at a time, and
// making an item for each of the others would cost more than reading the
// map.

#include "mapscene.h"

#include <QApplication>
#include <QPalette>

void MapScene::MakeRoomItems(int room)
{
    if (room < 0 || size_t(room) >= mDrawn.size() || !mDrawn[size_t(room)].waiting)
        return;
    DrawnRoom &drawn = mDrawn[size_t(room)];
    drawn.waiting = false;
    const ViewHandle pictureHandle = drawn.picture;
    const ViewHandle labelHandle = drawn.picture + 1;
    // Each takes the place in the stacking order its handle was given, and
    // hangs from the tile that listed the room.
    auto adopt = [&](QGraphicsItem *item, const Handle &h, QPointF scenePos) {
        HitsChanged(item); // a spare leaves its old tile
        item->setParentItem(drawn.tile);
        item->setPos(scenePos);
        item->setZValue(h.z);
        item->setVisible(!h.hidden);
        Touch(item);
    };
    // Items taken back from rooms far away are used first.
    auto take = [](auto &spares) {
        auto *item = spares.empty() ? nullptr : spares.back();
        if (item)
            spares.pop_back();
        return item;
    };
    const QPointF centre(qreal(drawn.x), qreal(drawn.y));
    if (const Handle *h = HandleOf(pictureHandle); h && h->kind == RoomPicture && !h->made) {
        MapPixmapItem *picture = take(mSparePictures);
        if (!picture)
            picture = new MapPixmapItem;
        picture->setKind(RoomPicture);
        picture->setRoom(room);
        picture->setPixmap(drawn.kind >= 0 ? mShownRoomPicture[drawn.kind] : QPixmap());
        const qreal half = MapPictures::RoomSize / 2;
        adopt(picture, *h, centre - QPointF(half, half));
        TagMade(pictureHandle, picture);
        ++mMadeRoomItems;
    }
    if (const Handle *h = HandleOf(labelHandle); h && h->kind == NumberLabel && !h->made) {
        MapTextItem *label = take(mSpareLabels);
        if (!label)
            label = new MapTextItem;
        label->setKind(NumberLabel);
        label->setRoom(room);
        const QColor text = QApplication::palette().color(QPalette::WindowText);
        if (mLabelBrush.color() != text || mLabelBrush.style() != Qt::SolidPattern)
            mLabelBrush = QBrush(text);
        label->setBrush(mLabelBrush); // shared by every label
        if (drawn.kind >= 0) {
            label->setFont(LabelFont(drawn.number.size()));
            label->setText(drawn.labelCleared ? QString() : drawn.number.left(10));
        } else {
            label->setText(QString());
        }
        adopt(label, *h, centre);
        TagMade(labelHandle, label);
        ++mMadeRoomItems;
    }
}

void MapScene::MakeTileItems(RoomTile *tile)
{
    for (int room : tile->takeWaiting())
        if (size_t(room) < mDrawn.size() && mDrawn[size_t(room)].tile == tile)
            MakeRoomItems(room);
}

bool MapScene::IncludeWaiting(int room)
{
    const DrawnRoom &drawn = mDrawn[size_t(room)];
    const QString text = drawn.number.left(10);
    const std::optional<QRectF> label = MapTextItem::GuessBox(text, LabelFont(drawn.number.size()));
    if (!label)
        return false;
    const QPointF centre(qreal(drawn.x), qreal(drawn.y));
    const qreal half = MapPictures::RoomSize / 2;
    const QPixmap &picture = mShownRoomPicture[drawn.kind];
    drawn.tile->include(QRectF(centre - QPointF(half, half), QSizeF(picture.size())));
    drawn.tile->include(label->translated(centre));
    if (drawn.tile->reachesBeyondNeighbours())
        mFarReachingTile = true;
    return true;
}

void MapScene::MakeItemsIn(const QRectF &sceneRect) const
{
    auto *self = const_cast<MapScene *>(this);
    for (RoomTile *tile : mRoomTiles)
        if (tile->hasWaiting() && tile->boundingRect().intersects(sceneRect))
            self->MakeTileItems(tile);
}

MapScene::ItemCounts MapScene::RoomItemCounts() const
{
    qsizetype waiting = 0;
    for (const DrawnRoom &drawn : mDrawn)
        if (drawn.waiting)
            waiting += (HandleOf(drawn.picture) ? 1 : 0) + (HandleOf(drawn.picture + 1) ? 1 : 0);
    return {mMadeRoomItems, waiting};
}

qsizetype MapScene::ReleaseRoomItems(const QRectF &keep)
{
    const qsizetype before = mMadeRoomItems;
    for (RoomTile *tile : std::as_const(mRoomTiles)) {
        if (tile->boundingRect().intersects(keep))
            continue;
        // The rooms of the tile's pictures and labels; a room met twice
        // waits already the second time.
        std::vector<int> rooms;
        for (const QGraphicsItem *child : tile->childItems()) {
            const int kind = KindOf(child);
            const int room = RoomOf(child);
            if ((kind == RoomPicture || kind == NumberLabel) && room >= 0 && size_t(room) < mDrawn.size()
                && mDrawn[size_t(room)].tile == tile)
                rooms.push_back(room);
        }
        for (int room : rooms) {
            DrawnRoom &drawn = mDrawn[size_t(room)];
            if (drawn.waiting)
                continue;
            // The records take back what the items kept: their places in
            // the stacking order and whether they are hidden. Everything
            // else they show is the room's drawn state.
            for (ViewHandle handle : {drawn.picture, drawn.picture + 1}) {
                Handle *h = HandleOf(handle);
                if (!h || !h->made)
                    continue;
                QGraphicsItem *item = mMade.take(handle);
                h->z = qint32(item->zValue());
                h->hidden = !item->isVisible();
                h->made = false;
                --mMadeRoomItems;
                // Kept hidden for the next room made: deleting an item
                // takes it out of the scene's list of every item, a search
                // through the whole list each time.
                item->hide();
                HitsChanged(item);
                if (h->kind == RoomPicture) {
                    auto *picture = static_cast<MapPixmapItem *>(item);
                    picture->setRoom(-1);
                    mSparePictures.push_back(picture);
                } else {
                    auto *label = static_cast<MapTextItem *>(item);
                    label->setRoom(-1);
                    mSpareLabels.push_back(label);
                }
            }
            drawn.waiting = true;
            tile->addWaiting(room);
        }
    }
    return before - mMadeRoomItems;
}
