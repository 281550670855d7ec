#include "roomqueries.h"

#include "mapview.h"

namespace {

bool Present(const TRoom &room, const MapView *view)
{
    return !view || RoomIsPresent(room, *view);
}

// The room a link slot leads to, or -1 for none (an empty slot, a value
// outside the map, or a deleted room).
int LinkedRoom(const TMap &map, int room, int d, const MapView *view)
{
    const qint32 to = map.Links[size_t(room)][size_t(d - 1)];
    if (to < 0 || to >= map.RoomCount() || !Present(map.Rooms[size_t(to)], view))
        return -1;
    return to;
}

template <size_t N>
void CountKind(std::array<qint64, N> &counts, qint32 kind)
{
    if (kind >= 1 && kind <= qint32(N))
        ++counts[size_t(kind - 1)];
}

} // namespace

bool RoomMatches(const TRoom &room, const RoomQuery &query)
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

std::vector<qint32> FindRooms(const TMap &map, const RoomQuery &query, const MapView *view)
{
    std::vector<qint32> found;
    for (int i = 0; i < map.RoomCount(); ++i) {
        const TRoom &room = map.Rooms[size_t(i)];
        if (RoomMatches(room, query) && Present(room, view))
            found.push_back(i);
    }
    return found;
}

bool RouteTarget::IsMetBy(const TRoom &room) const
{
    switch (kind) {
    case Room: return room.Id == value;
    case Exit: return room.HasExit;
    case Unexplored: return room.Unexplored;
    case Fountain: return room.Fountain == value;
    }
    return false;
}

std::vector<qint32> FindRoute(const TMap &map, qint32 from, const RouteTarget &target, const MapView *view)
{
    const int count = map.RoomCount();
    if (from < 0 || from >= count || !Present(map.Rooms[size_t(from)], view))
        return {};
    // came[i]: the room the search reached i from; -1 unreached, i itself for the start.
    std::vector<qint32> came(size_t(count), -1);
    std::vector<qint32> queue;
    queue.reserve(size_t(count));
    came[size_t(from)] = from;
    queue.push_back(from);
    int reached = -1;
    for (size_t head = 0; head < queue.size(); ++head) {
        const int room = queue[head];
        if (target.IsMetBy(map.Rooms[size_t(room)])) {
            reached = room;
            break;
        }
        for (int d = 1; d <= DirectionCount; ++d) {
            const int next = LinkedRoom(map, room, d, view);
            if (next >= 0 && came[size_t(next)] < 0) {
                came[size_t(next)] = room;
                queue.push_back(next);
            }
        }
    }
    if (reached < 0)
        return {};
    std::vector<qint32> route;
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
        if (a >= 0 && a < map.RoomCount())
            for (int d = 1; d <= DirectionCount && step == 0; ++d)
                if (map.Link(a, d) == route[i])
                    step = d;
        directions.push_back(step);
    }
    return directions;
}

MapStatistics ComputeMapStatistics(const TMap &map, const MapView *view)
{
    MapStatistics s;
    const int count = map.RoomCount();
    int first = -1;
    for (int i = 0; i < count; ++i) {
        const TRoom &room = map.Rooms[size_t(i)];
        if (!Present(room, view))
            continue;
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
        // A pair is counted from its lower room, or from the higher one when
        // only the higher one links to it; two slots to one room count once.
        for (int d = 1; d <= DirectionCount; ++d) {
            const int to = LinkedRoom(map, i, d, view);
            if (to < 0 || to == i)
                continue;
            bool counted = false;
            for (int e = 1; e < d && !counted; ++e)
                counted = map.Link(i, e) == to;
            if (!counted && to < i)
                for (int e = 1; e <= DirectionCount && !counted; ++e)
                    counted = map.Link(to, e) == i;
            if (!counted)
                ++s.Corridors;
        }
    }
    if (first >= 0) {
        std::vector<char> seen(size_t(count), 0);
        std::vector<qint32> queue;
        queue.reserve(size_t(count));
        seen[size_t(first)] = 1;
        queue.push_back(first);
        for (size_t head = 0; head < queue.size(); ++head)
            for (int d = 1; d <= DirectionCount; ++d) {
                const int next = LinkedRoom(map, queue[head], d, view);
                if (next >= 0 && !seen[size_t(next)]) {
                    seen[size_t(next)] = 1;
                    queue.push_back(next);
                }
            }
        s.ReachableFromFirst = qint64(queue.size());
    }
    return s;
}
