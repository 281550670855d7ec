/*
 * Keeps a copy of every room's contents and links and derives the map's figures from it, so an
 * edit costs only the difference between the copy and the map. Update either counts the whole map
 * or refreshes the touched rooms and those linked with them. A refresh takes a room's old share
 * out of the totals, replaces the copy, adds the new share, and notes where the reach may have
 * shrunk or grown. Only after all refreshes is the reach put right, since both the support check
 * and the walk read the finished copy.
 */
#include "statisticstracker.h"

#include "tmap.h"

#include <algorithm>

namespace {

// Kinds count from 1, so kind 1 goes into counts[0] and kind N into the last place; 0 and anything
// outside the range count nowhere.
template <size_t N>
void CountKind(std::array<qint64, N> &counts, qint32 kind, int sign)
{
    if (kind >= 1 && kind <= qint32(N))
        counts[size_t(kind - 1)] += sign;
}

// Removes one occurrence by moving the last value into its place, so the order is not kept. A room
// that links twice to another stands twice in its list and has to be dropped once per slot.
void Drop(std::vector<qint32> &list, qint32 value)
{
    const auto at = std::find(list.begin(), list.end(), value);
    if (at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
}

} // namespace

// Without a valid count the note is pointless, as the next Update reads every room. Repeats and
// indexes past the end are accepted here and skipped in UpdateRooms.
void StatisticsTracker::Touch(int room)
{
    if (mValid && room >= 0)
        mTouched.push_back(room);
}

StatisticsTracker::Room StatisticsTracker::Read(const TMap &map, int i) const
{
    const RoomBody &r = map.Rooms[size_t(i)];
    Room room;
    room.present = RoomIsPresent(map, i);
    room.unexplored = r.Unexplored;
    room.exit = r.HasExit;
    room.fountain = r.Fountain;
    room.golems = r.Golems;
    room.treasure = r.Treasure;
    room.mark = r.Mark;
    room.cost = r.IngredientsCost;
    return room;
}

// With sign -1 this must get the same stored copy that was added with +1, or the totals drift. An
// absent room adds nothing, not even its cost.
void StatisticsTracker::Add(const Room &room, int sign)
{
    if (!room.present)
        return;
    mStats.Rooms += sign;
    (room.unexplored ? mStats.Unexplored : mStats.Explored) += sign;
    if (room.exit)
        mStats.Exits += sign;
    CountKind(mStats.Fountains, room.fountain, sign);
    CountKind(mStats.Golems, room.golems, sign);
    CountKind(mStats.Treasure, room.treasure, sign);
    CountKind(mStats.Marks, room.mark, sign);
    mStats.IngredientsCost += sign * room.cost;
}

// `to` must be a real index: -1 would match any empty slot.
bool StatisticsTracker::Links(int from, int to) const
{
    const LinkRow &row = mRows[size_t(from)];
    return std::find(row.begin(), row.end(), to) != row.end();
}

bool StatisticsTracker::Pair(int a, int b) const
{
    return a != b && mRooms[size_t(a)].present && mRooms[size_t(b)].present && (Links(a, b) || Links(b, a));
}

const MapStatistics &StatisticsTracker::Update(const TMap &map)
{
    // The map is known by its address alone, so new contents put into the same object are not
    // counted afresh unless Invalidate was called.
    mAfresh = !mValid || mMap != &map;
    mWalked = false;
    if (mAfresh) {
        Recount(map);
        return mStats;
    }
    UpdateRooms(map);
    // Rooms taken back from the end have left like deleted ones, with no
    // link to or from them any more: their places go.
    const size_t count = size_t(map.RoomCount());
    if (mRooms.size() > count) {
        mRooms.resize(count);
        mRows.resize(count);
        mInto.resize(count);
        mReached.resize(count);
        mLevel.resize(count);
    }
    return mStats;
}

void StatisticsTracker::UpdateRooms(const TMap &map)
{
    const int before = int(mRooms.size());
    // The larger of the two sizes keeps places for rooms that have left until their share is taken
    // out. With 10 rooms before and 8 now, count is 10 and rooms 8 and 9 are refreshed as absent;
    // with 8 before and 10 now, the same two are read as new.
    const int count = qMax(map.RoomCount(), before);
    // Rooms appended since: first as absent rooms without links, then read.
    // Rooms taken back: read as absent rooms without links.
    mRooms.resize(size_t(count));
    mRows.resize(size_t(count), LinkRow{-1, -1, -1, -1, -1, -1, -1, -1});
    mInto.resize(size_t(count));
    mReached.resize(size_t(count), 0);
    mLevel.resize(size_t(count), 0);
    for (int i = qMin(before, map.RoomCount()); i < count; ++i)
        mTouched.push_back(i);
    mRemoved.clear();
    mCheck.clear();
    mSeeds.clear();
    // The touched rooms, then the rooms linked with them that were not.
    std::vector<char> done(mTouched.empty() ? 0 : size_t(count), 0);
    std::vector<qint32> next;
    // Refreshes a room at most once and gathers its neighbours on both sides of the refresh,
    // because a link just removed is found only before it and a new one only after.
    auto visit = [&](int i) {
        if (i < 0 || i >= count || done[size_t(i)])
            return false;
        done[size_t(i)] = 1;
        for (qint32 x : mRows[size_t(i)])
            if (x >= 0)
                next.push_back(x);
        for (qint32 x : mInto[size_t(i)])
            next.push_back(x);
        Refresh(map, i);
        for (qint32 x : mRows[size_t(i)])
            if (x >= 0)
                next.push_back(x);
        return true;
    };
    for (qint32 i : mTouched)
        visit(i);
    // Taken out of `next` first, since visit appends to `next` while this list is being read. What
    // the second round gathers is not followed, so the refresh stops one link away from the
    // touched rooms.
    std::vector<qint32> linked;
    linked.swap(next);
    for (qint32 i : linked)
        visit(i);
    mTouched.clear();
    // The first room: the present room of the lowest index.
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
        if (mRooms[size_t(i)].present)
            first = i;
    // All levels are counted from the first room, so they mean nothing once another room takes its
    // place, for example when room 0 comes back while room 2 was the first.
    if (first != mFirst) {
        mFirst = first;
        WalkAfresh();
        return;
    }
    // Rooms taken away leave the reach; what they led to must still be
    // reached another way, or the reach is walked again.
    for (qint32 i : mRemoved) {
        if (!mReached[size_t(i)])
            continue;
        mReached[size_t(i)] = 0;
        --mStats.ReachableFromFirst;
        // Refresh noted only the links that vanished from the row. A deleted room whose row still
        // holds links leads nowhere either, so their targets are checked too.
        for (qint32 x : mRows[size_t(i)])
            if (x >= 0)
                mCheck.push_back(x);
    }
    if (!StillSupported()) {
        WalkAfresh();
        return;
    }
    Walk(std::move(mSeeds));
}

void StatisticsTracker::Refresh(const TMap &map, int i)
{
    const int count = map.RoomCount();
    const Room old = mRooms[size_t(i)];
    const LinkRow oldRow = mRows[size_t(i)];
    LinkRow row{-1, -1, -1, -1, -1, -1, -1, -1};
    Room now;
    if (i < count) {
        row = map.Links[size_t(i)];
        // Measured against the map's own room count, not the size of the copy, so links to rooms
        // taken back from the end are cleared as well.
        for (qint32 &to : row)
            if (to < 0 || to >= count)
                to = -1;
        now = Read(map, i);
    }

    // The rooms i may share a corridor with, before or after.
    std::vector<qint32> others(oldRow.begin(), oldRow.end());
    // Sorted and made unique below so that each pair is taken out and put back once, however many
    // slots join it. If room 3 turns its only link from 5 to 7 and neither links back, pair 3-5
    // gives -1 and pair 3-7 gives +1.
    others.insert(others.end(), row.begin(), row.end());
    others.insert(others.end(), mInto[size_t(i)].begin(), mInto[size_t(i)].end());
    std::sort(others.begin(), others.end());
    others.erase(std::unique(others.begin(), others.end()), others.end());
    // Pair reads the copy, so this has to run before the room and its row are replaced, and the
    // matching addition after.
    for (qint32 x : others)
        if (x >= 0 && x != i)
            mStats.Corridors -= Pair(i, x);
    Add(old, -1);
    for (qint32 x : oldRow)
        if (x >= 0)
            Drop(mInto[size_t(x)], i);
    mRooms[size_t(i)] = now;
    mRows[size_t(i)] = row;
    for (qint32 x : row)
        if (x >= 0)
            mInto[size_t(x)].push_back(i);
    Add(now, +1);
    for (qint32 x : others)
        if (x >= 0 && x != i)
            mStats.Corridors += Pair(i, x);

    // The reach: a room or a link taken from a reached room may cut rooms
    // off; anything added can only lead further, from a reached room.
    if (mReached[size_t(i)]) {
        if (!now.present)
            mRemoved.push_back(i);
        for (qint32 x : oldRow)
            if (x >= 0 && x != i && mReached[size_t(x)] && std::find(row.begin(), row.end(), x) == row.end())
                mCheck.push_back(x);
        if (now.present)
            mSeeds.push_back(i);
    } else if (now.present) {
        // The reached neighbour is queued rather than room i, so that Walk itself marks i, counts
        // it and gives it a level. One such neighbour is enough.
        for (qint32 x : mInto[size_t(i)])
            if (mReached[size_t(x)]) {
                mSeeds.push_back(x);
                break;
            }
    }
}

// The lower level is what rules out circles. Say room 4 at level 1 and room 5 at level 2 link to
// each other, and the first room's link to 4 goes: 5 still leads to 4, but its level is not lower,
// so the answer is false and the reach is walked again. Rooms taken away must have lost their
// reached mark before this is called.
bool StatisticsTracker::StillSupported() const
{
    for (qint32 x : mCheck) {
        if (!mReached[size_t(x)] || x == mFirst)
            continue;
        bool supported = false;
        for (qint32 p : mInto[size_t(x)])
            if (p != x && mReached[size_t(p)] && mRooms[size_t(p)].present && mLevel[size_t(p)] < mLevel[size_t(x)]) {
                supported = true;
                break;
            }
        if (!supported)
            return false;
    }
    return true;
}

// The queue grows during the loop, hence the index instead of an iterator. A room is marked as it
// is queued, so it is not queued again and circles of links come to an end.
void StatisticsTracker::Walk(std::vector<qint32> queue)
{
    // From reached rooms into rooms not reached yet, along present links;
    // each room reached is a level above the room it was reached from.
    for (size_t head = 0; head < queue.size(); ++head) {
        const qint32 from = queue[head];
        for (qint32 next : mRows[size_t(from)])
            if (next >= 0 && !mReached[size_t(next)] && mRooms[size_t(next)].present) {
                mReached[size_t(next)] = 1;
                mLevel[size_t(next)] = mLevel[size_t(from)] + 1;
                ++mStats.ReachableFromFirst;
                queue.push_back(next);
            }
    }
}

void StatisticsTracker::WalkAfresh()
{
    mWalked = true;
    // Levels are left as they are: they are read only for reached rooms, and each room gets a new
    // one when it is marked.
    std::fill(mReached.begin(), mReached.end(), 0);
    mStats.ReachableFromFirst = 0;
    if (mFirst < 0)
        return;
    mReached[size_t(mFirst)] = 1;
    mLevel[size_t(mFirst)] = 0;
    mStats.ReachableFromFirst = 1;
    std::vector<qint32> queue;
    queue.reserve(mRooms.size());
    queue.push_back(mFirst);
    Walk(std::move(queue));
}

void StatisticsTracker::Recount(const TMap &map)
{
    mMap = &map;
    mValid = true;
    mTouched.clear();
    mStats = MapStatistics();
    const int count = map.RoomCount();
    mRooms.assign(size_t(count), Room());
    mRows.assign(size_t(count), LinkRow{-1, -1, -1, -1, -1, -1, -1, -1});
    mInto.assign(size_t(count), {});
    mReached.assign(size_t(count), 0);
    mLevel.assign(size_t(count), 0);
    mFirst = -1;
    for (int i = 0; i < count; ++i) {
        mRooms[size_t(i)] = Read(map, i);
        Add(mRooms[size_t(i)], +1);
        if (mFirst < 0 && mRooms[size_t(i)].present)
            mFirst = i;
        LinkRow &row = mRows[size_t(i)];
        row = map.Links[size_t(i)];
        for (qint32 &to : row) {
            if (to < 0 || to >= count)
                to = -1;
            else
                mInto[size_t(to)].push_back(i);
        }
    }
    // Each pair once, from its lower room or from the only room that links.
    for (int i = 0; i < count; ++i) {
        const LinkRow &row = mRows[size_t(i)];
        for (int d = 0; d < DirectionCount; ++d) {
            const qint32 to = row[size_t(d)];
            if (to < 0 || to == i || std::find(row.begin(), row.begin() + d, to) != row.begin() + d)
                continue;
            if ((to > i || !Links(to, i)) && Pair(i, to))
                ++mStats.Corridors;
        }
    }
    WalkAfresh();
}
