#pragma once

#include "tmap.h"

#include <QString>

#include <array>
#include <vector>


// Questions a player asks of a map: which rooms hold something, the
// shortest way to a room, and how much of the labyrinth is known. Plain
// functions over a TMap, shared by the window and the command-line tool.
//
// A deleted room (RoomIsPresent is false) counts nowhere: it is never
// found, never walked through or ended on, and left out of every
// statistic, corridors to it included.

// What a room must hold to be found. A room matches when it meets every
// condition given; the default query matches every room.
struct RoomQuery
{
    QString Text;            // inside Number, Comment or Ingredients, case-insensitive; empty: any
    bool Exit = false;       // must hold the exit
    bool Unexplored = false; // must be unexplored
    qint32 Fountain = 0;     // 1..5: a fountain of that kind; 0: any
    qint32 Golems = 0;       // 1..3; 0: any
    qint32 Treasure = 0;     // 1..2; 0: any
    qint32 Mark = 0;         // 1..4; 0: any
};

// Whether `room` meets every condition of `query` (presence is not asked).
bool RoomMatches(const RoomBody &room, const RoomQuery &query);

// The Ids of the matching rooms, ascending.
std::vector<qint32> FindRooms(const TMap &map, const RoomQuery &query);

// Where a route goes: to one room, or to the nearest room holding the exit,
// an unexplored room, or a fountain of a kind.
struct RouteTarget
{
    enum Kind { Room, Exit, Unexplored, Fountain };
    Kind kind = Room;
    qint32 value = 0;        // Room: its Id; Fountain: the kind 1..5

    bool IsMetBy(const RoomBody &room) const;
};

// A shortest route in steps from room `from` along the map's links (each
// slot of Links is a step from a room to the linked one) to the first room
// that meets `target`, found breadth-first: the Ids of the rooms walked,
// `from` first and the target last. A `from` that meets the target gives
// just itself. Empty when no such room can be reached, or when `from` is
// not a room of the map (or is deleted). Of several shortest routes the one
// taken is the same on every run: directions are tried 1..8 in each room.
std::vector<qint32> FindRoute(const TMap &map, qint32 from, const RouteTarget &target);

// The direction (1..8) of each step of `route`: the slot of the room left
// that links to the room entered. One fewer entries than `route` (none for
// an empty route); 0 for a step between rooms that are not linked.
std::vector<int> RouteDirections(const TMap &map, const std::vector<qint32> &route);

// How much of a labyrinth is known. Kind counts hold kinds 1..N at index
// 0..N-1; values outside a kind's range are not counted.
struct MapStatistics
{
    qint64 Rooms = 0;
    qint64 Explored = 0;
    qint64 Unexplored = 0;
    qint64 Exits = 0;
    std::array<qint64, 5> Fountains{};
    std::array<qint64, 3> Golems{};
    std::array<qint64, 2> Treasure{};
    std::array<qint64, 4> Marks{};
    qint64 Corridors = 0;        // linked pairs of distinct rooms, each pair once
    qint64 IngredientsCost = 0;  // the sum of every room's cost
    qint64 ReachableFromFirst = 0; // rooms reachable from the first room, itself included; 0 for no room
};

// The statistics of `map`. The first room is the present room of the
// lowest index.
MapStatistics ComputeMapStatistics(const TMap &map);
