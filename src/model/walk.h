#pragma once

#include "stepnames.h"

#include "appstate.h"
#include "mapview.h"

#include <QString>

// Recording a labyrinth by walking it: every step and look is built from
// the room dialog's "Готово" and the corridor re-application that follows
// it, so a walked map is the map the mouse and the dialog would give.

// What "Готово" does on room `index` when the dialog was opened on it and
// the player changed nothing but pressed the direction button `tick` (1..8;
// 0 for none): the room becomes explored and loses FromArchive, its mask
// becomes the directions it is linked in plus `tick`, a mark outside 1..4
// becomes 0, golems go when it holds a treasure, and with `autonumeration`
// an empty number becomes the next one. Then the mask is realised
// (ApplyCorridors). Other fields stay. Leaves the Selected marks alone.
void ConfirmRoomAsShown(AppState &state, MapView &view, int index, int tick, bool autonumeration);

// A step from room `from` in direction d: `from` gains the corridor d, the
// room at its end (found or grown) is confirmed in turn, which records the
// corridor back. That room becomes the only Selected one. Returns its index.
int WalkStep(AppState &state, MapView &view, int from, int d, bool autonumeration);

// A look: `from` gains the corridor d and stays the only Selected room.
// Returns the index of the room at the corridor's end.
int WalkLook(AppState &state, MapView &view, int from, int d, bool autonumeration);

// The room a walk starts from: the selected one, or the first present room
// of the map; -1 with no map or no present room.
int WalkCurrentRoom(const AppState &state);

// Marks `room` as the only Selected room of the map.
void SelectOnly(TMap &map, int room);

// DirectionName, the short Russian name of a direction, is in stepnames.h.

// Reads one step of a walk: a direction as N NE E SE S SW W NW or С СВ В ЮВ
// Ю ЮЗ З СЗ (letter case ignored), optionally prefixed with '+' for a look.
// Returns the direction 1..8, or 0 when the text is none of those.
int ParseWalkStep(const QString &text, bool *look);
