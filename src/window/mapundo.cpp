/*
 * Turns the edits noted in the document's log, and operations on the whole map, into steps on a
 * QUndoStack. A step is pushed after its change has been made, so the redo that the push runs at
 * once is skipped. Undo and redo go back through the document, then Restart renews the log and
 * ends the run of drags. The mApplied flag carries word of them to the indexChanged handler, which
 * emits Applied once the stack has moved. The stack's clean mark drives the document's unsaved
 * state, and through it the window title.
 */
#include "mapundo.h"

#include "model/stepnames.h"

#include "model/mapview.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>

namespace {

enum CommandId { DragId = 1 };

const QString CentringText = QStringLiteral("Центрирование карты");
const QString DragText = QStringLiteral("Перемещение карты");

} // namespace

// Room edits and shifts of the current map. The step is already done when
// it is pushed; the first redo only takes it in.
class RoomEditCommand : public QUndoCommand
{
public:
    RoomEditCommand(MapHistory &history, const QString &text, RoomEdit edit, bool drag)
        : QUndoCommand(text), mHistory(history), mEdit(std::move(edit)), mDrag(drag)
    {
    }
    // Qt offers a pushed step to the one before it only when both have the same id other than -1,
    // so just drags are ever considered for merging.
    int id() const override { return mDrag ? DragId : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast holds because Qt calls this only for equal ids, and DragId is given out by this
        // class alone.
        const auto *next = static_cast<const RoomEditCommand *>(other);
        if (!mHistory.mDragMayMerge || !next->mDrag)
            return false;
        // The two shifts add up: drags of (30, 0) and (-10, 5) become one step of (20, 5), undone
        // in one go. The stack then deletes the newer command.
        mEdit.AddShift(next->mEdit.ShiftX(), next->mEdit.ShiftY());
        return true;
    }
    void undo() override
    {
        mHistory.mDocument.Undo(mEdit, mHistory.mView);
        mHistory.Restart();
        // Set while the stack is still moving; the indexChanged handler reads it afterwards, so a
        // jump over five steps gives one Applied.
        mHistory.mApplied = true;
    }
    void redo() override
    {
        if (mDone) {
            mDone = false;
            return;
        }
        mHistory.mDocument.Redo(mEdit, mHistory.mView);
        mHistory.Restart();
        mHistory.mApplied = true;
    }

private:
    MapHistory &mHistory;
    RoomEdit mEdit;
    bool mDrag;
    // True until the redo that push() runs; without it the edit would be applied a second time.
    bool mDone = true;
};

// A step that replaced the map or rebuilt it: the other map (with whether
// an archive was merged into it and its file) waits here, off the screen.
class MapSwapCommand : public QUndoCommand
{
public:
    MapSwapCommand(MapHistory &history, const QString &text, std::unique_ptr<TMap> other, bool merged,
                   const QString &fileName)
        : QUndoCommand(text), mHistory(history), mOther(std::move(other)), mMerged(merged), mFileName(fileName)
    {
    }
    void undo() override { Swap(); }
    void redo() override
    {
        if (mDone) {
            mDone = false;
            return;
        }
        Swap();
    }

private:
    // Undo and redo are the same exchange: the map on the screen comes to wait here and the
    // waiting one takes its place, along with its merged mark and file name.
    void Swap()
    {
        mHistory.mDocument.Swap(mOther, mMerged, mFileName, mHistory.mView);
        mHistory.Restart();
        mHistory.mApplied = true;
    }

    MapHistory &mHistory;
    // Owned by the step while it is off the screen; null when there was no map before the
    // operation.
    std::unique_ptr<TMap> mOther;
    bool mMerged;
    QString mFileName;
    bool mDone = true;
};

MapHistory::MapHistory(MapDocument &document, MapView &view, QWidget *window)
    : QObject(window), mDocument(document), mState(document.State()), mView(view), mWindow(window)
{
    mStack = new QUndoStack(this);
    // Qt accepts a limit only while the stack is empty, so this comes before any push.
    mStack->setUndoLimit(StepLimit);
    connect(mStack, &QUndoStack::cleanChanged, this, [this](bool clean) { mDocument.SetUnsaved(!clean); });
    // cleanChanged tells only of changes, so the starting state is passed on by hand.
    mDocument.SetUnsaved(!mStack->isClean());
    // The title shows the document's file and modified mark (and whether
    // there is a map at all).
    connect(&mDocument, &MapDocument::ModifiedChanged, this, &MapHistory::UpdateTitle);
    connect(&mDocument, &MapDocument::FileNameChanged, this, &MapHistory::UpdateTitle);
    connect(&mDocument, &MapDocument::MapReplaced, this, &MapHistory::UpdateTitle);
    connect(mStack, &QUndoStack::indexChanged, this, [this] {
        emit Changed();
        // Undo, redo or a click on a line of the history window: once the
        // stack has moved, whatever number of steps it took.
        if (mApplied) {
            // Cleared before the signal, so that a step pushed by a receiver of Applied does not
            // announce it again.
            mApplied = false;
            emit Applied();
        }
    });
    Restart();
    UpdateTitle();
}

MapHistory::~MapHistory() = default;

void MapHistory::Restart()
{
    mDocument.RestartLog();
    mDragMayMerge = false;
}

void MapHistory::Commit(const QString &what, bool keepName)
{
    // A map replaced outside the history gives an empty step: nothing of
    // the old one's changes can be undone on the new one.
    const bool followed = mDocument.LogFollowsMap();
    RoomEdit edit = mDocument.Finish();
    if (!followed)
        mDragMayMerge = false;
    // Leaves mDragMayMerge as it was when the log still followed the map: an empty commit between
    // two drags does not keep them apart.
    if (edit.IsEmpty())
        return;
    // A row says what changed in which room, where the step was about one.
    const QString text = edit.IsShiftOnly() ? (what.isEmpty() ? CentringText : what)
                         : keepName          ? what
                                             : DescribeRoomEdit(edit, what);
    mDragMayMerge = false;
    mStack->push(new RoomEditCommand(*this, text, std::move(edit), false));
}

void MapHistory::CommitDrag()
{
    const bool followed = mDocument.LogFollowsMap();
    RoomEdit edit = mDocument.Finish();
    if (!followed)
        mDragMayMerge = false;
    if (edit.IsEmpty())
        return;
    // Read before the edit is moved into the command. If rooms changed during the drag as well,
    // the step gets the general name and does not merge.
    const bool drag = edit.IsShiftOnly();
    mStack->push(new RoomEditCommand(*this, drag ? DragText : QStringLiteral("Изменение карты"), std::move(edit), drag));
    // Set after the push, since mergeWith must still see what held before this drag; the new value
    // is for the next one.
    mDragMayMerge = drag;
}

bool MapHistory::WholeMap(const QString &what, const std::function<bool()> &operation)
{
    return WholeMap(what, MoveChangesMap, operation);
}

bool MapHistory::WholeMap(const QString &what, MoveKind move, const std::function<bool()> &operation)
{
    // Edits still pending become a step of their own, below the one for the whole map.
    Commit(QStringLiteral("Изменение карты"));
    mDocument.DetachLog();
    // Kept for comparing addresses later; the operation may have destroyed the map it points to.
    const TMap *was = mState.CurrentMap.get();
    // Copied before it is known whether the operation will replace anything, as afterwards it
    // would be too late.
    std::unique_ptr<TMap> before = was ? CopyMapData(*was) : nullptr;
    const bool merged = mState.ArchiveMerged;
    const bool replaced = operation();
    if (replaced) {
        mDragMayMerge = false;
        mStack->push(new MapSwapCommand(*this, what, std::move(before), merged, mDocument.FileName()));
        Restart();
        mDocument.Replaced();
        return true;
    }
    Restart();
    // Not replaced, but perhaps centred: the same rooms, all moved alike.
    TMap *map = mState.CurrentMap.get();
    if (map && map == was && before && map->RoomCount() == before->RoomCount() && map->RoomCount() > 0) {
        // Room 0 stands for all rooms. The unsigned subtraction wraps where a signed one could
        // overflow: from 100 to 75 it gives 4294967271, which is -25 as qint32.
        const qint32 dx = qint32(quint32(map->PositionOf(0).x) - quint32(before->PositionOf(0).x));
        const qint32 dy = qint32(quint32(map->PositionOf(0).y) - quint32(before->PositionOf(0).y));
        if (dx != 0 || dy != 0) {
            RoomEdit shift;
            shift.AddShift(dx, dy);
            mDragMayMerge = false;
            // Asked before the push, which moves the stack off its clean place.
            const bool wasSaved = mStack->isClean();
            mStack->push(new RoomEditCommand(*this, CentringText, std::move(shift), false));
            if (wasSaved && move == MoveKeepsSaved)
                mStack->setClean();
            mDocument.Moved(dx, dy);
        }
    }
    return false;
}

void MapHistory::MarkSaved(const QString &path)
{
    // Pending edits are in the saved map too, so they must be a step before the clean mark is set,
    // or they would count as unsaved later.
    Commit(QStringLiteral("Изменение карты"));
    mDocument.SetFileName(path);
    mStack->setClean();
    UpdateTitle();
    // Marking the stack clean does not move its index, so the indexChanged handler does not send
    // this.
    emit Changed();
}

void MapHistory::SetFileName(const QString &original)
{
    // Unlike MarkSaved, leaves the clean mark alone, so the map does not start to count as saved.
    mDocument.SetFileName(original);
}

void MapHistory::Undo()
{
    // Edits not yet committed become the newest step, and so are the first to be taken back.
    Commit(QStringLiteral("Изменение карты"));
    mStack->undo();
}

void MapHistory::Redo()
{
    // If this makes a step, the push discards the undone steps and there is nothing left to redo.
    Commit(QStringLiteral("Изменение карты"));
    mStack->redo();
}

void MapHistory::UpdateTitle()
{
    if (!mWindow)
        return;
    QString title = QStringLiteral("Вельмарь");
    if (mState.CurrentMap) {
        const QString file = mDocument.FileName();
        const QString name = file.isEmpty() ? QStringLiteral("новая карта") : QFileInfo(file).fileName();
        // Qt shows its modified mark in place of [*] while setWindowModified is on.
        title += QStringLiteral(" — ") + name + QStringLiteral("[*]");
    }
    mWindow->setWindowTitle(title);
    mWindow->setWindowModified(IsModified());
}

QMenu *MapHistory::BuildMenu(QMenuBar *bar)
{
    QMenu *menu = bar->addMenu(QStringLiteral("&Правка"));
    menu->setObjectName(QStringLiteral("NEdit"));
    QAction *undo = menu->addAction(QStringLiteral("&Отменить"));
    undo->setObjectName(QStringLiteral("NUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // canUndoChanged reports changes only, so the action starts out disabled to match an empty
    // stack.
    undo->setEnabled(false);
    connect(undo, &QAction::triggered, this, &MapHistory::Undo);
    QAction *redo = menu->addAction(QStringLiteral("&Повторить"));
    redo->setObjectName(QStringLiteral("NRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    redo->setEnabled(false);
    connect(redo, &QAction::triggered, this, &MapHistory::Redo);
    connect(mStack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(mStack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(mStack, &QUndoStack::undoTextChanged, undo, [undo](const QString &text) {
        // A single & in a menu text marks a shortcut letter; doubled, it is shown as written. The
        // copy is there because replace() changes the string in place.
        undo->setText(text.isEmpty() ? QStringLiteral("&Отменить") : QStringLiteral("&Отменить «%1»").arg(QString(text).replace(QLatin1Char('&'), QLatin1String("&&"))));
    });
    connect(mStack, &QUndoStack::redoTextChanged, redo, [redo](const QString &text) {
        redo->setText(text.isEmpty() ? QStringLiteral("&Повторить") : QStringLiteral("&Повторить «%1»").arg(QString(text).replace(QLatin1Char('&'), QLatin1String("&&"))));
    });
    menu->addSeparator();
    QAction *history = menu->addAction(QStringLiteral("&История правок..."));
    history->setObjectName(QStringLiteral("NHistory"));
    history->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(history, &QAction::triggered, this, &MapHistory::ShowHistory);
    return menu;
}

QWidget *MapHistory::HistoryWindow()
{
    if (!mHistoryWindow) {
        auto *window = new QDialog(mWindow, Qt::Tool);
        window->setObjectName(QStringLiteral("HistoryWindow"));
        window->setWindowTitle(QStringLiteral("История правок"));
        window->resize(260, 320);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(4, 4, 4, 4);
        // A click on a row moves the stack itself, running the undo or redo of each step on the
        // way without passing through Undo() or Redo().
        mHistoryView = new QUndoView(mStack, window);
        mHistoryView->setObjectName(QStringLiteral("HistoryList"));
        mHistoryView->setEmptyLabel(QStringLiteral("<начало>"));
        layout->addWidget(mHistoryView);
        mHistoryWindow = window;
    }
    return mHistoryWindow;
}

void MapHistory::ShowHistory()
{
    QWidget *window = HistoryWindow();
    // Placed only when it is about to appear, so a window already open stays where the player
    // moved it.
    if (!window->isVisible() && mWindow) {
        // Beside the main window, where it hides none of the map, as far
        // as the screen reaches.
        QPoint at = mWindow->frameGeometry().topRight() + QPoint(8, 0);
        if (const QScreen *screen = mWindow->screen()) {
            const QRect free = screen->availableGeometry();
            // On a screen whose free area ends at x = 1919, a window 260 wide starts at 1659 at
            // the furthest, overlapping the main window if need be.
            at.setX(qMin(at.x(), free.right() - window->frameGeometry().width()));
            at.setY(qMax(at.y(), free.top()));
        }
        window->move(at);
    }
    window->show();
    window->raise();
    window->activateWindow();
}
