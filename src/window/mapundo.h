#pragma once

#include "model/mapdocument.h"

#include <QObject>
#include <QString>

#include <functional>

class MapView;
class QMenu;
class QMenuBar;
class QUndoStack;
class QUndoView;
class QWidget;

// The history of the player's changes to the map, on Qt's undo stack.
//
// Room edits are collected by the document's log, attached to the current
// map: the model notes each room before it changes it, and Commit(what)
// turns what was noted since the last commit into one step named `what`
// (the document announces what it changed). Drags of the
// map and centring are shifts; consecutive drags merge into one step.
// Operations that replace or rebuild the whole map (new, clear, a replacing
// load, a merge from the archive) run through WholeMap, whose step keeps a
// copy of the map as it was and swaps it back on undo.
//
// It tells the document whether the map holds changes no save holds (the
// stack's saved place), and puts the document's file name and that mark
// into the window's title.
class MapHistory : public QObject
{
    Q_OBJECT

public:
    // At least this many steps are kept.
    static constexpr int StepLimit = 1000;

    MapHistory(MapDocument &document, MapView &view, QWidget *window);
    ~MapHistory() override;

    QUndoStack *Stack() const { return mStack; }

    // Makes the step `what` of the room edits and shift since the last
    // commit; nothing when nothing changed. The step's row says what changed
    // in which room, unless `keepName` keeps `what` (a walk's step says
    // where it went).
    void Commit(const QString &what, bool keepName = false);
    // A drag of the map just ended: its shift, merged into the step of the
    // drag before when nothing came in between.
    void CommitDrag();

    // Runs `operation` (which asks the player itself and returns whether it
    // replaced or rebuilt the map) as one step `what`. When it did not but
    // moved the map (recognition centres it), the move is a step
    // "Центрирование карты".
    bool WholeMap(const QString &what, const std::function<bool()> &operation);
    // The same, where a move without a replacement is no change to save:
    // a map that was saved stays marked saved after it.
    enum MoveKind { MoveChangesMap, MoveKeepsSaved };
    bool WholeMap(const QString &what, MoveKind move, const std::function<bool()> &operation);

    // The map now matches the file at `path` (it was loaded or saved).
    void MarkSaved(const QString &path);
    // The map was read from `path` but belongs to `original` and is not
    // saved anywhere yet (a recovered map).
    void SetFileName(const QString &original);
    QString FileName() const { return mDocument.FileName(); }
    bool IsModified() const { return mDocument.IsModified(); }

    void Undo();
    void Redo();

    // The "Правка" menu: undo, redo and the history window.
    QMenu *BuildMenu(QMenuBar *bar);
    // The history window (made when first asked for).
    QWidget *HistoryWindow();
    void ShowHistory();

signals:
    // After an undo or a redo, or a move to a step in the history window:
    // the map (or which map is current) changed. Once for each.
    void Applied();
    // A step was added, undone or redone, or the saved state changed.
    void Changed();

private:
    friend class RoomEditCommand;
    friend class MapSwapCommand;
    void Restart();
    void UpdateTitle();

    MapDocument &mDocument;
    AppState &mState;
    MapView &mView;
    QWidget *mWindow;
    QUndoStack *mStack = nullptr;
    QUndoView *mHistoryView = nullptr;
    QWidget *mHistoryWindow = nullptr;
    bool mDragMayMerge = false;
    // A step was undone or redone since the stack last moved.
    bool mApplied = false;
};
