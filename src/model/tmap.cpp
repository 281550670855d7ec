/*
 * Keeps a map's parallel stores in step: Rooms, Links and the grid hold one entry per room at the
 * same index. Adding writes the grid entry first and then the record with its links through
 * AppendRecord, and truncating cuts all of them to the same count, so an index found in the grid
 * is good for the others.
 */
#include "tmap.h"

#include "mapchanges.h"

#include <iterator>

int TMap::AddRoomRecord(bool fromArchive)
{
    return AddRoomRecordAt(0, 0, fromArchive);
}

int TMap::AppendRecord(bool fromArchive)
{
    const int index = RoomCount();
    RoomBody &room = Rooms.emplace_back();
    room.FromArchive = fromArchive;
    LinkRow row;
    row.fill(-1);
    Links.push_back(row);
    return index;
}

int TMap::AddRoomRecordAt(qint32 x, qint32 y, bool fromArchive)
{
    mGrid.Append(x, y);
    return AppendRecord(fromArchive);
}

int TMap::AddRoomRecordAtIfFree(qint32 x, qint32 y, bool fromArchive)
{
    // One call both tests and appends; on refusal the method returns before AppendRecord, so the
    // stores keep equal lengths.
    if (!mGrid.AppendIfFree(x, y))
        return -1;
    return AppendRecord(fromArchive);
}

void TMap::Reserve(int rooms)
{
    if (rooms <= RoomCount())
        return;
    Rooms.reserve(size_t(rooms));
    Links.reserve(size_t(rooms));
    mGrid.Reserve(rooms);
}

void TMap::TruncateRooms(int count)
{
    mGrid.Truncate(count);
    Rooms.erase(Rooms.begin() + std::ptrdiff_t(count), Rooms.end());
    Links.resize(size_t(count));
}

void TMap::SetRoomPosition(int room, qint32 x, qint32 y)
{
    mGrid.Move(room, x, y);
}

void TMap::MoveAll(qint32 dx, qint32 dy)
{
    mGrid.MoveAll(dx, dy);
    if (mLog)
        mLog->Shifted(*this, dx, dy);
}

TRoom TMap::Record(int room) const
{
    TRoom record;
    // Only the RoomBody part is assigned here; X and Y come from the grid.
    static_cast<RoomBody &>(record) = Rooms[size_t(room)];
    const RoomGrid::Position at = PositionOf(room);
    record.X = at.x;
    record.Y = at.y;
    return record;
}

void TMap::Forget(int room)
{
    mGrid.Forget(room);
}

void TMap::Remember(int room)
{
    mGrid.Remember(room);
}

void TMap::NoteRoom(int room)
{
    if (mLog)
        mLog->Note(*this, room);
}
