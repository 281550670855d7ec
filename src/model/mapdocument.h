#pragma once

#include "appstate.h"
#include "mapchanges.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

class MapView;

// The map being edited, as one object: the run's state (the current map,
// PendingCorridors, ArchiveMerged...), the log of changes since the last
// step, the file the map belongs to and whether it holds changes no save
// holds. Whatever follows the map (the find panel, a route, the statistics,
// the status bar, the overview, the title, the recovery file) listens here.
//
// The model's operations still work on State() and note rooms in the log;
// each step the history takes from the log (Finish), and each undo or redo
// of one (Undo, Redo, Swap), is announced once, after the map changed:
//   - MapMoved(dx, dy): every room moved by (dx, dy), nothing else did;
//   - RoomsChanged(rooms): these rooms changed, were appended, or (on an
//     undo) were taken back from the end; an index may then lie past the
//     end of the map;
//   - MapReplaced(): another map, or none, is current, or the map was
//     rebuilt: anything kept of it must be made afresh.
// A step that moved the map and changed rooms announces the move first.
class MapDocument : public QObject
{
    Q_OBJECT

public:
    explicit MapDocument(QObject *parent = nullptr);
    ~MapDocument() override;

    AppState &State() { return mState; }
    const AppState &State() const { return mState; }
    TMap *Map() const { return mState.CurrentMap.get(); }

    // Collects changes of the current map from now on.
    void RestartLog();
    // Stops collecting (before the current map is copied, replaced or
    // destroyed).
    void DetachLog();
    // False when the map was replaced since the log last started.
    bool LogFollowsMap() const { return mLog.Map() == Map(); }

    // What changed since the last step, as a step, and a fresh start.
    // Announced: the move, then the rooms. When the current map is not
    // the one the log followed (it was replaced behind the log's back),
    // the step is empty and MapReplaced is announced.
    RoomEdit Finish();
    // Undoes or redoes `edit` on the current map, announced.
    void Undo(const RoomEdit &edit, MapView &view);
    void Redo(const RoomEdit &edit, MapView &view);
    // The current map (with ArchiveMerged and its file name) and `other`
    // change places, announced as a replaced map.
    void Swap(std::unique_ptr<TMap> &other, bool &otherMerged, QString &otherFileName, MapView &view);
    // The current map was replaced or rebuilt by an operation on State():
    // collects on it from now on and announces it.
    void Replaced();
    // Every room moved by (dx, dy) outside a step (a centring made by an
    // operation that otherwise left the map alone): announced.
    void Moved(qint32 dx, qint32 dy);

    QString FileName() const { return mFileName; }
    void SetFileName(const QString &path);
    // Whether there is a map holding changes that no save holds.
    bool IsModified() const { return mState.CurrentMap && mUnsaved; }
    // The history tells whether its place is the saved one.
    void SetUnsaved(bool unsaved);

signals:
    void RoomsChanged(const QVector<int> &rooms);
    void MapMoved(int dx, int dy);
    void MapReplaced();
    void ModifiedChanged(bool modified);
    void FileNameChanged(const QString &path);

private:
    void Announce(qint32 dx, qint32 dy, const RoomEdit &edit);
    void FollowModified();

    AppState mState;
    ChangeLog mLog;
    QString mFileName;
    bool mUnsaved = false;
    bool mModifiedShown = false;
};
