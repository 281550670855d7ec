#include "tmap.h"

#include <algorithm>

int TMap::AddRoomRecord(bool fromArchive)
{
    const int index = RoomCount();
    TRoom room;
    room.FromArchive = fromArchive;
    Rooms.append(room);
    LinkRow row;
    row.fill(-1);
    Links.push_back(row);
    mForgotten.push_back(false);
    IndexInsert(index);
    return index;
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
        room.X += dx;
        room.Y += dy;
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

void TMap::IndexInsert(int room)
{
    if (mForgotten[size_t(room)])
        return;
    const TRoom &r = Rooms[room];
    auto &cell = mCells[CellKey(CellOf(r.X - mOriginX), CellOf(r.Y - mOriginY))];
    // Rooms are nearly always appended in index order; keep the cell sorted.
    cell.insert(std::upper_bound(cell.begin(), cell.end(), room), room);
}

void TMap::IndexRemove(int room)
{
    if (mForgotten[size_t(room)])
        return;
    const TRoom &r = Rooms[room];
    auto it = mCells.find(CellKey(CellOf(r.X - mOriginX), CellOf(r.Y - mOriginY)));
    if (it == mCells.end())
        return;
    auto &cell = it->second;
    cell.erase(std::remove(cell.begin(), cell.end(), room), cell.end());
    if (cell.empty())
        mCells.erase(it);
}

int TMap::FindRoomNear(qint32 x, qint32 y) const
{
    const qint64 rx = qint64(x) - mOriginX;
    const qint64 ry = qint64(y) - mOriginY;
    int best = -1;
    for (qint64 cx = CellOf(rx - 3); cx <= CellOf(rx + 3); ++cx) {
        for (qint64 cy = CellOf(ry - 3); cy <= CellOf(ry + 3); ++cy) {
            auto it = mCells.find(CellKey(cx, cy));
            if (it == mCells.end())
                continue;
            for (int i : it->second) {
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
