#pragma once

#include "model/appstate.h"
#include "model/mapview.h"
#include "model/outcome.h"
#include "settings/settings.h"
#include "maprecord.h"

#include <QByteArray>

class Prompts;
class QIODevice;

enum class LoadMode { Replace = 0, Merge = 1 };

// Writes the present rooms of state.CurrentMap (there must be one) to `path`
// through SafeFileWriter: a failed save leaves the old file whole, and one
// that has to write in place keeps its copies in `journalFolder` (by
// default the player's recovery folder) until the file is whole. Something
// at `path` that is not a regular file is refused, never replaced.
Outcome SaveMap(const AppState &state, const QString &path,
                const Settings &settings);
Outcome SaveMap(const AppState &state, const QString &path,
                const Settings &settings, const QString &journalFolder);

// Reads `path` in replace or merge mode (merge needs a current map; with
// none, an empty one is made). In replace mode the file is opened before the
// current map is touched, so a file that cannot be opened leaves the
// player's map as it was. A read error after opening leaves the rooms read
// so far in the map, without links, corridor pictures or drawing.
Outcome LoadMap(AppState &state, MapView &view, const QString &path, LoadMode mode,
                const Settings &settings);

// LoadMap on an already open device; `name` is the file name the error texts
// show. Used by LoadMap after it has opened the file, and by the fuzzer.
Outcome LoadMapFromDevice(AppState &state, MapView &view, QIODevice &device,
                          const QString &name, LoadMode mode, const Settings &settings);

// Reads a map file written from a map with deleted rooms (a recovery
// file) in replace mode so that every room gets back the Id stored in its
// record: the places of the deleted rooms are filled with deleted rooms, and
// the map gets `roomCount` rooms in all (-1: read as LoadMap does). A record
// whose Id does not lie past the rooms read so far, or reaches `roomCount`,
// takes the next index, as in LoadMap.
Outcome LoadMapKeepingIds(AppState &state, MapView &view, const QString &path, const Settings &settings,
                          int roomCount);

// "Сохранить карту" with its file dialog; errors are shown through
// `prompts`. Returns the path saved to (empty when nothing was saved).
QString SaveMapCommand(AppState &state, MapView &view, Prompts &prompts, const Settings &settings);

// The load of "Загрузить карту" once a file is chosen: replaces the current
// map by `path`, and shows an error through `prompts`. Returns whether the
// map was replaced.
bool OpenMapCommand(AppState &state, MapView &view, Prompts &prompts, const QString &path,
                    const Settings &settings);
