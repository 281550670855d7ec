#pragma once

#include "mapchanges.h"

#include <QString>

// The names the history gives its steps, so that a row says what changed:
// «Комната 777: фонтан «Удача»», «Комната 12: коридор к В»,
// «Удаление комнаты 31».

// "Комната 12", or "Комната без номера".
QString RoomTitle(const RoomBody &room);

// What `edit` did to the room it was mainly about (the one marked when the
// edit began, else the first whose own fields changed): "Комната 12:
// фонтан «Удача», коридор к В"; a deleted room "Удаление комнаты 31".
// `fallback` when no room's own fields changed (only links, only a shift).
QString DescribeRoomEdit(const RoomEdit &edit, const QString &fallback);

// The short name of direction 1..8: С, СВ, В, ЮВ, Ю, ЮЗ, З, СЗ.
QString DirectionName(int direction);
