/*
 * Takes a room or the whole map away after the player agrees. A deleted room keeps its record in
 * Rooms, so the indexes of the others do not shift; it is emptied, unlinked and its items hidden.
 * Disposing of a map instead destroys the view items and the map object.
 */
#include "deletion.h"

#include "prompts.h"

bool DeleteSelectedRoom(AppState &state, MapView &view, Prompts &prompts)
{
    // The room that would go is named under the question when it has a
    // number.
    QString name;
    if (state.CurrentMap && state.SelectedRoom() >= 0) {
        const QString &number = state.CurrentMap->Rooms[size_t(state.SelectedRoom())].Number;
        if (!number.isEmpty())
            name = QStringLiteral("Комната %1").arg(number);
    }
    // The question comes up even with no map or no selection; both are tested again after the
    // answer, before anything is touched.
    if (!prompts.QuestionAboutRoom(QStringLiteral("Удалить комнату?"), name))
        return false;
    if (!state.CurrentMap)
        return false;
    TMap &map = *state.CurrentMap;
    const int i = state.SelectedRoom();
    if (i < 0)
        return false;

    // NoteRoom is called before the record changes, here and for the neighbours below.
    map.NoteRoom(i);
    RoomBody &room = map.Rooms[i];
    map.SetRoomPosition(i, 0, 0);
    map.Forget(i);
    room.Unexplored = true;
    room.Number.clear();

    const ViewHandle items[] = {room.RoomImage, room.GolemIcon, room.FountainIcon, room.ExitIcon,
                                room.MarkIcon, room.NumberLabel, room.TreasureIcon};
    for (ViewHandle item : items)
        if (item != NoView)
            view.HideItem(item);
    view.DestroySelectionMarker();

    const qint32 id = room.Id;
    // Reading through a const reference picks the const Link, so the non-const one is called just
    // where a link is really changed.
    const TMap &links = map;
    for (int j = 0; j < map.RoomCount(); ++j) {
        for (int k = 1; k <= DirectionCount; ++k) {
            // Links are compared with the room's Id, whereas the Perexod loop below compares with
            // its index i.
            if (links.Link(j, k) == id) {
                map.NoteRoom(j);
                map.Rooms[j].Corridors &= ~DirectionBit(k);
                map.Link(j, k) = -1;
            }
        }
    }
    for (int p = 0; p < map.Perexod.size(); ++p)
        if (map.Perexod.RoomA[p] == i || map.Perexod.RoomB[p] == i)
            view.HideItem(map.Perexod.Pictures[p]);

    // Until this is cleared, SelectedRoom would go on returning the deleted room.
    map.Rooms[i].Selected = false;
    return true;
}

void DisposeMap(AppState &state, MapView &view)
{
    if (state.CurrentMap) {
        // The view needs the map to find its items, so they go before the map is freed.
        view.DestroyMapItems(*state.CurrentMap);
        state.CurrentMap.reset();
    }
    view.DestroySelectionMarker();
}

bool ClearMapCommand(AppState &state, MapView &view, Prompts &prompts)
{
    if (!prompts.Question(QStringLiteral("Очистить карту?")))
        return false;
    DisposeMap(state, view);
    return true;
}
