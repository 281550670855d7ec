/*
 * Records what one step changed in a map and plays it backwards or forwards, with the view
 * following. ChangeLog takes the room count, picture count and NextId as a baseline, saves a
 * room's state at its first note, and at Finish compares these with the map to make a RoomEdit.
 * Redo applies the shift, the appended rooms, the changed rooms, then the pictures; Undo takes the
 * shift back last, because saved states use coordinates from after it. Rooms must be noted before
 * they change. The whole-map functions rebuild the view objects from the data instead.
 */
#include "mapchanges.h"

#include "centring.h"
#include "growth.h"

namespace {

std::array<ViewHandle *, 7> Handles(RoomBody &r)
{
    // ApplyRooms copies handles between two records by their place in this array and counts on
    // exactly seven.
    return {&r.RoomImage, &r.NumberLabel, &r.GolemIcon, &r.FountainIcon, &r.ExitIcon, &r.MarkIcon, &r.TreasureIcon};
}

void ClearHandles(RoomBody &r)
{
    for (ViewHandle *h : Handles(r))
        *h = NoView;
}

// The icons a room's fields show, each slot set whatever it showed before:
// a value without an icon of its own empties the slot, as a fresh map shows.
MapView::IconCodes IconCodesOf(const RoomBody &r)
{
    // Only a 0 is replaced: a fountain code of 0 becomes -1, other codes pass unchanged. The exit
    // code is passed on as it is, even when 0.
    auto code = [](int c, int empty) { return qint8(c == 0 ? empty : c); };
    return {code(FountainIconCode(r.Fountain), -1), code(GolemIconCode(r.Golems), -2),
            qint8(ExitIconCode(r.HasExit)), code(MarkIconCode(r.Mark), -4),
            code(TreasureIconCode(r.Treasure), -5)};
}

void SetRoomShown(RoomBody &r, MapView &view, bool shown)
{
    for (ViewHandle *h : Handles(r)) {
        if (*h == NoView)
            continue;
        if (shown)
            view.ShowItem(*h);
        else
            view.HideItem(*h);
    }
}

// Shows each corridor picture unless one of its rooms is deleted.
void ShowLiveCorridors(TMap &map, MapView &view)
{
    const TPerexod &p = map.Perexod;
    for (int k = 0; k < p.size(); ++k) {
        if (p.Pictures[size_t(k)] == NoView)
            continue;
        const bool dead = map.IsForgotten(p.RoomA[size_t(k)]) || map.IsForgotten(p.RoomB[size_t(k)]);
        if (dead)
            view.HideItem(p.Pictures[size_t(k)]);
        else
            view.ShowItem(p.Pictures[size_t(k)]);
    }
}

void TruncatePictures(TPerexod &p, int count)
{
    // The three lists are parallel, one place per corridor picture, so they are cut to the same
    // length. The view objects must be destroyed first, as their handles are lost here.
    p.Pictures.resize(size_t(count));
    p.RoomA.resize(size_t(count));
    p.RoomB.resize(size_t(count));
}

// The log is detached while a step is undone or redone: that is no change
// of the player's.
class LogPause
{
public:
    // The log is read in the initialiser list, before the body detaches it, so the destructor can
    // put the same one back.
    explicit LogPause(TMap &map) : mMap(map), mLog(map.Log()) { map.AttachLog(nullptr); }
    ~LogPause() { mMap.AttachLog(mLog); }

private:
    TMap &mMap;
    ChangeLog *mLog;
};

} // namespace

RoomState RoomState::Of(const TMap &map, int room)
{
    return {map.Record(room), map.Links[size_t(room)], map.IsForgotten(room)};
}

bool RoomState::SameAs(const RoomState &o) const
{
    // Finish drops a noted room when this finds no difference, so a data field left out of the
    // comparison would make an edit of that field alone impossible to undo.
    const TRoom &a = Room;
    const TRoom &b = o.Room;
    return a.X == b.X && a.Y == b.Y && a.Id == b.Id && a.Corridors == b.Corridors && a.Unexplored == b.Unexplored
        && a.HasExit == b.HasExit && a.FromArchive == b.FromArchive && a.Golems == b.Golems
        && a.Fountain == b.Fountain && a.Treasure == b.Treasure && a.Mark == b.Mark
        && a.IngredientsCost == b.IngredientsCost && a.Number == b.Number && a.Ingredients == b.Ingredients
        && a.Comment == b.Comment && Links == o.Links && Forgotten == o.Forgotten;
}

// --- RoomEdit -------------------------------------------------------------------

bool RoomEdit::IsEmpty() const
{
    return mShiftX == 0 && mShiftY == 0 && mChanged.empty() && mAppended.empty() && mPictures.empty()
        && mNextIdBefore == mNextIdAfter;
}

void RoomEdit::AddShift(qint32 dx, qint32 dy)
{
    // Shifts add up with wrapping: 30 and then -10 leave 20, and a shift taken back in full leaves
    // 0.
    mShiftX = WrapAdd(mShiftX, dx);
    mShiftY = WrapAdd(mShiftY, dy);
}

size_t RoomEdit::Bytes() const
{
    return sizeof(*this) + mChanged.size() * sizeof(int) + (mBefore.size() + mAfter.size() + mAppended.size()) * sizeof(RoomState)
        + mPictures.size() * sizeof(mPictures[0]);
}

void RoomEdit::ApplyRooms(TMap &map, MapView &view, bool after) const
{
    bool forgettingChanged = false;
    for (size_t k = 0; k < mChanged.size(); ++k) {
        const int i = mChanged[k];
        const RoomState &s = after ? mAfter[k] : mBefore[k];
        RoomBody &r = map.Rooms[size_t(i)];
        const bool wasForgotten = map.IsForgotten(i);
        // The data comes from the step; the view objects and the mark of
        // the room the player is working on stay.
        RoomBody current = r;
        // This overwrites the handles too, and Finish emptied those in the saved record, so the
        // live ones are put back from the copy; otherwise the objects on screen could no longer be
        // reached.
        r = s.Room;
        for (size_t h = 0; h < 7; ++h)
            *Handles(r)[h] = *Handles(current)[h];
        r.Selected = current.Selected;
        // When the flag changes, the position is set while the room counts as forgotten: deleting
        // forgets first and then sets the place, bringing back sets the place first and then
        // remembers.
        if (s.Forgotten) {
            if (!wasForgotten)
                map.Forget(i);
            map.SetRoomPosition(i, s.Room.X, s.Room.Y);
        } else {
            map.SetRoomPosition(i, s.Room.X, s.Room.Y);
            if (wasForgotten)
                map.Remember(i);
        }
        // Written after the calls above, so the step's links stand whatever those calls did to the
        // row.
        map.Links[size_t(i)] = s.Links;
        view.SetRoomIcons(map, i, IconCodesOf(r));
        if (wasForgotten != s.Forgotten) {
            forgettingChanged = true;
            SetRoomShown(r, view, !s.Forgotten);
        }
    }
    if (forgettingChanged) {
        ShowLiveCorridors(map, view);
        view.DestroySelectionMarker();
    }
}

void RoomEdit::Undo(AppState &state, MapView &view) const
{
    TMap &map = *state.CurrentMap;
    const LogPause pause(map);
    // The objects are destroyed while the map still holds their handles; the cut that follows
    // drops them.
    for (int k = map.Perexod.size() - 1; k >= mPicturesBefore; --k)
        view.DestroyItem(map.Perexod.Pictures[size_t(k)]);
    if (map.Perexod.size() > mPicturesBefore)
        TruncatePictures(map.Perexod, mPicturesBefore);
    if (map.RoomCount() > mRoomsBefore) {
        for (int i = mRoomsBefore; i < map.RoomCount(); ++i)
            for (ViewHandle *h : Handles(map.Rooms[size_t(i)]))
                if (*h != NoView)
                    view.DestroyItem(*h);
        map.TruncateRooms(mRoomsBefore);
        view.DestroySelectionMarker();
    }
    ApplyRooms(map, view, false);
    map.NextId = mNextIdBefore;
    // A room noted at X 100 before a shift of 20 is saved as 120, written back as 120 above and
    // ends at 100 here. The negation is done in 64 bits because the opposite of -2147483648 does
    // not fit in qint32.
    if (mShiftX != 0 || mShiftY != 0)
        MoveMap(state, view, WrapAdd(0, -qint64(mShiftX)), WrapAdd(0, -qint64(mShiftY)));
    view.RedrawMap(map);
}

void RoomEdit::Redo(AppState &state, MapView &view) const
{
    TMap &map = *state.CurrentMap;
    const LogPause pause(map);
    // Goes first: the states written below were taken after the shift and must not be moved a
    // second time.
    if (mShiftX != 0 || mShiftY != 0)
        MoveMap(state, view, mShiftX, mShiftY);
    for (const RoomState &s : mAppended) {
        // The map must have the room count the step started from, so that each room gets back the
        // index the picture pairs refer to.
        const int i = map.AddRoomRecordAt(s.Room.X, s.Room.Y, s.Room.FromArchive);
        RoomBody &r = map.Rooms[size_t(i)];
        r = s.Room;
        ClearHandles(r);
        r.Selected = false;
        map.Links[size_t(i)] = s.Links;
        if (s.Forgotten)
            map.Forget(i);
    }
    ApplyRooms(map, view, true);
    for (const auto &[a, b] : mPictures) {
        // Pictures come after the rooms because the direction is worked out from their final
        // places. ShowLiveCorridors ran, if at all, before these existed, so those of deleted
        // rooms are hidden here.
        view.AddCorridorPicture(map, a, b, DirectionBetween(map, a, b));
        if (map.IsForgotten(a) || map.IsForgotten(b))
            view.HideItem(map.Perexod.Pictures.back());
    }
    map.NextId = mNextIdAfter;
    view.RedrawMap(map);
}

// --- ChangeLog ------------------------------------------------------------------

void ChangeLog::Start(TMap *map)
{
    mMap = map;
    if (mMap)
        mMap->AttachLog(this);
    // Emptied before Reset(), whose list of changed rooms may still hold indices of the old map;
    // its size test then skips them.
    mNoted.clear();
    Reset();
}

void ChangeLog::Reset()
{
    // Only the marks set during the step are cleared, so the cost follows the number of rooms
    // changed, not the size of the map.
    for (int i : mEdit.mChanged)
        if (size_t(i) < mNoted.size())
            mNoted[size_t(i)] = 0;
    mEdit = RoomEdit();
    if (!mMap)
        return;
    mEdit.mRoomsBefore = mMap->RoomCount();
    mEdit.mNextIdBefore = mMap->NextId;
    mEdit.mNextIdAfter = mMap->NextId;
    mEdit.mPicturesBefore = mMap->Perexod.size();
}

void ChangeLog::Note(const TMap &map, int room)
{
    if (&map != mMap || room < 0)
        return;
    // Told before the exits below, so the watcher also hears of rooms appended in this step and of
    // repeated notes.
    if (mWatcher)
        mWatcher(room);
    // Rooms appended during the step have no earlier state; Finish saves them as they are at the
    // end.
    if (room >= mEdit.mRoomsBefore)
        return;
    if (mNoted.size() < size_t(mEdit.mRoomsBefore))
        mNoted.resize(size_t(mEdit.mRoomsBefore), 0);
    if (mNoted[size_t(room)])
        return;
    mNoted[size_t(room)] = 1;
    mEdit.mChanged.push_back(room);
    // Only the first note stores a state, so a room changed three times in a step still goes back
    // to how the step found it.
    mEdit.mBefore.push_back(RoomState::Of(map, room));
}

void ChangeLog::Shifted(const TMap &map, qint32 dx, qint32 dy)
{
    if (&map != mMap)
        return;
    // A step is a shift first, then the room changes: rooms noted before
    // the shift are kept as if they had been noted after it.
    mEdit.AddShift(dx, dy);
    for (RoomState &s : mEdit.mBefore) {
        s.Room.X = WrapAdd(s.Room.X, dx);
        s.Room.Y = WrapAdd(s.Room.Y, dy);
    }
}

RoomEdit ChangeLog::Finish()
{
    if (!mMap)
        return RoomEdit();
    RoomEdit edit = mEdit;
    const TMap &map = *mMap;
    edit.mNextIdAfter = map.NextId;
    // Rooms noted but left as they were are no change.
    size_t kept = 0;
    for (size_t k = 0; k < edit.mChanged.size(); ++k) {
        RoomState after = RoomState::Of(map, edit.mChanged[k]);
        if (after.SameAs(edit.mBefore[k]))
            continue;
        // Kept entries move down over dropped ones, so the three lists stay parallel: rooms 4, 9,
        // 2 with 9 unchanged leave 4, 2.
        edit.mChanged[kept] = edit.mChanged[k];
        edit.mBefore[kept] = std::move(edit.mBefore[k]);
        edit.mAfter.push_back(std::move(after));
        ++kept;
    }
    edit.mChanged.resize(kept);
    edit.mBefore.resize(kept);
    for (int i = edit.mRoomsBefore; i < map.RoomCount(); ++i) {
        edit.mAppended.push_back(RoomState::Of(map, i));
        ClearHandles(edit.mAppended.back().Room);
    }
    for (int k = edit.mPicturesBefore; k < map.Perexod.size(); ++k)
        edit.mPictures.emplace_back(map.Perexod.RoomA[size_t(k)], map.Perexod.RoomB[size_t(k)]);
    // Saved states can outlive the objects on screen, so they keep no handles.
    for (RoomState &s : edit.mBefore)
        ClearHandles(s.Room);
    for (RoomState &s : edit.mAfter)
        ClearHandles(s.Room);
    Reset();
    return edit;
}

// --- Whole maps -----------------------------------------------------------------

std::unique_ptr<TMap> CopyMapData(const TMap &map)
{
    auto copy = std::make_unique<TMap>(map);
    copy->AttachLog(nullptr);
    for (RoomBody &r : copy->Rooms) {
        // The handles name objects that belong to the original map; the copy must not claim them
        // as well.
        ClearHandles(r);
        r.Selected = false;
    }
    std::fill(copy->Perexod.Pictures.begin(), copy->Perexod.Pictures.end(), NoView);
    return copy;
}

void HideWholeMap(TMap &map, MapView &view)
{
    // Comes before the handles are emptied. RoomA and RoomB stay, as ShowWholeMap rebuilds the
    // pictures from them.
    view.DestroyMapItems(map);
    view.DestroySelectionMarker();
    for (RoomBody &r : map.Rooms)
        ClearHandles(r);
    std::fill(map.Perexod.Pictures.begin(), map.Perexod.Pictures.end(), NoView);
}

void ShowWholeMap(TMap &map, MapView &view)
{
    // Copied because clear() empties the lists, which AddCorridorPicture then fills again in the
    // same order.
    const std::vector<qint32> roomA = map.Perexod.RoomA;
    const std::vector<qint32> roomB = map.Perexod.RoomB;
    map.Perexod.clear();
    map.Perexod.reserve(int(roomA.size()));
    for (size_t k = 0; k < roomA.size(); ++k)
        view.AddCorridorPicture(map, roomA[k], roomB[k], DirectionBetween(map, roomA[k], roomB[k]));
    for (int i = 0; i < map.RoomCount(); ++i) {
        map.Rooms[size_t(i)].Selected = false;
        view.SetRoomIcons(map, i, IconCodesOf(map.Rooms[size_t(i)]));
    }
    view.RedrawMap(map);
    bool anyForgotten = false;
    // SetRoomShown can only hide objects that exist, so this waits until the icons are set and the
    // map is drawn.
    for (int i = 0; i < map.RoomCount(); ++i) {
        if (map.IsForgotten(i)) {
            SetRoomShown(map.Rooms[size_t(i)], view, false);
            anyForgotten = true;
        }
    }
    if (anyForgotten)
        ShowLiveCorridors(map, view);
}

void SwapMaps(AppState &state, MapView &view, std::unique_ptr<TMap> &other, bool &otherMerged)
{
    if (state.CurrentMap)
        HideWholeMap(*state.CurrentMap, view);
    else
        view.DestroySelectionMarker();
    // The exchange is symmetrical: a second call with the same arguments brings the first map
    // back. The map in `other` must have no view objects when it comes in.
    std::swap(state.CurrentMap, other);
    std::swap(state.ArchiveMerged, otherMerged);
    if (state.CurrentMap)
        ShowWholeMap(*state.CurrentMap, view);
}

int DirectionBetween(const TMap &map, int a, int b)
{
    const RoomGrid::Position ra = map.PositionOf(a);
    const RoomGrid::Position rb = map.PositionOf(b);
    // Differences taken around the edge of the coordinates, as places wrap.
    const qint32 dx = qint32(quint32(rb.x) - quint32(ra.x));
    // Unsigned subtraction wraps without overflow: from 2147483647 to -2147483648 the difference
    // is 1.
    const qint32 dy = qint32(quint32(rb.y) - quint32(ra.y));
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    static const int byOffset[3][3] = {
        // sy = -1, 0, 1 for sx = -1
        {8, 7, 6},
        {1, 3, 5},
        {2, 3, 4},
    };
    // Only the signs count, not the distances: dx 40, dy -15 gives sx 1, sy -1 and so 2, while dx
    // 100, dy 1 gives 4. On one spot both are 0 and the middle entry, 3, is taken.
    return byOffset[sx + 1][sy + 1];
}
