#pragma once

#include "room.h"

#include <QVector>
#include <array>
#include <vector>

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
// Room positions change only through AddRoomRecord/SetRoomPosition/MoveAll/
// Forget, which keep the grid index that FindNeighbour uses up to date.
class TMap
{
public:
    std::vector<TRoom> Rooms;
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

    // Makes room for `rooms` records in all, so that loading a large file
    // does not copy the map over and over as it grows.
    void Reserve(int rooms);

    // Moves one room (keeps the grid index in step).
    void SetRoomPosition(int room, qint32 x, qint32 y);

    // Adds (dx, dy) to every room, deleted ones included. Constant time for
    // the index: it stores positions relative to an origin that moves too.
    void MoveAll(qint32 dx, qint32 dy);

    // Takes a deleted room out of the neighbour search for good: a corridor
    // towards its old place then makes a new room instead of linking to a
    // record nobody can see.
    void Forget(int room);

    // The lowest index of a present room within 3 pixels of (x, y) on both
    // axes, or -1. Looks only at the grid cells near the point.
    int FindRoomNear(qint32 x, qint32 y) const;

private:
    // Larger than the 7-pixel search window, smaller than the 70-pixel grid:
    // a search nearly always looks at one cell holding at most one room.
    static constexpr int CellSize = 64;
    static quint64 CellKey(qint64 cx, qint64 cy);
    static int ShiftFor(size_t slotCount);
    qint64 CellOf(qint64 v) const;
    void IndexInsert(int room);
    void IndexRemove(int room);

    qint64 mOriginX = 0;
    qint64 mOriginY = 0;
    // Open-addressing table of grid cells. A slot holds the cell's key and
    // the first and last room of its list (head -2: unused slot, -1: empty
    // list); mNextInCell[room] chains the rooms of one cell in ascending
    // index order. A slot is 16 bytes, so a probe touches one cache line.
    struct CellSlot
    {
        quint64 key = 0;
        int head = -2;
        int tail = -1;
    };
    CellSlot &CellOfKey(quint64 key);
    int CellHeadOf(quint64 key) const;
    // The slot holding `key`, or the free slot where it would go.
    size_t CellSlotOf(quint64 key) const;
    void GrowCells(size_t slotCount);
    std::vector<CellSlot> mCells;
    int mCellShift = 64; // 64 - log2(mCells.size())
    size_t mCellsUsed = 0;
    std::vector<int> mNextInCell;
    std::vector<bool> mForgotten;
};
