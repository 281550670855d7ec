// The icons of the map scene: golems, fountains, exits, marks and treasure,
// each in its slot of the room. Most slots stay empty: an empty icon is a
// handle with no item.

#include "mapscene.h"

#include "model/tmap.h"
#include "render/iconplacement.h"

namespace {

ViewHandle *IconField(TRoom &r, int slot)
{
    ViewHandle *fields[IconPlacement::SlotCount] = {&r.GolemIcon, &r.FountainIcon, &r.ExitIcon, &r.MarkIcon,
                                                    &r.TreasureIcon};
    return fields[slot];
}

} // namespace

MapPixmapItem *MapScene::SpareIcon()
{
    if (mSpareIcons.empty())
        return nullptr;
    MapPixmapItem *item = mSpareIcons.back();
    mSpareIcons.pop_back();
    item->show();
    return item;
}

MapPixmapItem *MapScene::IconItem(ViewHandle handle, int room, QPointF anchor)
{
    const Handle *empty = HandleOf(handle);
    if (!empty || empty->kind != Icon)
        return nullptr;
    if (empty->made)
        return static_cast<MapPixmapItem *>(MadeItem(handle));
    const Handle was = *empty;
    MapPixmapItem *icon = SpareIcon();
    if (!icon) {
        icon = new MapPixmapItem;
        icon->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    }
    icon->setKind(Icon);
    icon->setRoom(room);
    Adopt(icon, anchor);
    icon->setZValue(was.z);
    if (was.hidden)
        icon->hide();
    TagMade(handle, icon);
    return icon;
}

void MapScene::SetRoomIcon(TMap &map, int room, int code)
{
    TRoom &r = map.Rooms[room];
    NoteChanged(room);
    // The icons of a deleted room stay hidden, also those made afresh.
    const bool deleted = !RoomIsPresent(map, room);
    for (int slot = 0; slot < IconPlacement::SlotCount; ++slot)
        if (*IconField(r, slot) == NoView)
            *IconField(r, slot) = NewEmptyIcon(deleted);
    const int emptied = IconPlacement::SlotEmptiedBy(code);
    if (emptied >= 0) {
        ViewHandle *field = IconField(r, emptied);
        DestroyItem(*field);
        *field = NoView;
        return;
    }
    const IconPlacement *placement = IconPlacement::ForCode(code);
    if (!placement)
        return;
    const QPixmap picture = mPictures.Transparent(QString::fromLatin1(placement->file));
    const ViewHandle handle = *IconField(r, placement->slot);
    // An empty icon whose picture could not be read stays empty.
    MapPixmapItem *icon = picture.isNull() && !MadeItem(handle) ? nullptr : IconItem(handle, room, QPointF(r.X, r.Y));
    if (!icon)
        return;
    icon->setPixmap(picture);
    if (picture.isNull()) {
        Touch(icon);
        return;
    }
    const IconPlacement::Corner corner = placement->TopLeft(r.X, r.Y, picture.width(), picture.height());
    SetPosClient(icon, qreal(corner.left), qreal(corner.top));
    if (placement->toFront)
        ToFront(icon);
}
