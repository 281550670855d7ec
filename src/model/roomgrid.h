#pragma once

#include "room.h"

#include <array>
#include <vector>

// Where the rooms of a map stand, and which room stands near a point: the
// neighbour search that growth, loading and merging ask for every corridor.
// Rooms are numbered as the map numbers them, in the order they were
// appended; a forgotten room keeps its number but is never found again.
//
// The answer is the one a scan of every room in index order would give (the
// lowest-numbered room within 3 pixels on both axes), found by looking only
// at the cells near the point.
class RoomGrid
{
public:
    int Count() const { return int(mPositions.size()); }

    // Appends room Count() at (x, y) and lists it in its cell.
    void Append(qint32 x, qint32 y);
    // Appends room Count() at (x, y) unless a listed room stands exactly
    // there; returns whether it did. One look into the cell, where asking
    // first and appending after took two.
    bool AppendIfFree(qint32 x, qint32 y);
    // Makes room for `rooms` rooms in all.
    void Reserve(int rooms);
    // Takes away the rooms from number `count` on, as if never appended.
    void Truncate(int count);

    // Moves one room.
    void Move(int room, qint32 x, qint32 y);
    // Adds (dx, dy) to every room, forgotten ones included, in constant
    // time: places and cells are counted from a base point that moves.
    void MoveAll(qint32 dx, qint32 dy);
    // Takes a room out of the search for good.
    void Forget(int room);
    // Lists a forgotten room again where it stands.
    void Remember(int room);
    bool IsForgotten(int room) const { return mForgotten[size_t(room)]; }

    // The lowest number of a room that is not forgotten within 3 pixels of
    // (x, y) on both axes, or -1.
    int FindNear(qint32 x, qint32 y) const;

    struct Position
    {
        qint32 x;
        qint32 y;
    };
    // Where a room stands, from the packed table the search compares.
    Position PositionOf(int room) const
    {
        const Position o = mPositions[size_t(room)];
        return {qint32(quint32(o.x) + mBaseX), qint32(quint32(o.y) + mBaseY)};
    }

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
    void PlaceAround(qint32 x, qint32 y);
    // Appends the room without listing it in a cell.
    void AppendUnlisted(qint32 x, qint32 y);
    void List(int room);
    // Enters `room` in the ascending list of a cell, given its first and
    // last room (-1: empty).
    void InsertInCell(int &head, int &tail, int room);
    void Unlist(int room);

    // Where cell 0 begins.
    quint32 mBaseX = 0;
    quint32 mBaseY = 0;

    // The cells are kept in blocks of 4 x 4. A block holds, for each of its
    // cells, the first and last room of the cell's list (-1: empty);
    // mNextInCell[room] chains the rooms of one cell in ascending order.
    // Blocks sit in one array in the order they were made, so rooms made or
    // loaded near each other are looked up in the same cache lines, and a
    // small open-addressing table finds a block by its key.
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
    // A place as the table keeps it: its offset from the base, wrapping
    // around at 2^32.
    Position OffsetOf(qint32 x, qint32 y) const { return {qint32(quint32(x) - mBaseX), qint32(quint32(y) - mBaseY)}; }
    // The cell of a room at `offset` from the base.
    static CellRef CellOfOffset(Position offset);
    // The block with `key`, or -1.
    int BlockOf(quint64 key) const;
    // The block with `key`, made empty if there was none.
    CellBlock &BlockFor(quint64 key);
    size_t BlockSlotOf(quint64 key) const;
    void GrowBlockSlots(size_t slotCount);
    int CellHead(quint32 cx, quint32 cy) const;
    // FindNear for a window over more than one cell.
    int FindAcross(qint32 x, qint32 y, quint32 cx0, quint32 cx1, quint32 cy0, quint32 cy1) const;

    std::vector<CellBlock> mBlocks;
    std::vector<BlockSlot> mBlockSlots;
    int mBlockShift = 64;  // 64 - log2(mBlockSlots.size())
    size_t mBlockMask = 0; // mBlockSlots.size() - 1
    std::vector<int> mNextInCell;
    // Every room's position, packed, as its offset from the base: the
    // search compares positions here, in a small array that stays in the
    // cache, instead of reaching into each candidate's large record.
    std::vector<Position> mPositions;
    std::vector<bool> mForgotten;
};
