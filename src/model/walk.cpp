/*
 * Records a walk through a labyrinth by confirming rooms the way the dialog would. WalkLook
 * confirms the starting room, WalkStep also the room reached, and both then leave one room
 * selected, from which WalkCurrentRoom resumes. ConfirmRoomAsShown makes the changes and ends in
 * ApplyCorridors, so links must be read after it.
 */
#include "walk.h"

#include "growth.h"
#include "roomrules.h"

void ConfirmRoomAsShown(AppState &state, MapView &view, int index, int tick, bool autonumeration)
{
    TMap &map = *state.CurrentMap;
    const int next = NextRoomNumber(map);
    map.NoteRoom(index);
    RoomBody &room = map.Rooms[size_t(index)];
    room.Unexplored = false;
    room.FromArchive = false;
    if (room.Mark < 1 || room.Mark > 4)
        room.Mark = 0;
    // Built anew from the links, not from the old Corridors. A direction that is both linked and
    // ticked passes the test once, so its bit is added once; tick 0 matches no direction.
    qint32 mask = 0;
    for (int d = 1; d <= DirectionCount; ++d)
        if (map.Link(index, d) >= 0 || d == tick)
            mask += DirectionBit(d);
    if (autonumeration && room.Number.isEmpty())
        room.Number = QString::number(next);
    // The dialog shows the treasure after the golems, and a treasure
    // chosen clears the golems' choice.
    if (room.Treasure == 1 || room.Treasure == 2)
        room.Golems = 0;
    room.Corridors = mask;
    state.PendingCorridors = mask;
    // This can append rooms and so reallocate Rooms: the reference `room` must not be used after
    // it.
    ApplyCorridors(state, view, index);
}

void SelectOnly(TMap &map, int room)
{
    for (RoomBody &r : map.Rooms)
        r.Selected = false;
    if (room >= 0 && room < map.RoomCount())
        map.Rooms[size_t(room)].Selected = true;
}

int WalkLook(AppState &state, MapView &view, int from, int d, bool autonumeration)
{
    ConfirmRoomAsShown(state, view, from, d, autonumeration);
    TMap &map = *state.CurrentMap;
    SelectOnly(map, from);
    return map.Link(from, d);
}

int WalkStep(AppState &state, MapView &view, int from, int d, bool autonumeration)
{
    ConfirmRoomAsShown(state, view, from, d, autonumeration);
    TMap &map = *state.CurrentMap;
    // Read after confirming, as the corridor may have had no link before.
    const int to = map.Link(from, d);
    // The room at the far end knows `from` through its back-link, which the
    // dialog shows as a pressed button: confirming it records the corridor.
    if (to >= 0)
        ConfirmRoomAsShown(state, view, to, 0, autonumeration);
    SelectOnly(map, to >= 0 ? to : from);
    return to >= 0 ? to : from;
}

int WalkCurrentRoom(const AppState &state)
{
    if (!state.CurrentMap)
        return -1;
    const int selected = state.SelectedRoom();
    if (selected >= 0 && RoomIsPresent(*state.CurrentMap, selected))
        return selected;
    const TMap &map = *state.CurrentMap;
    for (int i = 0; i < map.RoomCount(); ++i)
        if (RoomIsPresent(map, i))
            return i;
    return -1;
}

namespace {
const char *const LatinNames[9] = {"", "N", "NE", "E", "SE", "S", "SW", "W", "NW"};
const char16_t *const RussianNames[9] = {u"", u"С", u"СВ", u"В", u"ЮВ", u"Ю", u"ЮЗ", u"З", u"СЗ"};
} // namespace

int ParseWalkStep(const QString &text, bool *look)
{
    // For "+св" look becomes true and "СВ" gives 2. Spaces are cut before the plus is taken off,
    // so "+ св" gives 0, with look still true.
    QString name = text.trimmed();
    *look = name.startsWith(QLatin1Char('+'));
    if (*look)
        name = name.mid(1);
    name = name.toUpper();
    for (int d = 1; d <= DirectionCount; ++d)
        if (name == QLatin1String(LatinNames[d]) || name == QString::fromUtf16(RussianNames[d]))
            return d;
    return 0;
}
