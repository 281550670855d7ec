/*
 * Answers searches, routes and totals over a TMap that is only read, so nothing is kept between
 * calls. FindRooms puts each record through RoomMatches and a remembered text test. FindRoute
 * searches breadth-first through Links, and RouteDirections turns its list of rooms into direction
 * numbers. ComputeMapStatistics tallies the rooms first, then reuses the presence table of that
 * pass for corridors and reachability. Rooms are handled by index from 0, with a negative number
 * for none, while directions count from 1 and sit in slot d - 1 of a LinkRow.
 */
#include "roomqueries.h"

#include "tmap.h"

namespace {



// N comes from the array, so the accepted range follows the size of the counter: with five
// counters kind 5 raises counts[4], while 0 and 6 are dropped.
template <size_t N>
void CountKind(std::array<qint64, N> &counts, qint32 kind)
{
    if (kind >= 1 && kind <= qint32(N))
        ++counts[size_t(kind - 1)];
}

} // namespace

// A zero or false field of the query asks nothing, so it cannot be used to look for rooms that
// lack something. The text is searched last, once the plain comparisons have passed.
bool RoomMatches(const RoomBody &room, const RoomQuery &query)
{
    if (query.Exit && !room.HasExit)
        return false;
    if (query.Unexplored && !room.Unexplored)
        return false;
    if (query.Fountain != 0 && room.Fountain != query.Fountain)
        return false;
    if (query.Golems != 0 && room.Golems != query.Golems)
        return false;
    if (query.Treasure != 0 && room.Treasure != query.Treasure)
        return false;
    if (query.Mark != 0 && room.Mark != query.Mark)
        return false;
    if (query.Text.isEmpty())
        return true;
    return room.Number.contains(query.Text, Qt::CaseInsensitive)
        || room.Comment.contains(query.Text, Qt::CaseInsensitive)
        || room.Ingredients.contains(query.Text, Qt::CaseInsensitive);
}

std::vector<qint32> FindRooms(const TMap &map, const RoomQuery &query)
{
    // Rooms often share one text (a loaded map shares equal texts of
    // neighbouring records): the answer for the last text seen in each
    // field is kept and given again for the same string.
    struct LastText
    {
        const QChar *data = nullptr;
        qsizetype size = -1;
        bool holds = false;
    };
    // One memory for each field, since neighbouring rooms may share a comment but differ in
    // number.
    LastText last[3];
    auto holds = [&](const QString &text, LastText &seen) {
        // Address and length are compared, not characters. Equal text at another address is just
        // searched again, and an address stays valid here because the map does not change during
        // the search.
        if (text.constData() != seen.data || text.size() != seen.size) {
            seen.data = text.constData();
            seen.size = text.size();
            seen.holds = text.contains(query.Text, Qt::CaseInsensitive);
        }
        return seen.holds;
    };
    // With its text cleared, RoomMatches decides on the other conditions alone; the text is then
    // tested through the remembered answers.
    RoomQuery filters = query;
    filters.Text.clear();
    std::vector<qint32> found;
    for (int i = 0; i < map.RoomCount(); ++i) {
        const RoomBody &room = map.Rooms[size_t(i)];
        if (!RoomMatches(room, filters))
            continue;
        if (!query.Text.isEmpty() && !holds(room.Number, last[0]) && !holds(room.Comment, last[1])
            && !holds(room.Ingredients, last[2]))
            continue;
        if (RoomIsPresent(map, i))
            found.push_back(i);
    }
    return found;
}

bool RouteTarget::IsMetBy(const RoomBody &room) const
{
    switch (kind) {
    case Room: return room.Id == value;
    case Exit: return room.HasExit;
    case Unexplored: return room.Unexplored;
    case Fountain: return room.Fountain == value;
    }
    return false;
}

std::vector<qint32> FindRoute(const TMap &map, qint32 from, const RouteTarget &target)
{
    const int count = map.RoomCount();
    if (from < 0 || from >= count || !RoomIsPresent(map, int(from)))
        return {};
    // came[i]: the room the search reached i from, i itself for the start;
    // Unreached, or Deleted once a link to a deleted room has been met.
    constexpr qint32 Unreached = -1, Deleted = -2;
    // This one table marks the rooms already met and also holds the way back to the start.
    std::vector<qint32> came(size_t(count), Unreached);
    std::vector<qint32> queue;
    queue.reserve(size_t(count));
    came[size_t(from)] = from;
    queue.push_back(from);
    int reached = -1;
    for (size_t head = 0; head < queue.size(); ++head) {
        const int room = queue[head];
        // The test is made when a room leaves the queue, so the start is tested first and nearer
        // rooms come before farther ones. A Room target is compared with the index, not through
        // IsMetBy.
        if (target.kind == RouteTarget::Room ? room == target.value : target.IsMetBy(map.Rooms[size_t(room)])) {
            reached = room;
            break;
        }
        const LinkRow &row = map.Links[size_t(room)];
        for (int d = 0; d < DirectionCount; ++d) {
            const qint32 next = row[size_t(d)];
            if (next < 0 || next >= count || came[size_t(next)] != Unreached)
                continue;
            // Each room is asked about once, when first met.
            if (!RoomIsPresent(map, int(next))) {
                came[size_t(next)] = Deleted;
                continue;
            }
            came[size_t(next)] = room;
            queue.push_back(next);
        }
    }
    if (reached < 0)
        return {};
    std::vector<qint32> route;
    // The chain runs from the target back to the start: with came[2] = 7 and came[7] = 4, a route
    // from 4 to 2 is gathered as 2, 7, 4 and returned as 4, 7, 2.
    for (int room = reached; room != from; room = came[size_t(room)])
        route.push_back(room);
    route.push_back(from);
    return std::vector<qint32>(route.rbegin(), route.rend());
}

std::vector<int> RouteDirections(const TMap &map, const std::vector<qint32> &route)
{
    std::vector<int> directions;
    for (size_t i = 1; i < route.size(); ++i) {
        int step = 0;
        const qint32 a = route[i - 1];
        // A room number outside the map leaves the step at 0. When two slots lead to the same
        // room, the lower direction is given.
        if (a >= 0 && a < map.RoomCount())
            for (int d = 1; d <= DirectionCount && step == 0; ++d)
                if (map.Link(a, d) == route[i])
                    step = d;
        directions.push_back(step);
    }
    return directions;
}

MapStatistics ComputeMapStatistics(const TMap &map)
{
    MapStatistics s;
    const int count = map.RoomCount();
    std::vector<char> present(size_t(count), 1);
    int first = -1;
    for (int i = 0; i < count; ++i) {
        const RoomBody &room = map.Rooms[size_t(i)];
        if (!RoomIsPresent(map, i)) {
            present[size_t(i)] = 0;
            continue;
        }
        if (first < 0)
            first = i;
        ++s.Rooms;
        ++(room.Unexplored ? s.Unexplored : s.Explored);
        if (room.HasExit)
            ++s.Exits;
        CountKind(s.Fountains, room.Fountain);
        CountKind(s.Golems, room.Golems);
        CountKind(s.Treasure, room.Treasure);
        CountKind(s.Marks, room.Mark);
        s.IngredientsCost += room.IngredientsCost;
    }
    // Takes a direction from 1 and gives -1 for an empty slot, a number outside the map or a
    // deleted room, so the passes below need no checks of their own.
    auto linked = [&](int room, int d) {
        const qint32 to = map.Links[size_t(room)][size_t(d - 1)];
        return to >= 0 && to < count && present[size_t(to)] ? to : -1;
    };
    // A pair is counted from its lower room, or from the higher one when
    // only the higher one links to it; two slots to one room count once.
    for (int i = 0; i < count; ++i) {
        if (!present[size_t(i)])
            continue;
        const LinkRow &row = map.Links[size_t(i)];
        for (int d = 1; d <= DirectionCount; ++d) {
            const int to = linked(i, d);
            if (to < 0 || to == i)
                continue;
            bool counted = false;
            for (int e = 1; e < d && !counted; ++e)
                counted = row[size_t(e - 1)] == to;
            // Rooms 2 and 5 linked both ways are counted at room 2; at room 5 the link back is
            // found in the row of 2 and the pair is skipped. If only 5 links to 2, it is counted
            // at 5.
            if (!counted && to < i) {
                // The way back is nearly always the opposite slot.
                const LinkRow &back = map.Links[size_t(to)];
                counted = back[size_t(Opposite(d) - 1)] == i;
                for (int e = 1; e <= DirectionCount && !counted; ++e)
                    counted = back[size_t(e - 1)] == i;
            }
            if (!counted)
                ++s.Corridors;
        }
    }
    // Links are followed in their own direction only, so a room that leads to the first one but
    // cannot be reached from it is left out. Each room enters the queue once, which makes the
    // queue's length the answer.
    if (first >= 0) {
        std::vector<char> seen(size_t(count), 0);
        std::vector<qint32> queue;
        queue.reserve(size_t(count));
        seen[size_t(first)] = 1;
        queue.push_back(first);
        for (size_t head = 0; head < queue.size(); ++head)
            for (int d = 1; d <= DirectionCount; ++d) {
                const int next = linked(queue[head], d);
                if (next >= 0 && !seen[size_t(next)]) {
                    seen[size_t(next)] = 1;
                    queue.push_back(next);
                }
            }
        s.ReachableFromFirst = qint64(queue.size());
    }
    return s;
}
