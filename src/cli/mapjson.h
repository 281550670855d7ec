#pragma once

#include "model/appstate.h"

#include <QByteArray>

// The current map as one line of JSON (UTF-8, ending in a newline):
// {"NextId", "ArchiveMerged", "Rooms": [...], "CorridorPictures": [...]},
// rooms in index order with their eight links (element d-1 for direction d),
// corridor pictures in table order. With no current map: NextId 0 and two
// empty arrays.
QByteArray MapToJson(const AppState &state);
