#include "nullmapview.h"

#include "tmap.h"

ViewHandle NullMapView::Make()
{
    ++mLive;
    if (!mFree.empty()) {
        const ViewHandle handle = mFree.back();
        mFree.pop_back();
        mItems[handle] = Item{State::Shown, 0};
        return handle;
    }
    mItems.push_back(Item{State::Shown, 0});
    return ViewHandle(mItems.size() - 1);
}

void NullMapView::AddCorridorPicture(TMap &map, int roomA, int roomB, int)
{
    map.Perexod.append(Make(), map.Rooms[roomA].Id, map.Rooms[roomB].Id);
}

// A room's first icon call gives it all five icon slots; a negative code
// empties (destroys) the slot of its kind. A slot about to be emptied is
// not made first.
void NullMapView::SetRoomIcon(TMap &map, int room, int code)
{
    TRoom &r = map.Rooms[room];
    ViewHandle *removed = nullptr;
    switch (code) {
    case -1: removed = &r.FountainIcon; break;
    case -2: removed = &r.GolemIcon; break;
    case -3: removed = &r.ExitIcon; break;
    case -4: removed = &r.MarkIcon; break;
    case -5: removed = &r.TreasureIcon; break;
    default: break;
    }
    ViewHandle *iconSlots[] = {&r.GolemIcon, &r.FountainIcon, &r.ExitIcon, &r.MarkIcon, &r.TreasureIcon};
    for (ViewHandle *slot : iconSlots) {
        if (slot == removed) {
            DestroyItem(*slot);
            *slot = NoView;
        } else if (*slot == NoView) {
            *slot = Make();
        }
    }
    ViewHandle shown = NoView;
    if (code >= 1 && code <= 5)
        shown = r.FountainIcon;
    else if (code >= 6 && code <= 8)
        shown = r.GolemIcon;
    else if (code == 9)
        shown = r.ExitIcon;
    else if (code >= 10 && code <= 13)
        shown = r.MarkIcon;
    else if (code == 14 || code == 15)
        shown = r.TreasureIcon;
    if (shown != NoView)
        mItems[shown].shown = qint8(code);
}

void NullMapView::RedrawMap(TMap &map)
{
    for (TRoom &r : map.Rooms) {
        if (r.RoomImage == NoView) {
            r.RoomImage = Make();
            r.NumberLabel = Make();
        }
    }
}

void NullMapView::HideItem(ViewHandle item)
{
    if (item < mItems.size() && mItems[item].state == State::Shown)
        mItems[item].state = State::Hidden;
}

void NullMapView::DestroyItem(ViewHandle item)
{
    if (item != NoView && item < mItems.size() && mItems[item].state != State::Destroyed) {
        mItems[item].state = State::Destroyed;
        mFree.push_back(item);
        --mLive;
    }
}

bool NullMapView::IsShown(ViewHandle item) const
{
    return item >= mItems.size() || mItems[item].state != State::Hidden;
}
