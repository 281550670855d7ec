#pragma once

#include "model/appstate.h"
#include "model/mapview.h"
#include "model/outcome.h"
#include "settings/settings.h"

#include <QByteArray>

class Prompts;

constexpr int MapRecordSize = 808;

enum class LoadMode { Replace = 0, Merge = 1 };

// Writes the present rooms of state.CurrentMap (there must be one) to `path`
// through a temporary file: a failed save leaves the old file whole.
Outcome SaveMap(const AppState &state, const MapView &view, const QString &path,
                const Settings &settings);

// Reads `path` in replace or merge mode (merge needs a current map). In
// replace mode the file is opened before the current map is touched, so a
// file that cannot be opened leaves the player's map as it was.
Outcome LoadMap(AppState &state, MapView &view, const QString &path, LoadMode mode,
                const Settings &settings);

// "Сохранить карту" and "Загрузить карту" with their file dialogs; errors
// are shown through `prompts`.
void SaveMapCommand(AppState &state, MapView &view, Prompts &prompts, const Settings &settings);
void LoadMapCommand(AppState &state, MapView &view, Prompts &prompts, const Settings &settings);
