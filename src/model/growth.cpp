/*
 * Grows the map as corridors are entered. ApplyCorridors takes the pending mask for one room and,
 * direction by direction, links it to a room already lying there or has CreateNeighbour add one,
 * then refreshes the room's icons. NewMapCommand starts a map with a single room at the centre,
 * and ReapplySelectedRooms runs ApplyCorridors over the selected rooms. New and unexplored rooms
 * pass through ResetRoom.
 */
#include "growth.h"

#include "deletion.h"
#include "prompts.h"

void ResetRoom(RoomBody &room, MapView &view)
{
    room.Unexplored = true;
    room.Golems = 0;
    room.Fountain = 0;
    if (room.NumberLabel != NoView)
        view.ClearLabelText(room.NumberLabel);
    room.Number.clear();
    room.HasExit = false;
    room.Mark = 0;
    room.Ingredients.clear();
    room.IngredientsCost = 0;
}

// The first room takes Id 0 and NextId starts at 1, so the neighbours created later get 1, 2 and
// so on.
void CreateFirstRoom(TMap &map, MapView &view)
{
    const int index = map.AddRoomRecord(false);
    map.SetRoomPosition(index, CentreX, CentreY);
    ResetRoom(map.Rooms[index], view);
    map.Rooms[index].Id = 0;
    map.NextId = 1;
}

// Returns the found room's index or -1. When a room is found, its link back to `room` is set here;
// the forward link is left to the caller.
int FindNeighbour(TMap &map, int room, int d)
{
    const RoomGrid::Position at = map.PositionOf(room);
    const int found = map.FindRoomNear(WrapAdd(at.x, DirectionDx(d)), WrapAdd(at.y, DirectionDy(d)));
    if (found != -1) {
        map.NoteRoom(found);
        map.Link(found, Opposite(d)) = map.Rooms[room].Id;
    }
    return found;
}

int CreateNeighbour(TMap &map, MapView &view, int room, int d)
{
    // Position and Id are copied before AddRoomRecord, so nothing here refers into Rooms while it
    // grows.
    const RoomGrid::Position at = map.PositionOf(room);
    const qint32 id = map.Rooms[room].Id;
    const int index = map.AddRoomRecord(false);
    map.Link(index, Opposite(d)) = id;
    map.SetRoomPosition(index, WrapAdd(at.x, DirectionDx(d)), WrapAdd(at.y, DirectionDy(d)));
    ResetRoom(map.Rooms[index], view);
    map.Rooms[index].Id = map.NextId;
    map.NextId = map.NextId + 1;
    // Returns the new room's Id, not its index.
    return map.Rooms[index].Id;
}

// The icon codes of the five kinds do not overlap: fountains 1 to 5, golems 6 to 8, exit 9, marks
// 10 to 13, treasures 14 and 15. "None" has its own negative code for each kind, and 0 stands for
// an unknown value. Fountain 3 gives 3, 0 gives -1 and 7 gives 0.
int FountainIconCode(qint32 fountain)
{
    if (fountain == 0)
        return -1;
    return fountain >= 1 && fountain <= 5 ? fountain : 0;
}

int GolemIconCode(qint32 golems)
{
    if (golems == 0)
        return -2;
    // Golems 2 gives 7; 4 is outside the range and gives 0.
    return golems >= 1 && golems <= 3 ? golems + 5 : 0;
}

int ExitIconCode(bool hasExit)
{
    return hasExit ? 9 : -3;
}

int MarkIconCode(qint32 mark)
{
    if (mark == 0)
        return -4;
    return mark >= 1 && mark <= 4 ? mark + 9 : 0;
}

int TreasureIconCode(qint32 treasure)
{
    if (treasure == 0)
        return -5;
    return treasure >= 1 && treasure <= 2 ? treasure + 13 : 0;
}

void ApplyCorridors(AppState &state, MapView &view, int a)
{
    TMap &map = *state.CurrentMap;
    map.NoteRoom(a);
    qint32 b = state.PendingCorridors;
    // An unexplored room is emptied and gets no corridors, whatever mask is pending.
    if (map.Rooms[a].Unexplored) {
        ResetRoom(map.Rooms[a], view);
        b = 0;
    }
    // Goes from the highest direction down and subtracts each bit it handles: `b >= bit` works as
    // a bit test only while the higher bits are already gone, so the order matters.
    for (int d = 8; d >= 1; --d) {
        const qint32 bit = DirectionBit(d);
        if (b >= bit) {
            const int c = FindNeighbour(map, a, d);
            if (c != -1) {
                map.Link(a, d) = c;
                view.AddCorridorPicture(map, a, map.Link(a, d), d);
            }
            // A room is created only when none was found nearby and no link was set before; an
            // existing link is kept.
            if (map.Link(a, d) == -1) {
                const int id = CreateNeighbour(map, view, a, d);
                map.Link(a, d) = id;
                view.AddCorridorPicture(map, a, map.Link(a, d), d);
            }
            b -= bit;
        }
    }
    // A value outside the known ones makes no call: that icon stays as it was.
    const RoomBody &r = map.Rooms[a];
    view.SetRoomIcons(map, a,
                      {qint8(FountainIconCode(r.Fountain)), qint8(GolemIconCode(r.Golems)),
                       qint8(ExitIconCode(r.HasExit)), qint8(MarkIconCode(r.Mark)),
                       qint8(TreasureIconCode(r.Treasure))});
    // The mask is used up by one call. In ReapplySelectedRooms a second selected room therefore
    // gets no new corridors, just its icons refreshed.
    state.PendingCorridors = 0;
}

bool NewMapCommand(AppState &state, MapView &view, Prompts &prompts)
{
    if (state.CurrentMap) {
        if (!prompts.Question(QStringLiteral("Карта этого лабиринта будет потеряна, продолжить?")))
            return false;
    }
    // CreateMap expects the old map to be disposed of, view items included, so this comes after
    // the player's consent and before the new map.
    DisposeMap(state, view);
    TMap &map = state.CreateMap();
    CreateFirstRoom(map, view);
    view.RedrawMap(map);
    return true;
}

void ReapplySelectedRooms(AppState &state, MapView &view)
{
    if (!state.CurrentMap)
        return;
    TMap &map = *state.CurrentMap;
    for (int i = 0; i < map.RoomCount(); ++i) {
        if (map.Rooms[i].Selected) {
            ApplyCorridors(state, view, i);
            map.Rooms[i].Selected = false;
        }
    }
    view.RedrawMap(map);
}
