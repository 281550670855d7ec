/*
 * Treats each content of a room as a small integer, whatever the type of its field, so that one
 * set of functions can read, step and store them all. SetRoomContent clamps the value, writes the
 * field and redraws the icons from the record, while marking a room unexplored goes through
 * ApplyCorridors instead. NextContentValue only computes; storing its result is left to the
 * caller.
 */
#include "roomcontent.h"

#include "growth.h"

int ContentLimit(RoomContent what)
{
    switch (what) {
    case RoomContent::Golems: return 3;
    case RoomContent::Treasure: return 2;
    case RoomContent::Fountain: return 5;
    case RoomContent::Mark: return 4;
    case RoomContent::Exit:
    case RoomContent::Unexplored: return 1;
    }
    return 0;
}

qint32 ContentValue(const RoomBody &room, RoomContent what)
{
    switch (what) {
    case RoomContent::Golems: return room.Golems;
    case RoomContent::Treasure: return room.Treasure;
    case RoomContent::Fountain: return room.Fountain;
    case RoomContent::Exit: return room.HasExit ? 1 : 0;
    case RoomContent::Mark: return room.Mark;
    case RoomContent::Unexplored: return room.Unexplored ? 1 : 0;
    }
    return 0;
}

qint32 NextContentValue(const RoomBody &room, RoomContent what, qint32 pressed)
{
    const qint32 now = ContentValue(room, what);
    // A button press toggles: with mark 2 set, pressing 2 gives 0 and pressing 3 gives 3.
    if (pressed >= 0)
        return now == pressed ? 0 : pressed;
    // Golems step 0, 1, 2, 3, 0; a stored value outside the range also restarts at 0.
    return now >= 0 && now < ContentLimit(what) ? now + 1 : 0;
}

void RefreshRoomIcons(TMap &map, MapView &view, int index)
{
    const RoomBody &r = map.Rooms[size_t(index)];
    view.SetRoomIcons(map, index,
                      {qint8(FountainIconCode(r.Fountain)), qint8(GolemIconCode(r.Golems)),
                       qint8(ExitIconCode(r.HasExit)), qint8(MarkIconCode(r.Mark)),
                       qint8(TreasureIconCode(r.Treasure))});
}

void SetRoomContent(AppState &state, MapView &view, int index, RoomContent what, qint32 value)
{
    TMap &map = *state.CurrentMap;
    // Comes before the first write, while the record still holds the old values.
    map.NoteRoom(index);
    RoomBody &room = map.Rooms[size_t(index)];
    // Golems 7 becomes 3 and -1 becomes 0.
    value = qBound(0, value, ContentLimit(what));
    if (what == RoomContent::Unexplored) {
        room.Unexplored = value != 0;
        if (room.Unexplored) {
            // The re-application resets an unexplored room and realises no
            // corridor.
            state.PendingCorridors = 0;
            ApplyCorridors(state, view, index);
        }
        // Clearing the flag needs no refresh, since none of the five icons is drawn from it.
        return;
    }
    // Even storing 0 makes the room explored.
    room.Unexplored = false;
    switch (what) {
    case RoomContent::Golems:
        room.Golems = value;
        // Setting golems to 0 leaves a treasure in place.
        if (value != 0)
            room.Treasure = 0;
        break;
    case RoomContent::Treasure:
        room.Treasure = value;
        if (value != 0)
            room.Golems = 0;
        break;
    case RoomContent::Fountain: room.Fountain = value; break;
    case RoomContent::Exit: room.HasExit = value != 0; break;
    case RoomContent::Mark: room.Mark = value; break;
    case RoomContent::Unexplored: break;
    }
    // All five icons, because a new golem value may also have emptied the treasure, or the
    // reverse.
    RefreshRoomIcons(map, view, index);
}

void SetRoomNumber(TMap &map, int index, const QString &number)
{
    map.NoteRoom(index);
    map.Rooms[size_t(index)].Number = number;
    // Holds for an empty number too.
    map.Rooms[size_t(index)].Unexplored = false;
}

void SetRoomComment(TMap &map, int index, const QString &comment)
{
    // Unlike a number, a comment leaves Unexplored as it was.
    map.NoteRoom(index);
    map.Rooms[size_t(index)].Comment = comment;
}

QString ContentStepName(RoomContent what, qint32 roomId)
{
    QString field;
    switch (what) {
    case RoomContent::Golems: field = QStringLiteral("Големы"); break;
    case RoomContent::Treasure: field = QStringLiteral("Сокровище"); break;
    case RoomContent::Fountain: field = QStringLiteral("Фонтан"); break;
    case RoomContent::Exit: field = QStringLiteral("Выход"); break;
    case RoomContent::Mark: field = QStringLiteral("Пометка"); break;
    case RoomContent::Unexplored: field = QStringLiteral("Неисследованная"); break;
    }
    // Chaining works because no field name holds a % marker that the second arg could replace.
    return QStringLiteral("%1: комната %2").arg(field).arg(roomId);
}
