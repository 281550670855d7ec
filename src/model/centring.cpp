/*
 * Shifts the view's items and the map's rooms by one common offset, which CentreMap works out from
 * room 0 so that the two stay aligned.
 */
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
    const RoomGrid::Position first = state.CurrentMap->PositionOf(0);
    const qint32 dx = WrapAdd(first.x, -CentreX);
    const qint32 dy = WrapAdd(first.y, -CentreY);
    // Room 0 at x = 400 gives dx = 67 and a shift of -67, to 333. Widening to qint64 first keeps
    // the negation of the lowest qint32 from overflowing.
    MoveMap(state, view, WrapAdd(0, -qint64(dx)), WrapAdd(0, -qint64(dy)));
}
