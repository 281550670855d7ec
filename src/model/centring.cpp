#include "centring.h"

void MoveMap(AppState &state, MapView &view, int dx, int dy)
{
    view.MoveMapItems(dx, dy);
    if (state.CurrentMap)
        state.CurrentMap->MoveAll(dx, dy);
}

void CentreMap(AppState &state, MapView &view)
{
    if (!state.CurrentMap || state.CurrentMap->Rooms.isEmpty())
        return;
    const TRoom &first = state.CurrentMap->Rooms[0];
    const int dx = first.X - CentreX;
    const int dy = first.Y - CentreY;
    MoveMap(state, view, -dx, -dy);
}
