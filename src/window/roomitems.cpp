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
        item->setParentItem(drawn.tile);
        item->setPos(scenePos);
        item->setZValue(h.z);
        if (h.hidden)
            item->hide();
        Touch(item);
    };
    const QPointF centre(qreal(drawn.x), qreal(drawn.y));
    if (const Handle *h = HandleOf(pictureHandle); h && h->kind == RoomPicture && !h->made) {
        auto *picture = new MapPixmapItem;
        picture->setKind(RoomPicture);
        picture->setRoom(room);
        if (drawn.kind >= 0)
            picture->setPixmap(mShownRoomPicture[drawn.kind]);
        const qreal half = MapPictures::RoomSize / 2;
        adopt(picture, *h, centre - QPointF(half, half));
        TagMade(pictureHandle, picture);
        ++mMadeRoomItems;
    }
    if (const Handle *h = HandleOf(labelHandle); h && h->kind == NumberLabel && !h->made) {
        auto *label = new MapTextItem;
        label->setKind(NumberLabel);
        label->setRoom(room);
        const QColor text = QApplication::palette().color(QPalette::WindowText);
        if (mLabelBrush.color() != text || mLabelBrush.style() != Qt::SolidPattern)
            mLabelBrush = QBrush(text);
        label->setBrush(mLabelBrush); // shared by every label
        if (drawn.kind >= 0) {
            label->setFont(LabelFont(drawn.number.size()));
            if (!drawn.labelCleared)
                label->setText(drawn.number.left(10));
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
