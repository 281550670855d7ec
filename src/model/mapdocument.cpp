/*
 * Keeps the current map together with its change log, file name and unsaved flag, and turns
 * finished, undone and redone steps into signals. Operations change the map through State() while
 * the log collects; Finish, Undo, Redo and Swap then start the log afresh and announce the result.
 * Code that replaces the map through State() has to call Replaced afterwards, or the next Finish
 * gives an empty step.
 */
#include "mapdocument.h"

MapDocument::MapDocument(QObject *parent) : QObject(parent)
{
    RestartLog();
}

MapDocument::~MapDocument()
{
    // The log is declared after the state and so is destroyed before the map, which must not keep
    // a pointer to it.
    DetachLog();
}

void MapDocument::RestartLog()
{
    mLog.Start(mState.CurrentMap.get());
}

void MapDocument::DetachLog()
{
    // mLog.Start(nullptr) does not touch the map it leaves, so the map's pointer is cleared here,
    // and only if it is this log.
    if (mState.CurrentMap && mState.CurrentMap->Log() == &mLog)
        mState.CurrentMap->AttachLog(nullptr);
    mLog.Start(nullptr);
}

RoomEdit MapDocument::Finish()
{
    if (!LogFollowsMap()) {
        // Nothing of the old map's changes can be undone on the new one.
        RestartLog();
        emit MapReplaced();
        FollowModified();
        return RoomEdit();
    }
    RoomEdit edit = mLog.Finish();
    Announce(edit.ShiftX(), edit.ShiftY(), edit);
    return edit;
}

void MapDocument::Undo(const RoomEdit &edit, MapView &view)
{
    if (!mState.CurrentMap)
        return;
    edit.Undo(mState, view);
    // Takes the counts afresh: if the undo cut 10 rooms to 8, a room appended at index 8 would not
    // count as new against the old 10.
    RestartLog();
    Announce(-edit.ShiftX(), -edit.ShiftY(), edit);
}

void MapDocument::Redo(const RoomEdit &edit, MapView &view)
{
    if (!mState.CurrentMap)
        return;
    edit.Redo(mState, view);
    RestartLog();
    Announce(edit.ShiftX(), edit.ShiftY(), edit);
}

void MapDocument::Announce(qint32 dx, qint32 dy, const RoomEdit &edit)
{
    if (dx != 0 || dy != 0)
        emit MapMoved(dx, dy);
    const std::vector<int> &changed = edit.ChangedRooms();
    const int appended = int(edit.Appended().size());
    if (changed.empty() && appended == 0)
        return;
    QVector<int> rooms;
    rooms.reserve(int(changed.size()) + appended);
    rooms.append(QVector<int>(changed.begin(), changed.end()));
    for (int i = 0; i < appended; ++i)
        rooms.append(edit.RoomsBefore() + i);
    emit RoomsChanged(rooms);
}

void MapDocument::Swap(std::unique_ptr<TMap> &other, bool &otherMerged, QString &otherFileName, MapView &view)
{
    DetachLog();
    SwapMaps(mState, view, other, otherMerged);
    std::swap(mFileName, otherFileName);
    RestartLog();
    emit MapReplaced();
    // After the swap otherFileName holds the former name, so this tests whether the name changed.
    if (mFileName != otherFileName)
        emit FileNameChanged(mFileName);
    FollowModified();
}

void MapDocument::Replaced()
{
    RestartLog();
    emit MapReplaced();
    FollowModified();
}

void MapDocument::Moved(qint32 dx, qint32 dy)
{
    if (dx != 0 || dy != 0)
        emit MapMoved(dx, dy);
}

void MapDocument::SetFileName(const QString &path)
{
    if (path == mFileName)
        return;
    mFileName = path;
    emit FileNameChanged(mFileName);
}

void MapDocument::SetUnsaved(bool unsaved)
{
    mUnsaved = unsaved;
    FollowModified();
}

void MapDocument::FollowModified()
{
    const bool modified = IsModified();
    if (modified == mModifiedShown)
        return;
    // Stored before the signal, so a listener that calls back in does not set off the same signal
    // again.
    mModifiedShown = modified;
    emit ModifiedChanged(modified);
}
