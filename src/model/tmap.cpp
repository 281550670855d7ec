#include "tmap.h"

#include <algorithm>

int TMap::AddRoomRecord(bool fromArchive)
{
    const int index = RoomCount();
    Rooms.emplaceBack().FromArchive = fromArchive;
    LinkRow row;
    row.fill(-1);
    Links.push_back(row);
    mForgotten.push_back(false);
    IndexInsert(index);
    return index;
}

void TMap::Reserve(int rooms)
{
    if (rooms <= RoomCount())
        return;
    Rooms.reserve(rooms);
    Links.reserve(size_t(rooms));
    mForgotten.reserve(size_t(rooms));
    mNextInCell.reserve(size_t(rooms));
    size_t cells = 1024;
    while (cells < size_t(rooms) * 2)
        cells *= 2;
    if (cells > mCells.size()) {
        std::vector<CellSlot> old = std::move(mCells);
        mCells.assign(cells, CellSlot());
        for (const CellSlot &cell : old)
            if (cell.head != -2)
                mCells[CellSlotOf(cell.key)] = cell;
    }
    // Up to four corridor pictures per room are usual (one from each side).
    Perexod.Pictures.reserve(qsizetype(rooms) * 4);
    Perexod.RoomA.reserve(qsizetype(rooms) * 4);
    Perexod.RoomB.reserve(qsizetype(rooms) * 4);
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

quint64 TMap::CellKey(qint64 cx, qint64 cy)
{
    return (quint64(quint32(qint32(cx))) << 32) | quint64(quint32(qint32(cy)));
}

qint64 TMap::CellOf(qint64 v) const
{
    // floor division, also for negative values
    return v >= 0 ? v / CellSize : -((-v + CellSize - 1) / CellSize);
}

size_t TMap::CellSlotOf(quint64 key) const
{
    const size_t mask = mCells.size() - 1;
    size_t slot = size_t((key ^ (key >> 29)) * 0x9E3779B97F4A7C15ull) & mask;
    while (mCells[slot].head != -2 && mCells[slot].key != key)
        slot = (slot + 1) & mask;
    return slot;
}

int &TMap::CellHead(quint64 key)
{
    if ((mCellsUsed + 1) * 2 > mCells.size()) {
        std::vector<CellSlot> old = std::move(mCells);
        mCells.assign(old.empty() ? 1024 : old.size() * 2, CellSlot());
        for (const CellSlot &cell : old)
            if (cell.head != -2)
                mCells[CellSlotOf(cell.key)] = cell;
    }
    CellSlot &cell = mCells[CellSlotOf(key)];
    if (cell.head == -2) {
        ++mCellsUsed;
        cell.key = key;
        cell.head = -1;
    }
    return cell.head;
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
    if (mNextInCell.size() < size_t(RoomCount()))
        mNextInCell.resize(size_t(RoomCount()), -1);
    const TRoom &r = Rooms[room];
    int *link = &CellHead(CellKey(CellOf(r.X - mOriginX), CellOf(r.Y - mOriginY)));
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
    int *link = &CellHead(CellKey(CellOf(r.X - mOriginX), CellOf(r.Y - mOriginY)));
    while (*link >= 0 && *link != room)
        link = &mNextInCell[size_t(*link)];
    if (*link == room)
        *link = mNextInCell[size_t(room)];
}

int TMap::FindRoomNear(qint32 x, qint32 y) const
{
    const qint64 rx = qint64(x) - mOriginX;
    const qint64 ry = qint64(y) - mOriginY;
    int best = -1;
    const qint64 cx1 = CellOf(rx + 3), cy1 = CellOf(ry + 3);
    for (qint64 cx = CellOf(rx - 3); cx <= cx1; ++cx) {
        for (qint64 cy = CellOf(ry - 3); cy <= cy1; ++cy) {
            for (int i = CellHeadOf(CellKey(cx, cy)); i >= 0; i = mNextInCell[size_t(i)]) {
                if (best != -1 && i >= best)
                    break;
                const TRoom &r = Rooms[i];
                if (qAbs(qint64(r.X) - x) < 4 && qAbs(qint64(r.Y) - y) < 4) {
                    best = i;
                    break;
                }
            }
        }
    }
    return best;
}
