#pragma once

#include "tmap.h"

#include <QString>

// Rules about rooms that the window applies but that depend only on the map.

// The room under the point (x, y) in map coordinates: the lowest index of a
// room shown on the map whose 50 × 50 square holds the point strictly inside
// (a deleted room is a hidden record the player cannot see). Marks that room
// Selected and clears the mark of every other; returns its index, or -1.
int HitTestRooms(TMap &map, qint64 x, qint64 y);

// The hover hint of a room in hint mode `roomhelp`: 1 its ingredient list
// (one name a line), 2 its comment, 3 the ingredients' cost; 0 or any other
// mode no hint (an empty text).
QString RoomHint(const RoomBody &room, int roomhelp);

// The next room number: one more than the greatest Number of the map that
// reads as a 32-bit integer (leading blanks, optional sign, digits), and at
// least 1. Numbers that do not read as integers are passed over.
int NextRoomNumber(const TMap &map);
