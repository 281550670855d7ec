#pragma once

#include "appstate.h"
#include "mapview.h"

// Moves the whole map, deleted rooms included, so that room 0 lies at the
// centre point (CentreX, CentreY). Nothing without a map or rooms.
void CentreMap(AppState &state, MapView &view);

// Moves every map item and every room centre by (dx, dy).
void MoveMap(AppState &state, MapView &view, int dx, int dy);
