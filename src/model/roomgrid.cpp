#include "roomgrid.h"

void RoomGrid::AppendUnlisted(qint32 x, qint32 y)
{
    mForgotten.push_back(false);
    mNextInCell.push_back(-1);
    mPositions.push_back(OffsetOf(x, y));
}

void RoomGrid::Append(qint32 x, qint32 y)
{
    AppendUnlisted(x, y);
    List(Count() - 1);
}

bool RoomGrid::AppendIfFree(qint32 x, qint32 y)
{
    PlaceAround(x, y);
    const Position offset = OffsetOf(x, y);
    const CellRef ref = CellOfOffset(offset);
    CellBlock &block = BlockFor(ref.blockKey);
    int &head = block.head[size_t(ref.inBlock)];
    for (int i = head; i >= 0; i = mNextInCell[size_t(i)])
        if (mPositions[size_t(i)].x == offset.x && mPositions[size_t(i)].y == offset.y)
            return false;
    AppendUnlisted(x, y);
    InsertInCell(head, block.tail[size_t(ref.inBlock)], Count() - 1);
    return true;
}

void RoomGrid::Reserve(int rooms)
{
    mForgotten.reserve(size_t(rooms));
    mNextInCell.reserve(size_t(rooms));
    mPositions.reserve(size_t(rooms));
    // A compact map puts several rooms in each block; a sparse one may
    // need a block per room, and then the array grows. The table that
    // finds blocks grows with them: sized for the worst case it would be
    // mostly empty, and too large to stay in the cache.
    mBlocks.reserve(size_t(rooms) / 4 + 16);
}

void RoomGrid::Truncate(int count)
{
    // Every cell lists its rooms in ascending order, so the rooms to go are
    // the end of each list they are in: each such cell is cut once, after
    // its last room that stays.
    for (int i = Count() - 1; i >= count; --i) {
        if (mForgotten[size_t(i)])
            continue;
        const CellRef ref = CellOfOffset(mPositions[size_t(i)]);
        const int blockIndex = BlockOf(ref.blockKey);
        if (blockIndex < 0)
            continue;
        CellBlock &block = mBlocks[size_t(blockIndex)];
        int &tail = block.tail[size_t(ref.inBlock)];
        if (tail < count)
            continue;
        int last = -1;
        int *link = &block.head[size_t(ref.inBlock)];
        while (*link >= 0 && *link < count) {
            last = *link;
            link = &mNextInCell[size_t(*link)];
        }
        *link = -1;
        tail = last;
    }
    const size_t keep = size_t(count);
    mForgotten.resize(keep);
    mNextInCell.resize(keep);
    mPositions.resize(keep);
}

void RoomGrid::Move(int room, qint32 x, qint32 y)
{
    Unlist(room);
    mPositions[size_t(room)] = OffsetOf(x, y);
    List(room);
}

void RoomGrid::MoveAll(qint32 dx, qint32 dy)
{
    // Positions are kept from the base: moving it moves every room.
    mBaseX += quint32(dx);
    mBaseY += quint32(dy);
}

void RoomGrid::Forget(int room)
{
    Unlist(room);
    mForgotten[size_t(room)] = true;
}

void RoomGrid::Remember(int room)
{
    if (!mForgotten[size_t(room)])
        return;
    mForgotten[size_t(room)] = false;
    List(room);
}

void RoomGrid::PlaceAround(qint32 x, qint32 y)
{
    if (!mBlocks.empty())
        return;
    const quint32 baseX = quint32(x) - CellSize / 2, baseY = quint32(y) - CellSize / 2;
    // Rooms appended before keep their places from the new base.
    for (Position &p : mPositions)
        p = {qint32(quint32(p.x) + mBaseX - baseX), qint32(quint32(p.y) + mBaseY - baseY)};
    mBaseX = baseX;
    mBaseY = baseY;
}

RoomGrid::CellRef RoomGrid::CellAt(quint32 cx, quint32 cy)
{
    return {(quint64(cx >> 2) << 32) | quint64(cy >> 2), int((cy & 3) * 4 + (cx & 3))};
}

RoomGrid::CellRef RoomGrid::CellOfOffset(Position offset)
{
    return CellAt(quint32(offset.x) / CellSize, quint32(offset.y) / CellSize);
}

size_t RoomGrid::BlockSlotOf(quint64 key) const
{
    // Multiplicative hashing: the top bits of the product depend on every
    // bit of the key.
    size_t slot = size_t((key * 0x9E3779B97F4A7C15ull) >> mBlockShift);
    while (mBlockSlots[slot].block != -1 && mBlockSlots[slot].key != key)
        slot = (slot + 1) & mBlockMask;
    return slot;
}

void RoomGrid::GrowBlockSlots(size_t slotCount)
{
    std::vector<BlockSlot> old = std::move(mBlockSlots);
    mBlockSlots.assign(slotCount, BlockSlot());
    mBlockMask = slotCount - 1;
    mBlockShift = 64;
    for (size_t n = slotCount; n > 1; n /= 2)
        --mBlockShift;
    for (const BlockSlot &slot : old)
        if (slot.block != -1)
            mBlockSlots[BlockSlotOf(slot.key)] = slot;
}

int RoomGrid::BlockOf(quint64 key) const
{
    if (mBlockSlots.empty())
        return -1;
    return mBlockSlots[BlockSlotOf(key)].block;
}

RoomGrid::CellBlock &RoomGrid::BlockFor(quint64 key)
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

int RoomGrid::CellHead(quint32 cx, quint32 cy) const
{
    const CellRef cell = CellAt(cx, cy);
    const int block = BlockOf(cell.blockKey);
    return block < 0 ? -1 : mBlocks[size_t(block)].head[size_t(cell.inBlock)];
}

void RoomGrid::List(int room)
{
    if (mForgotten[size_t(room)])
        return;
    const Position p = PositionOf(room);
    PlaceAround(p.x, p.y);
    const CellRef ref = CellOfOffset(mPositions[size_t(room)]);
    CellBlock &block = BlockFor(ref.blockKey);
    InsertInCell(block.head[size_t(ref.inBlock)], block.tail[size_t(ref.inBlock)], room);
}

void RoomGrid::InsertInCell(int &head, int &tail, int room)
{
    // A new room comes last in its cell: no walk, however many rooms a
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

void RoomGrid::Unlist(int room)
{
    if (mForgotten[size_t(room)])
        return;
    const CellRef ref = CellOfOffset(mPositions[size_t(room)]);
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

namespace {

// Within 3 pixels on both axes, as plain numbers: the two ends of the
// coordinates are far apart.
bool IsNear(RoomGrid::Position p, qint32 x, qint32 y)
{
    return quint64(qint64(p.x) - x + 3) <= 6 && quint64(qint64(p.y) - y + 3) <= 6;
}

} // namespace

int RoomGrid::FindNear(qint32 x, qint32 y) const
{
    if (mBlocks.empty())
        return -1;
    // The cells of the window's low and high corners.
    const quint32 lowX = quint32(x) - mBaseX - 3, lowY = quint32(y) - mBaseY - 3;
    const quint32 cx0 = lowX / CellSize, cx1 = (lowX + 6) / CellSize;
    const quint32 cy0 = lowY / CellSize, cy1 = (lowY + 6) / CellSize;
    if (cx0 != cx1 || cy0 != cy1)
        return FindAcross(x, y, cx0, cx1, cy0, cy1);
    // Nearly always the window lies in one cell, whose list is in
    // ascending order: its first room near the point is the answer.
    const CellRef cell = CellAt(cx0, cy0);
    const int block = mBlockSlots[BlockSlotOf(cell.blockKey)].block;
    if (block < 0)
        return -1;
    for (int i = mBlocks[size_t(block)].head[size_t(cell.inBlock)]; i >= 0; i = mNextInCell[size_t(i)])
        if (IsNear(PositionOf(i), x, y))
            return i;
    return -1;
}

int RoomGrid::FindAcross(qint32 x, qint32 y, quint32 cx0, quint32 cx1, quint32 cy0, quint32 cy1) const
{
    const std::array<quint32, 2> columns = {cx0, cx1}, rows = {cy0, cy1};
    int best = -1;
    for (size_t c = 0; c < (cx0 == cx1 ? 1u : 2u); ++c) {
        for (size_t r = 0; r < (cy0 == cy1 ? 1u : 2u); ++r) {
            for (int i = CellHead(columns[c], rows[r]); i >= 0; i = mNextInCell[size_t(i)]) {
                if (best != -1 && i >= best)
                    break;
                if (IsNear(PositionOf(i), x, y)) {
                    best = i;
                    break;
                }
            }
        }
    }
    return best;
}
