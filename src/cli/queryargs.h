#pragma once

#include "model/appstate.h"
#include "model/nullmapview.h"
#include "settings/settings.h"

#include <QByteArray>
#include <QString>

#include <vector>

// What find, route and stats share: reading numbers from arguments, loading
// the map as dump does, and writing lists of Ids.

// A decimal integer (an optional '-' and digits, nothing else) within
// [min, max]; false otherwise.
bool ParseWholeNumber(const QString &text, qint64 min, qint64 max, qint64 *value);

// Loads `path` as a new map with `settings` into `state`. On failure prints
// the error and returns false (the command then exits with 1).
bool LoadQueriedMap(AppState &state, NullMapView &view, const QString &path, const Settings &settings);

// "[1,2,3]"
QByteArray IdListJson(const std::vector<qint32> &ids);
