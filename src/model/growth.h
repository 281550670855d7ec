#pragma once

#include "appstate.h"
#include "mapview.h"

class Prompts;

// Makes a room unexplored and clears its contents; keeps X, Y, Treasure,
// Corridors, Selected, Id, Comment, FromArchive and the view handles.
void ResetRoom(RoomBody &room, MapView &view);

// On a map without records: room 0 at the centre point, unexplored, NextId 1.
void CreateFirstRoom(TMap &map, MapView &view);

// The present room one grid step from `room` in direction d (within 3 pixels
// on both axes, the lowest index winning), with the back-link written into
// it; -1 when there is none. Deleted rooms never take part.
int FindNeighbour(TMap &map, int room, int d);

// Appends a new unexplored room one grid step from `room` in direction d,
// back-linked to it; returns its Id (== its index).
int CreateNeighbour(TMap &map, MapView &view, int room, int d);

// Realises state.PendingCorridors for the room at `index` and refreshes its
// icons; leaves PendingCorridors at 0.
void ApplyCorridors(AppState &state, MapView &view, int index);

// The IconCode for each field, or 0 when the value shows no icon.
int FountainIconCode(qint32 fountain);
int GolemIconCode(qint32 golems);
int ExitIconCode(bool hasExit);
int MarkIconCode(qint32 mark);
int TreasureIconCode(qint32 treasure);

// "Новая карта": asks before throwing a map away; returns true when a new map
// was made.
bool NewMapCommand(AppState &state, MapView &view, Prompts &prompts);

// The deferred re-apply after the room dialog: ApplyCorridors on the selected
// room, clears its mark, then redraws.
void ReapplySelectedRooms(AppState &state, MapView &view);
