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

// A room's Id is its index in the room array, so the indices are the Ids.
// Not reading the two records keeps the corridor pass of a large map, whose
// neighbours may lie anywhere in the array, out of the slow memory.
void NullMapView::AddCorridorPicture(TMap &map, int roomA, int roomB, int)
{
    map.Perexod.append(Make(), qint32(roomA), qint32(roomB));
}

namespace {

// Icon slots in the order they are made: golem, fountain, exit, special
// mark, treasure.
std::array<ViewHandle *, 5> IconSlots(RoomBody &r)
{
    return {&r.GolemIcon, &r.FountainIcon, &r.ExitIcon, &r.MarkIcon, &r.TreasureIcon};
}

// The slot a code -1 (fountain) .. -5 (treasure) empties, or -1.
int RemovedSlot(int code)
{
    static constexpr int slot[5] = {1, 0, 2, 3, 4};
    return code >= -5 && code <= -1 ? slot[-code - 1] : -1;
}

// The slot a code 1..15 shows its picture in, or -1.
int ShownSlot(int code)
{
    static constexpr int slot[16] = {-1, 1, 1, 1, 1, 1, 0, 0, 0, 2, 3, 3, 3, 3, 4, 4};
    return code >= 1 && code <= 15 ? slot[code] : -1;
}

} // namespace

// Every icon call makes sure the room has all five icon slots; a negative
// code empties (destroys) the slot of its kind.
void NullMapView::SetRoomIcon(TMap &map, int room, int code)
{
    const std::array<ViewHandle *, 5> iconSlots = IconSlots(map.Rooms[room]);
    const int removed = RemovedSlot(code);
    for (int s = 0; s < 5; ++s)
        if (s != removed && *iconSlots[s] == NoView)
            *iconSlots[s] = Make();
    if (removed >= 0) {
        DestroyItem(*iconSlots[removed]);
        *iconSlots[removed] = NoView;
    }
    if (const int shown = ShownSlot(code); shown >= 0)
        mItems[*iconSlots[shown]].shown = qint8(code);
}

// The end state of the calls one by one, without their churn: an icon that
// one call destroys and the next makes again empty keeps its handle and
// starts over as a fresh, shown, empty icon.
void NullMapView::SetRoomIcons(TMap &map, int room, IconCodes codes)
{
    int last = -1;
    for (int k = 0; k < 5; ++k)
        if (codes[size_t(k)] != 0)
            last = k;
    if (last < 0)
        return;
    const std::array<ViewHandle *, 5> iconSlots = IconSlots(map.Rooms[room]);
    const int removedLast = RemovedSlot(codes[size_t(last)]);
    // Slots whose icon this call made and nothing has changed since: still
    // fresh, shown and empty, so emptying one again changes nothing.
    unsigned fresh = 0;
    for (int s = 0; s < 5; ++s) {
        if (s != removedLast && *iconSlots[s] == NoView) {
            *iconSlots[s] = Make();
            fresh |= 1u << s;
        }
    }
    for (int k = 0; k < last; ++k) {
        const int code = codes[size_t(k)];
        if (const int removed = RemovedSlot(code); removed >= 0) {
            ViewHandle &slot = *iconSlots[removed];
            if (fresh & (1u << removed))
                continue;
            if (slot == NoView || mItems[slot].state == State::Destroyed) {
                // Only a handle the view still owns may start over; a stale
                // one is left alone as destroying it would, and a new one made.
                slot = Make();
            } else {
                mItems[slot] = Item{State::Shown, 0};
            }
        } else if (const int shown = ShownSlot(code); shown >= 0 && *iconSlots[shown] != NoView) {
            // (Empty only for the slot the last code destroys anyway.)
            mItems[*iconSlots[shown]].shown = qint8(code);
            fresh &= ~(1u << shown);
        }
    }
    SetRoomIcon(map, room, codes[size_t(last)]);
}

void NullMapView::RedrawMap(TMap &map)
{
    for (RoomBody &r : map.Rooms) {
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

void NullMapView::ShowItem(ViewHandle item)
{
    if (item < mItems.size() && mItems[item].state == State::Hidden)
        mItems[item].state = State::Shown;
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
