#pragma once

#include "appstate.h"
#include "mapview.h"

#include <QString>

// One content of a room set on its own, as the room dialog stores it:
// golems and a treasure exclude each other, a room given a content is
// explored, and the room's icons follow at once. Each function notes the
// room for undo first.

enum class RoomContent { Golems, Treasure, Fountain, Exit, Mark, Unexplored };

// The values a content takes: golems 0..3, treasure 0..2, fountain 0..5,
// exit and unexplored 0..1, mark 0..4.
int ContentLimit(RoomContent what);
qint32 ContentValue(const RoomBody &room, RoomContent what);

// Sets `what` of room `index` to `value` (within 0..ContentLimit). Marking
// a room unexplored does what the dialog's box does: the room loses its
// number and contents (treasure and comment stay), its corridors stay.
void SetRoomContent(AppState &state, MapView &view, int index, RoomContent what, qint32 value);

// The next value of a content, round to 0 after the last; a mark or the
// exit pressed again goes back to 0 like a button released.
qint32 NextContentValue(const RoomBody &room, RoomContent what, qint32 pressed = -1);

// The number on the wall (the label follows at the next redraw) and the
// comment; a room given a number is explored.
void SetRoomNumber(TMap &map, int index, const QString &number);
void SetRoomComment(TMap &map, int index, const QString &comment);

// Shows the room's five icons from its fields.
void RefreshRoomIcons(TMap &map, MapView &view, int index);

// What a change is called in the history: "Големы: комната 41".
QString ContentStepName(RoomContent what, qint32 roomId);
