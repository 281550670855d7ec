#pragma once

#include "room.h"
#include "roomgrid.h"

#include <QVector>
#include <array>
#include <vector>

class ChangeLog;

// The corridor pictures of a map: three parallel arrays, one entry per
// picture, in the order the pictures were added.
struct TPerexod
{
    std::vector<ViewHandle> Pictures;
    std::vector<qint32> RoomA;   // Id of the room whose corridor made the picture
    std::vector<qint32> RoomB;   // Id of the neighbour the corridor leads to

    int size() const { return int(Pictures.size()); }
    void append(ViewHandle picture, qint32 roomA, qint32 roomB)
    {
        Pictures.push_back(picture);
        RoomA.push_back(roomA);
        RoomB.push_back(roomB);
    }
    void reserve(int pictures)
    {
        Pictures.reserve(size_t(pictures));
        RoomA.reserve(size_t(pictures));
        RoomB.reserve(size_t(pictures));
    }
    void clear()
    {
        Pictures.clear();
        RoomA.clear();
        RoomB.clear();
    }
};

// Eight link slots of one room; slot d (1..8) holds the Id of the neighbour
// linked in direction d, or -1.
using LinkRow = std::array<qint32, DirectionCount>;

// One labyrinth map. Records are only appended; a deleted room stays as a
// hidden record, so Rooms[i].Id == i and NextId == Rooms.size() after every
// completed operation.
//
// Where each room stands is kept apart from its record, in the room grid
// that FindNeighbour asks: PositionOf tells it, and it changes only through
// AddRoomRecordAt/SetRoomPosition/MoveAll. Moving the whole map then moves
// the grid's base point and no record.
class TMap
{
public:
    std::vector<RoomBody> Rooms;
    qint32 NextId = 0;
    std::vector<LinkRow> Links;
    TPerexod Perexod;

    int RoomCount() const { return int(Rooms.size()); }
    qint32 &Link(int room, int d) { return Links[size_t(room)][size_t(d - 1)]; }
    qint32 Link(int room, int d) const { return Links[size_t(room)][size_t(d - 1)]; }

    // Appends an all-zero record at (0, 0) with eight -1 links and the given
    // FromArchive; returns its index. Sets neither Id nor NextId.
    int AddRoomRecord(bool fromArchive);
    // The same record placed at (x, y) from the start.
    int AddRoomRecordAt(qint32 x, qint32 y, bool fromArchive);
    // The same, unless a room the search knows (not a forgotten one)
    // stands exactly at (x, y): then nothing is added and the result is -1.
    // One look into the grid, where asking first and adding after took two.
    int AddRoomRecordAtIfFree(qint32 x, qint32 y, bool fromArchive);

    // Takes away the rooms from index `count` on, as if they had never been
    // added: what a load that fails part-way has read. They must not have
    // been moved, linked or shown yet.
    void TruncateRooms(int count);

    // Makes room for `rooms` records in all, so that loading a large file
    // does not copy the map over and over as it grows.
    void Reserve(int rooms);

    // Moves one room (keeps the grid index in step).
    void SetRoomPosition(int room, qint32 x, qint32 y);

    // Adds (dx, dy) to every room, deleted ones included. Constant time for
    // the index: it counts its cells from a base point that moves too.
    void MoveAll(qint32 dx, qint32 dy);

    // Takes a deleted room out of the neighbour search for good: a corridor
    // towards its old place then makes a new room instead of linking to a
    // record nobody can see.
    void Forget(int room);

    // The lowest index of a present room within 3 pixels of (x, y) on both
    // axes, or -1. Looks only at the grid cells near the point.
    int FindRoomNear(qint32 x, qint32 y) const { return mGrid.FindNear(x, y); }

    bool IsForgotten(int room) const { return mGrid.IsForgotten(room); }
    // A deleted room stays as a record that nobody sees: it is out of the
    // neighbour search, not drawn, not saved, not counted and not found.
    bool IsDeleted(int room) const { return mGrid.IsForgotten(room); }
    // Where a room stands (its centre), deleted rooms included: read from
    // the grid's packed table of eight bytes a room.
    RoomGrid::Position PositionOf(int room) const { return mGrid.PositionOf(room); }
    // A room's whole record, its place included.
    TRoom Record(int room) const;
    // Puts a forgotten room back into the neighbour search (undoing a
    // deletion).
    void Remember(int room);

    // Undo support. With a log attached, code about to change a room of
    // the map calls NoteRoom first, and MoveAll tells the log its shift, so
    // the log can give back what a player's action changed. Without one
    // both cost a test. The log is the caller's and must outlive its use.
    void AttachLog(ChangeLog *log) { mLog = log; }
    ChangeLog *Log() const { return mLog; }
    void NoteRoom(int room);

private:
    // Appends the record and its links, without the grid.
    int AppendRecord(bool fromArchive);

    RoomGrid mGrid;
    ChangeLog *mLog = nullptr;
};

// Whether room `room` of `map` is there for the player: every room that has
// not been deleted, a room grown a moment ago included.
inline bool RoomIsPresent(const TMap &map, int room)
{
    return !map.IsDeleted(room);
}
