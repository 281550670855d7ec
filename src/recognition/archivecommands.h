#pragma once

#include "model/appstate.h"
#include "model/mapview.h"
#include "model/outcome.h"
#include "settings/settings.h"

#include <QString>

class Prompts;

// What the archive window does to the current map and to the archive.

// Opens the archived map `name` of `archiveFolder` as the current map, as
// "Загрузить карту" does; over a map asks first, as a new map does
// ("Карта этого лабиринта будет потеряна, продолжить?"). Returns whether
// the map was replaced; errors are told.
bool OpenArchivedMap(AppState &state, MapView &view, Prompts &prompts, const QString &archiveFolder,
                     const QString &name, const Settings &settings);

// Merges the archived map `name` into the current map exactly as a
// recognised one is merged: the map is centred first, and after the merge
// the analyse command stays off for it. Without a current map nothing is
// merged and the player is told why. Returns whether the merge happened.
bool MergeArchivedMap(AppState &state, MapView &view, Prompts &prompts, const QString &archiveFolder,
                      const QString &name, const Settings &settings);

// The folder beside `archiveFolder` named after it with "-removed"
// ("maps-removed/" beside the usual "maps/"), where "Убрать из архива" puts
// what it takes out: recognition reads every entry of the archive folder,
// and nothing of the player's is ever deleted.
QString RemovedMapsFolder(const QString &archiveFolder);

// Moves the entry `name` (a file or a folder) from `fromFolder` into
// `toFolder`, made if missing, under the same name, or under "NAME (2)",
// "NAME (3)"... when that is taken: nothing is deleted or replaced.
// `*movedAs` receives the name in `toFolder`.
Outcome MoveArchiveEntry(const QString &fromFolder, const QString &toFolder, const QString &name,
                         QString *movedAs = nullptr);
