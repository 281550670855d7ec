/*
 * Default bulk operations of a view, built from its single-item virtual calls, so an
 * implementation can override them merely to go faster.
 */
#include "mapview.h"

#include "tmap.h"

void MapView::DestroyMapItems(TMap &map)
{
    // The destroyed handles stay in the records, stale.
    for (RoomBody &r : map.Rooms) {
        const ViewHandle items[] = {r.RoomImage, r.GolemIcon, r.FountainIcon, r.ExitIcon,
                                    r.TreasureIcon, r.NumberLabel, r.MarkIcon};
        for (ViewHandle item : items)
            if (item != NoView)
                DestroyItem(item);
    }
    for (ViewHandle picture : map.Perexod.Pictures)
        DestroyItem(picture);
}

void MapView::SetRoomIcons(TMap &map, int room, IconCodes codes)
{
    for (int code : codes)
        if (code != 0)
            SetRoomIcon(map, room, code);
}
