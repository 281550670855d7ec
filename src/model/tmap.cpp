#include "tmap.h"

#include <algorithm>

int TMap::AddRoomRecord(bool fromArchive)
{
    return AddRoomRecordAt(0, 0, fromArchive);
}

int TMap::AppendRecord(qint32 x, qint32 y, bool fromArchive)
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
    mPositions.push_back({x, y});
    return index;
}

int TMap::AddRoomRecordAt(qint32 x, qint32 y, bool fromArchive)
{
    const int index = AppendRecord(x, y, fromArchive);
    IndexInsert(index);
    return index;
}

int TMap::AddRoomRecordAtIfFree(qint32 x, qint32 y, bool fromArchive)
{
    const CellRef ref = CellAt(CellOf(qint64(x) - mOriginX), CellOf(qint64(y) - mOriginY));
    CellBlock &block = BlockFor(ref.blockKey);
    int &head = block.head[size_t(ref.inBlock)];
    for (int i = head; i >= 0; i = mNextInCell[size_t(i)])
        if (mPositions[size_t(i)].x == x && mPositions[size_t(i)].y == y)
            return -1;
    const int index = AppendRecord(x, y, fromArchive);
    InsertInCell(head, block.tail[size_t(ref.inBlock)], index);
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
    mPositions.reserve(size_t(rooms));
    // A compact map puts several rooms in each block; a sparse one may
    // need a block per room, and then the array grows. The table that
    // finds blocks grows with them: sized for the worst case it would be
    // mostly empty, and too large to stay in the cache.
    mBlocks.reserve(size_t(rooms) / 4 + 16);
}

void TMap::SetRoomPosition(int room, qint32 x, qint32 y)
{
    IndexRemove(room);
    Rooms[room].X = x;
    Rooms[room].Y = y;
    mPositions[size_t(room)] = {x, y};
    IndexInsert(room);
}

void TMap::MoveAll(qint32 dx, qint32 dy)
{
    for (TRoom &room : Rooms) {
        room.X = WrapAdd(room.X, dx);
        room.Y = WrapAdd(room.Y, dy);
    }
    for (Position &p : mPositions)
        p = {WrapAdd(p.x, dx), WrapAdd(p.y, dy)};
    mOriginX += dx;
    mOriginY += dy;
}

void TMap::Forget(int room)
{
    IndexRemove(room);
    mForgotten[size_t(room)] = true;
}

qint64 TMap::CellOf(qint64 v) const
{
    // floor division by the cell size, also for negative values
    static_assert(CellSize == 64, "the shift below divides by 64");
    return v >= 0 ? v >> 6 : ~((~v) >> 6);
}

TMap::CellRef TMap::CellAt(qint64 cx, qint64 cy)
{
    // Cell numbers are kept to 32 bits, as positions wrap around.
    const qint32 x = qint32(cx), y = qint32(cy);
    return {(quint64(quint32(x >> 2)) << 32) | quint64(quint32(y >> 2)), (y & 3) * 4 + (x & 3)};
}

size_t TMap::BlockSlotOf(quint64 key) const
{
    // Multiplicative hashing: the top bits of the product depend on every
    // bit of the key.
    const size_t mask = mBlockSlots.size() - 1;
    size_t slot = size_t((key * 0x9E3779B97F4A7C15ull) >> mBlockShift);
    while (mBlockSlots[slot].block != -1 && mBlockSlots[slot].key != key)
        slot = (slot + 1) & mask;
    return slot;
}

void TMap::GrowBlockSlots(size_t slotCount)
{
    std::vector<BlockSlot> old = std::move(mBlockSlots);
    mBlockSlots.assign(slotCount, BlockSlot());
    mBlockShift = 64;
    for (size_t n = slotCount; n > 1; n /= 2)
        --mBlockShift;
    for (const BlockSlot &slot : old)
        if (slot.block != -1)
            mBlockSlots[BlockSlotOf(slot.key)] = slot;
}

int TMap::BlockOf(quint64 key) const
{
    if (mBlockSlots.empty())
        return -1;
    return mBlockSlots[BlockSlotOf(key)].block;
}

TMap::CellBlock &TMap::BlockFor(quint64 key)
{
    if ((mBlocks.size() + 1) * 2 > mBlockSlots.size())
        GrowBlockSlots(mBlockSlots.empty() ? 256 : mBlockSlots.size() * 2);
    BlockSlot &slot = mBlockSlots[BlockSlotOf(key)];
    if (slot.block == -1) {
        slot.key = key;
        slot.block = int(mBlocks.size());
        CellBlock &block = mBlocks.emplace_back();
        block.head.fill(-1);
        block.tail.fill(-1);
    }
    return mBlocks[size_t(slot.block)];
}

int TMap::CellHead(qint64 cx, qint64 cy) const
{
    const CellRef cell = CellAt(cx, cy);
    const int block = BlockOf(cell.blockKey);
    return block < 0 ? -1 : mBlocks[size_t(block)].head[size_t(cell.inBlock)];
}

void TMap::IndexInsert(int room)
{
    if (mForgotten[size_t(room)])
        return;
    const TRoom &r = Rooms[room];
    const CellRef ref = CellAt(CellOf(r.X - mOriginX), CellOf(r.Y - mOriginY));
    CellBlock &block = BlockFor(ref.blockKey);
    InsertInCell(block.head[size_t(ref.inBlock)], block.tail[size_t(ref.inBlock)], room);
}

void TMap::InsertInCell(int &head, int &tail, int room)
{
    // A new record comes last in its cell: no walk, however many rooms a
    // file piles on one spot.
    if (head < 0 || tail < room) {
        mNextInCell[size_t(room)] = -1;
        if (head < 0)
            head = room;
        else
            mNextInCell[size_t(tail)] = room;
        tail = room;
        return;
    }
    int *link = &head;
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
    const CellRef ref = CellAt(CellOf(r.X - mOriginX), CellOf(r.Y - mOriginY));
    const int blockIndex = BlockOf(ref.blockKey);
    if (blockIndex < 0)
        return;
    CellBlock &block = mBlocks[size_t(blockIndex)];
    int &tail = block.tail[size_t(ref.inBlock)];
    int previous = -1;
    int *link = &block.head[size_t(ref.inBlock)];
    while (*link >= 0 && *link != room) {
        previous = *link;
        link = &mNextInCell[size_t(*link)];
    }
    if (*link != room)
        return;
    *link = mNextInCell[size_t(room)];
    if (tail == room)
        tail = previous;
}

int TMap::FindRoomNear(qint32 x, qint32 y) const
{
    const qint64 rx = qint64(x) - mOriginX;
    const qint64 ry = qint64(y) - mOriginY;
    const qint64 cx0 = CellOf(rx - 3), cx1 = CellOf(rx + 3);
    const qint64 cy0 = CellOf(ry - 3), cy1 = CellOf(ry + 3);
    auto near = [&](int i) {
        const Position &p = mPositions[size_t(i)];
        return qAbs(qint64(p.x) - x) < 4 && qAbs(qint64(p.y) - y) < 4;
    };
    // Nearly always the window lies in one cell, whose list is in
    // ascending order: its first room near the point is the answer.
    if (cx0 == cx1 && cy0 == cy1) {
        for (int i = CellHead(cx0, cy0); i >= 0; i = mNextInCell[size_t(i)])
            if (near(i))
                return i;
        return -1;
    }
    int best = -1;
    for (qint64 cx = cx0; cx <= cx1; ++cx) {
        for (qint64 cy = cy0; cy <= cy1; ++cy) {
            for (int i = CellHead(cx, cy); i >= 0; i = mNextInCell[size_t(i)]) {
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

