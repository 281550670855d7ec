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
    int FindRoomNear(qint32 x, qint32 y) const;

    bool IsForgotten(int room) const { return mForgotten[size_t(room)]; }

private:
    // Cells are as wide as the grid step, and placed so that the first room
    // the grid takes in sits in the middle of its cell. Every room on that
    // room's lattice then has its whole 7-pixel search window in its own
    // cell, and a search looks at one cell holding one room, whatever the
    // lattice's offset. Rooms off the lattice are found just as well, at
    // times with a look into a second cell.
    //
    // Cells are counted from a base point that moves with the map. Offsets
    // from it wrap around at 2^32, as positions do, so a room a move has
    // carried over the edge of the coordinates stays in its cell; the cells
    // by the edge (a narrow last one, then cell 0) are searched as any two
    // neighbours.
    static constexpr quint32 CellSize = GridStep;
    // Fixes the base so that (x, y) lies in the middle of its cell, while
    // the grid holds nothing yet.
    void PlaceGridAround(qint32 x, qint32 y);
    // Appends the record without entering it in the grid.
    int AppendRecord(qint32 x, qint32 y, bool fromArchive);
    void IndexInsert(int room);
    // Enters `room` in the ascending list of a cell, given its first and
    // last room (-1: empty).
    void InsertInCell(int &head, int &tail, int room);
    void IndexRemove(int room);

    // Where cell 0 begins.
    quint32 mBaseX = 0;
    quint32 mBaseY = 0;

    // The grid is kept in blocks of 4 x 4 cells. A block holds, for each of
    // its cells, the first and last room of the cell's list (-1: empty);
    // mNextInCell[room] chains the rooms of one cell in ascending index
    // order. Blocks sit in one array in the order they were made, so rooms
    // made or loaded near each other are looked up in the same cache lines,
    // and a small open-addressing table finds a block by its key.
    struct CellBlock
    {
        std::array<int, 16> head;
        std::array<int, 16> tail;
    };
    struct BlockSlot
    {
        quint64 key = 0;
        int block = -1; // -1: unused slot
    };
    struct CellRef
    {
        quint64 blockKey;
        int inBlock;
    };
    static CellRef CellAt(quint32 cx, quint32 cy);
    // The cell of a room standing at (x, y).
    CellRef CellOfPlace(qint32 x, qint32 y) const;
    // The block with `key`, or -1.
    int BlockOf(quint64 key) const;
    // The block with `key`, made empty if there was none.
    CellBlock &BlockFor(quint64 key);
    size_t BlockSlotOf(quint64 key) const;
    void GrowBlockSlots(size_t slotCount);
    int CellHead(quint32 cx, quint32 cy) const;
    // FindRoomNear for a window over more than one cell.
    int FindRoomAcross(qint32 x, qint32 y, quint32 cx0, quint32 cx1, quint32 cy0, quint32 cy1) const;
    std::vector<CellBlock> mBlocks;
    std::vector<BlockSlot> mBlockSlots;
    int mBlockShift = 64; // 64 - log2(mBlockSlots.size())
    size_t mBlockMask = 0; // mBlockSlots.size() - 1
    std::vector<int> mNextInCell;
    // Every room's position again, packed: the search compares positions
    // here, in a small array that stays in the cache, instead of reaching
    // into each candidate's large record.
    struct Position
    {
        qint32 x;
        qint32 y;
    };
    std::vector<Position> mPositions;
    std::vector<bool> mForgotten;
};
