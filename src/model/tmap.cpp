#include "tmap.h"

#include <algorithm>

int TMap::AddRoomRecord(bool fromArchive)
{
    return AddRoomRecordAt(0, 0, fromArchive);
}

int TMap::AddRoomRecordAt(qint32 x, qint32 y, bool fromArchive)
{
    const int index = RoomCount();
    TRoom &room = Rooms.emplace_back();
    room.X = x;
    room.Y = y;
    room.FromArchive = fromArchive;
    LinkRow row;
    row.fill(-1);
    Links.push_back(row);
    mForgotten.push_back(false);
    mNextInCell.push_back(-1);
    IndexInsert(index);
    return index;
}

void TMap::Reserve(int rooms)
{
    if (rooms <= RoomCount())
        return;
    Rooms.reserve(size_t(rooms));
    Links.reserve(size_t(rooms));
    mForgotten.reserve(size_t(rooms));
    mNextInCell.reserve(size_t(rooms));
    size_t cells = 1024;
    while (cells < size_t(rooms) * 2)
        cells *= 2;
    if (cells > mCells.size())
        GrowCells(cells);
}

void TMap::SetRoomPosition(int room, qint32 x, qint32 y)
{
    IndexRemove(room);
    Rooms[room].X = x;
    Rooms[room].Y = y;
    IndexInsert(room);
}

void TMap::MoveAll(qint32 dx, qint32 dy)
{
    for (TRoom &room : Rooms) {
        room.X = WrapAdd(room.X, dx);
        room.Y = WrapAdd(room.Y, dy);
    }
    mOriginX += dx;
    mOriginY += dy;
}

void TMap::Forget(int room)
{
    IndexRemove(room);
    mForgotten[size_t(room)] = true;
}

int TMap::ShiftFor(size_t slotCount)
{
    int bits = 0;
    while ((size_t(1) << bits) < slotCount)
        ++bits;
    return 64 - bits;
}

quint64 TMap::CellKey(qint64 cx, qint64 cy)
{
    return (quint64(quint32(qint32(cx))) << 32) | quint64(quint32(qint32(cy)));
}

qint64 TMap::CellOf(qint64 v) const
{
    // floor division by the cell size, also for negative values
    static_assert(CellSize == 64, "the shift below divides by 64");
    return v >= 0 ? v >> 6 : ~((~v) >> 6);
}

// Cells are hashed in blocks of 4 x 4: the block's key picks a group of 16
// slots by multiplicative hashing (the top bits of the product depend on
// every bit of the key), and the cell's place in its block picks the slot in
// the group. Neighbouring cells thus share cache lines, and rooms loaded or
// grown next to each other find each other in the cache.
size_t TMap::CellSlotOf(quint64 key) const
{
    const size_t mask = mCells.size() - 1;
    const quint64 block = (key >> 2) & 0x3FFFFFFF3FFFFFFFull;
    const size_t inBlock = size_t(((key & 3) << 2) | ((key >> 32) & 3));
    size_t slot = (size_t((block * 0x9E3779B97F4A7C15ull) >> mCellShift) & ~size_t(15)) | inBlock;
    while (mCells[slot].head != -2 && mCells[slot].key != key)
        slot = (slot + 1) & mask;
    return slot;
}

void TMap::GrowCells(size_t slotCount)
{
    std::vector<CellSlot> old = std::move(mCells);
    mCells.assign(slotCount, CellSlot());
    mCellShift = ShiftFor(slotCount);
    for (const CellSlot &cell : old)
        if (cell.head != -2)
            mCells[CellSlotOf(cell.key)] = cell;
}

TMap::CellSlot &TMap::CellOfKey(quint64 key)
{
    if ((mCellsUsed + 1) * 2 > mCells.size())
        GrowCells(mCells.empty() ? 1024 : mCells.size() * 2);
    CellSlot &cell = mCells[CellSlotOf(key)];
    if (cell.head == -2) {
        ++mCellsUsed;
        cell.key = key;
        cell.head = -1;
        cell.tail = -1;
    }
    return cell;
}

int TMap::CellHeadOf(quint64 key) const
{
    if (mCells.empty())
        return -1;
    const CellSlot &cell = mCells[CellSlotOf(key)];
    return cell.head == -2 ? -1 : cell.head;
}

void TMap::IndexInsert(int room)
{
    if (mForgotten[size_t(room)])
        return;
    const TRoom &r = Rooms[room];
    CellSlot &cell = CellOfKey(CellKey(CellOf(r.X - mOriginX), CellOf(r.Y - mOriginY)));
    // A new record comes last in its cell: no walk, however many rooms a
    // file piles on one spot.
    if (cell.head < 0 || cell.tail < room) {
        mNextInCell[size_t(room)] = -1;
        if (cell.head < 0)
            cell.head = room;
        else
            mNextInCell[size_t(cell.tail)] = room;
        cell.tail = room;
        return;
    }
    int *link = &cell.head;
    while (*link >= 0 && *link < room)
        link = &mNextInCell[size_t(*link)];
    mNextInCell[size_t(room)] = *link;
    *link = room;
}

void TMap::IndexRemove(int room)
{
    if (mForgotten[size_t(room)])
        return;
    const TRoom &r = Rooms[room];
    CellSlot &cell = CellOfKey(CellKey(CellOf(r.X - mOriginX), CellOf(r.Y - mOriginY)));
    int previous = -1;
    int *link = &cell.head;
    while (*link >= 0 && *link != room) {
        previous = *link;
        link = &mNextInCell[size_t(*link)];
    }
    if (*link != room)
        return;
    *link = mNextInCell[size_t(room)];
    if (cell.tail == room)
        cell.tail = previous;
}

int TMap::FindRoomNear(qint32 x, qint32 y) const
{
    const qint64 rx = qint64(x) - mOriginX;
    const qint64 ry = qint64(y) - mOriginY;
    const qint64 cx0 = CellOf(rx - 3), cx1 = CellOf(rx + 3);
    const qint64 cy0 = CellOf(ry - 3), cy1 = CellOf(ry + 3);
    auto near = [&](int i) {
        const TRoom &r = Rooms[i];
        return qAbs(qint64(r.X) - x) < 4 && qAbs(qint64(r.Y) - y) < 4;
    };
    // Nearly always the window lies in one cell, whose list is in
    // ascending order: its first room near the point is the answer.
    if (cx0 == cx1 && cy0 == cy1) {
        for (int i = CellHeadOf(CellKey(cx0, cy0)); i >= 0; i = mNextInCell[size_t(i)])
            if (near(i))
                return i;
        return -1;
    }
    int best = -1;
    for (qint64 cx = cx0; cx <= cx1; ++cx) {
        for (qint64 cy = cy0; cy <= cy1; ++cy) {
            for (int i = CellHeadOf(CellKey(cx, cy)); i >= 0; i = mNextInCell[size_t(i)]) {
                if (best != -1 && i >= best)
                    break;
                if (near(i)) {
                    best = i;
                    break;
                }
            }
        }
    }
    return best;
}
