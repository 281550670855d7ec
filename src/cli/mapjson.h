#pragma once

#include "model/appstate.h"

#include <QByteArray>

#include <functional>

// The current map as one line of JSON (UTF-8, ending in a newline):
// {"NextId", "ArchiveMerged", "Rooms": [...], "CorridorPictures": [...]},
// rooms in index order with their eight links (element d-1 for direction d),
// corridor pictures in table order. With no current map: NextId 0 and two
// empty arrays. The text is handed to `write` in pieces of about a
// megabyte, in order, so a map of any size needs little memory to print.
void WriteMapJson(const AppState &state, const std::function<void(const QByteArray &)> &write);
