#pragma once

#include "room.h"

#include <array>

class TMap;

// What the model needs of the screen. The map scene implements it; NullMapView
// implements it without a screen for the command-line tool and the tests.
class MapView
{
public:
    virtual ~MapView() = default;

    // Appends exactly one entry to map.Perexod: a new picture between rooms
    // roomA and roomB (indices), with their Ids. No check for an existing one.
    virtual void AddCorridorPicture(TMap &map, int roomA, int roomB, int direction) = 0;

    // Creates an empty icon in each of the room's slots that has none, then
    // shows the icon of a code 1..15 in its slot, or destroys the icon of a
    // code -1..-5 and sets that slot to NoView. Other codes do nothing more.
    virtual void SetRoomIcon(TMap &map, int room, int code) = 0;

    // One SetRoomIcon per code, in order, skipping zero codes: a room's
    // five icon fields refreshed at once. The default makes exactly those
    // calls; a view may reach the same end state more cheaply. The codes
    // come by value in one register: read back from memory right after
    // being stored one by one, they would make the processor wait.
    using IconCodes = std::array<qint8, 5>;
    virtual void SetRoomIcons(TMap &map, int room, IconCodes codes);

    // Creates the picture and label of every room that has none, lays out
    // every room and sends the corridor pictures to the back.
    virtual void RedrawMap(TMap &map) = 0;

    // Empties the text of a number label.
    virtual void ClearLabelText(ViewHandle label) = 0;

    virtual void HideItem(ViewHandle item) = 0;
    // Shows a hidden item again (undoing a deletion).
    virtual void ShowItem(ViewHandle item) = 0;
    virtual void DestroyItem(ViewHandle item) = 0;
    // A handle this view never made, or NoView, counts as shown.
    virtual bool IsShown(ViewHandle item) const = 0;

    // Destroys every view object of `map` (room pictures, labels, icons and
    // corridor pictures, hidden ones included) at once; the map itself is
    // left to the caller. The default destroys them one by one.
    virtual void DestroyMapItems(TMap &map);

    // Destroys the selection frame, if there is one.
    virtual void DestroySelectionMarker() = 0;
    // Puts the selection frame around room `room`, as a click does (a
    // screen shows it; the default does nothing).
    virtual void FrameRoom(TMap &map, int room)
    {
        Q_UNUSED(map);
        Q_UNUSED(room);
    }

    // Moves every map item (pictures, labels, icons, the frame) by (dx, dy).
    virtual void MoveMapItems(int dx, int dy) = 0;
};

