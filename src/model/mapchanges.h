#pragma once

#include "appstate.h"
#include "mapview.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// What undo needs of one room: its record (the view handles in it are not
// part of the state), its links and whether the neighbour search has
// forgotten it (a deleted room).
struct RoomState
{
    TRoom Room;
    LinkRow Links{};
    bool Forgotten = false;

    static RoomState Of(const TMap &map, int room);
    // The same data (handles and the Selected mark do not count).
    bool SameAs(const RoomState &other) const;
};

// One step of room edits: a shift of the whole map first, then the rooms
// that changed (before and after), the rooms appended and the corridor
// pictures added. Undo and redo restore exactly the map the step started
// from or ended with, and bring the view in step with it: only the rooms
// the step touched are looked at, unless it deleted or brought back a room
// (then every corridor picture is checked).
class RoomEdit
{
public:
    bool IsEmpty() const;
    // Only a shift, nothing else.
    bool IsShiftOnly() const { return mChanged.empty() && mAppended.empty() && mPictures.empty(); }
    qint32 ShiftX() const { return mShiftX; }
    qint32 ShiftY() const { return mShiftY; }
    // Adds a later shift to this one (consecutive drags made one step).
    void AddShift(qint32 dx, qint32 dy);
    void Undo(AppState &state, MapView &view) const;
    void Redo(AppState &state, MapView &view) const;

    // About how many bytes the step keeps (texts shared with the map not
    // counted).
    size_t Bytes() const;

    // The rooms of the map before the step that it changed (indices, the
    // rooms it appended come after them), each as it was and as it became,
    // in the same order; and the rooms appended.
    const std::vector<int> &ChangedRooms() const { return mChanged; }
    const std::vector<RoomState> &Before() const { return mBefore; }
    const std::vector<RoomState> &After() const { return mAfter; }
    const std::vector<RoomState> &Appended() const { return mAppended; }
    // How many rooms the map had before the step: the first appended
    // room's index.
    int RoomsBefore() const { return mRoomsBefore; }

private:
    friend class ChangeLog;
    void ApplyRooms(TMap &map, MapView &view, bool after) const;

    qint32 mShiftX = 0;
    qint32 mShiftY = 0;
    int mRoomsBefore = 0;
    qint32 mNextIdBefore = 0;
    qint32 mNextIdAfter = 0;
    int mPicturesBefore = 0;
    std::vector<int> mChanged;
    std::vector<RoomState> mBefore;
    std::vector<RoomState> mAfter;
    std::vector<RoomState> mAppended;
    std::vector<std::pair<qint32, qint32>> mPictures; // (room A, room B) of each added picture
};

// Collects what happens to one map between two player actions: the model
// notes each room before changing it (TMap::NoteRoom), and MoveAll its
// shift. Rooms appended and corridor pictures added are found at the end by
// the counts. Finish gives the step and starts the next one.
class ChangeLog
{
public:
    // Starts collecting on `map` as it is now and attaches itself to it;
    // null: on no map. The map collected on before is not touched (it may
    // be gone): notes from a map other than the current one are ignored.
    void Start(TMap *map);
    TMap *Map() const { return mMap; }

    void Note(const TMap &map, int room);
    // Told of every room noted on the current map, each time it is noted
    // (also again within one step): what keeps figures of the map in step
    // edit by edit learns here which rooms may have changed.
    void Watch(std::function<void(int room)> watcher) { mWatcher = std::move(watcher); }
    void Shifted(const TMap &map, qint32 dx, qint32 dy);

    // The changes since the start or the last Finish (empty when nothing
    // changed), and a fresh start from the map as it is now.
    RoomEdit Finish();

private:
    void Reset();

    TMap *mMap = nullptr;
    RoomEdit mEdit;
    std::vector<char> mNoted;
    std::function<void(int)> mWatcher;
};

// A copy of a map's data, without view handles: what a whole-map step keeps.
std::unique_ptr<TMap> CopyMapData(const TMap &map);

// Takes the map off the screen: destroys its view objects and empties its
// handles, so it can be kept aside and shown again by ShowWholeMap.
void HideWholeMap(TMap &map, MapView &view);

// Shows a map that has no view objects: its corridor pictures (in their
// order), icons, rooms and labels, with deleted rooms and their corridors
// hidden; clears every Selected mark.
void ShowWholeMap(TMap &map, MapView &view);

// Swaps the current map (with its ArchiveMerged) and `other` (with
// `otherMerged`), the screen following: what a whole-map step does on undo
// and on redo. Either may be none.
void SwapMaps(AppState &state, MapView &view, std::unique_ptr<TMap> &other, bool &otherMerged);

// The compass direction (1..8) from room a to room b by their places; 3
// (east) when they stand on one spot.
int DirectionBetween(const TMap &map, int a, int b);
