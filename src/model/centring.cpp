#include "centring.h"

void MoveMap(AppState &state, MapView &view, int dx, int dy)
{
    view.MoveMapItems(dx, dy);
    if (state.CurrentMap)
        state.CurrentMap->MoveAll(dx, dy);
}

void CentreMap(AppState &state, MapView &view)
{
    if (!state.CurrentMap || state.CurrentMap->Rooms.empty())
        return;
    const TRoom &first = state.CurrentMap->Rooms[0];
    const qint32 dx = WrapAdd(first.X, -CentreX);
    const qint32 dy = WrapAdd(first.Y, -CentreY);
    MoveMap(state, view, WrapAdd(0, -qint64(dx)), WrapAdd(0, -qint64(dy)));
}
