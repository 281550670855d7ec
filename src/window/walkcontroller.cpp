/*
 * Lets the player walk the map from the keyboard: keys reaching the map area are turned into
 * actions on a current room. An editing action finds that room with CurrentRoom, changes the map,
 * then goes through Finish, which commits to the history, redraws, selects the room and announces
 * CurrentChanged. Deletion commits by itself, as it leaves no room to stand in. Finish also
 * remembers which rooms a history step led from and to, so undo and redo move the walk along with
 * the map.
 */
#include "walkcontroller.h"

#include "mainwindow.h"
#include "mapscene.h"
#include "mapundo.h"
#include "mapwidget.h"
#include "walkkeys.h"

#include "model/deletion.h"
#include "model/walk.h"
#include "settings/settings.h"

#include <QKeyEvent>
#include <QUndoStack>

WalkController::WalkController(AppState &state, const Settings &settings, Prompts &prompts, MainWindow *window)
    : QObject(window), mState(state), mSettings(settings), mPrompts(prompts), mWindow(window)
{
    window->View()->installEventFilter(this);
    MapHistory *history = window->History();
    // Room indices belong to one map, so the remembered one is dropped when another map takes its
    // place.
    connect(&window->Document(), &MapDocument::MapReplaced, this, [this] { mCurrent = -1; });
    mLastIndex = history->Stack()->index();
    // A step committed at index 4 is kept under place 4 and leaves the stack at 5. Undo brings
    // index 4, below 5, so place 4 gives the room walked from; redo brings index 5, so place 5 - 1
    // = 4 gives the room walked to.
    connect(history->Stack(), &QUndoStack::indexChanged, this, [this](int index) {
        // Undoing the step at place p leaves the stack at p; redoing it, at
        // p + 1. The walk goes back or forth with it.
        const bool undone = index < mLastIndex;
        const int place = undone ? index : index - 1;
        mLastIndex = index;
        const auto found = mRoomsOfStep.constFind(place);
        if (found != mRoomsOfStep.cend() && mState.CurrentMap) {
            const int room = undone ? found->first : found->second;
            if (room >= 0 && room < mState.CurrentMap->RoomCount())
                Select(room);
        }
        emit CurrentChanged();
    });
    MapWidget *view = window->View();
    // A click can change the selected or framed room that CurrentRoom reads, so listeners are told
    // to ask again.
    for (auto signal : {&MapWidget::Clicked, &MapWidget::Released})
        connect(view, signal, this, &WalkController::CurrentChanged);
    connect(view, &MapWidget::DoubleClicked, this, &WalkController::CurrentChanged);
    connect(view, &MapWidget::ContextMenuRequested, this, &WalkController::CurrentChanged);
}

// Tries the selected room, the framed one, the one remembered, and last WalkCurrentRoom. The
// answer is stored in mCurrent as well, which Finish relies on as the room the step began in.
// Without a map it is -1.
int WalkController::CurrentRoom()
{
    if (!mState.CurrentMap)
        return mCurrent = -1;
    const TMap &map = *mState.CurrentMap;
    const int selected = mState.SelectedRoom();
    if (selected >= 0 && RoomIsPresent(map, selected))
        return mCurrent = selected;
    // A click frames its room and lets go of the mark: the framed room is
    // the one the player pointed at last (a step frames where it went).
    if (const int framed = mWindow->Scene()->FramedRoom();
        framed >= 0 && framed < map.RoomCount() && RoomIsPresent(map, framed))
        return mCurrent = framed;
    // The remembered index may be out of date after an edit or undo, so its range is checked
    // before the room is looked up.
    if (mCurrent >= 0 && mCurrent < map.RoomCount() && RoomIsPresent(map, mCurrent))
        return mCurrent;
    return mCurrent = WalkCurrentRoom(mState);
}

void WalkController::Select(int room)
{
    mCurrent = room;
    if (!mState.CurrentMap || room < 0)
        return;
    SelectOnly(*mState.CurrentMap, room);
    mWindow->Scene()->ShowSelectionMarker(*mState.CurrentMap, room);
}

void WalkController::SetCurrentRoom(int room)
{
    Select(room);
    KeepOnScreen(room);
    emit CurrentChanged();
}

void WalkController::KeepOnScreen(int room)
{
    if (!mState.CurrentMap || room < 0)
        return;
    MapWidget *view = mWindow->View();
    const RoomGrid::Position at = mState.CurrentMap->PositionOf(room);
    const QRect free = view->UncoveredRect();
    // The room and a room's width round it stay in the free part.
    const QRectF shown(view->ClientAt(free.topLeft()), view->ClientAt(free.bottomRight()));
    // With 0..800 by 0..600 showing, the wanted part is 60..740 by 60..540: a room at (700, 300)
    // leaves the view still, one at (750, 300) is centred. If 120 or less shows either way, the
    // rectangle is not valid and the room is centred each time.
    const QRectF wanted = shown.adjusted(60, 60, -60, -60);
    if (wanted.isValid() && wanted.contains(QPointF(at.x, at.y)))
        return;
    view->ShowClientAt(QPointF(at.x, at.y), QRectF(free).center());
}

void WalkController::Finish(const QString &what, int current, bool keepName)
{
    // Read before Commit, because the commit moves the stack's index and the handler in the
    // constructor may then select another room.
    const int before = mCurrent;
    MapHistory *history = mWindow->History();
    const int place = history->Stack()->index();
    history->Commit(what, keepName);
    // A commit that did not move the index on by one made no new step at this place, so no rooms
    // are recorded for it.
    if (history->Stack()->index() == place + 1)
        mRoomsOfStep.insert(place, {before, current});
    mWindow->Scene()->RedrawMap(*mState.CurrentMap);
    Select(current);
    KeepOnScreen(current);
    emit CurrentChanged();
}

void WalkController::Step(int d)
{
    const int from = CurrentRoom();
    if (from < 0)
        return;
    // The walk moves on to the room WalkStep returns, while Look below passes `from` to Finish and
    // so stays where it is.
    const int to = WalkStep(mState, *mWindow->Scene(), from, d, mSettings.autonumeration);
    Finish(QStringLiteral("Шаг на %1: комната %2").arg(DirectionName(d)).arg(mState.CurrentMap->Rooms[size_t(to)].Id),
           to, true);
}

void WalkController::Look(int d)
{
    const int from = CurrentRoom();
    if (from < 0)
        return;
    const int seen = WalkLook(mState, *mWindow->Scene(), from, d, mSettings.autonumeration);
    Finish(QStringLiteral("Коридор на %1: комната %2").arg(DirectionName(d)).arg(seen), from, true);
}

void WalkController::SetContent(RoomContent what, qint32 value)
{
    const int room = CurrentRoom();
    // An unchanged value returns early, so the history gets no step that does nothing. SetNumber
    // and SetComment keep the same rule.
    if (room < 0 || ContentValue(mState.CurrentMap->Rooms[size_t(room)], what) == value)
        return;
    SetRoomContent(mState, *mWindow->Scene(), room, what, value);
    Finish(ContentStepName(what, mState.CurrentMap->Rooms[size_t(room)].Id), room);
}

void WalkController::CycleContent(RoomContent what, int pressed)
{
    const int room = CurrentRoom();
    // Goes through SetContent, so a next value equal to the present one makes no step either.
    if (room >= 0)
        SetContent(what, NextContentValue(mState.CurrentMap->Rooms[size_t(room)], what, pressed));
}

void WalkController::SetNumber(const QString &number)
{
    const int room = CurrentRoom();
    if (room < 0 || mState.CurrentMap->Rooms[size_t(room)].Number == number)
        return;
    SetRoomNumber(*mState.CurrentMap, room, number);
    Finish(QStringLiteral("Номер: комната %1").arg(room), room);
}

void WalkController::SetComment(const QString &comment)
{
    const int room = CurrentRoom();
    if (room < 0 || mState.CurrentMap->Rooms[size_t(room)].Comment == comment)
        return;
    SetRoomComment(*mState.CurrentMap, room, comment);
    Finish(QStringLiteral("Комментарий: комната %1").arg(room), room);
}

void WalkController::OpenRoomDialog()
{
    const int room = CurrentRoom();
    if (room < 0)
        return;
    // The room may have come from the frame or from memory, so it is selected before the signal
    // goes out; the other Open methods do the same.
    Select(room);
    emit mWindow->RoomDialogRequested();
    mWindow->Activated();
    emit CurrentChanged();
}

void WalkController::OpenComment()
{
    const int room = CurrentRoom();
    if (room < 0)
        return;
    Select(room);
    emit mWindow->CommentRequested();
    emit CurrentChanged();
}

void WalkController::OpenIngredients()
{
    const int room = CurrentRoom();
    if (room < 0)
        return;
    Select(room);
    emit mWindow->IngredientEntryRequested();
}

void WalkController::OpenIngredientCost()
{
    const int room = CurrentRoom();
    if (room < 0)
        return;
    Select(room);
    emit mWindow->IngredientViewRequested();
}

void WalkController::DeleteCurrent()
{
    const int room = CurrentRoom();
    if (room < 0)
        return;
    // DeleteSelectedRoom is given no room index and works on the selection, so the current room
    // has to be selected first.
    Select(room);
    if (DeleteSelectedRoom(mState, *mWindow->Scene(), mPrompts)) {
        // Forgotten before the commit, so the deleted room is not kept as current; the next
        // CurrentRoom call finds another. When the deletion returns false, nothing is committed.
        mCurrent = -1;
        mWindow->History()->Commit(QStringLiteral("Удаление комнаты"));
        mWindow->Scene()->RedrawMap(*mState.CurrentMap);
    }
    emit CurrentChanged();
}

// False means the key has no action. The others count as handled even when there is no current
// room to act on.
bool WalkController::HandleKey(const WalkKey &key)
{
    switch (key.action) {
    case WalkKey::None: return false;
    case WalkKey::Step: Step(key.direction); break;
    case WalkKey::Look: Look(key.direction); break;
    case WalkKey::RoomDialog: OpenRoomDialog(); break;
    case WalkKey::Delete: DeleteCurrent(); break;
    case WalkKey::Content: CycleContent(key.content, key.value); break;
    case WalkKey::NumberDigit: {
        const int room = CurrentRoom();
        if (room >= 0)
            SetNumber(mState.CurrentMap->Rooms[size_t(room)].Number + key.digit);
        break;
    }
    case WalkKey::NumberErase: {
        // chopped needs a count no greater than the length, hence the qMin. "12" becomes "1"; an
        // empty number stays empty, and SetNumber then returns without a step.
        const int room = CurrentRoom();
        if (room >= 0)
            SetNumber(mState.CurrentMap->Rooms[size_t(room)].Number.chopped(
                qMin<qsizetype>(1, mState.CurrentMap->Rooms[size_t(room)].Number.size())));
        break;
    }
    case WalkKey::Comment: OpenComment(); break;
    case WalkKey::Ingredients: OpenIngredients(); break;
    case WalkKey::IngredientCost: OpenIngredientCost(); break;
    case WalkKey::Help: emit HelpRequested(); break;
    }
    return true;
}

bool WalkController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        const WalkKey key = ReadWalkKey(keyEvent->key(), keyEvent->modifiers(), keyEvent->nativeScanCode());
        // Keys without an action, and the help key, go on to the usual handling, where a menu
        // shortcut can still take them.
        if (key.action == WalkKey::None || key.action == WalkKey::Help)
            return QObject::eventFilter(watched, event);
        // Qt sends ShortcutOverride ahead of the key press. Accepting it makes the key arrive as
        // an ordinary KeyPress, which the code below then handles.
        if (event->type() == QEvent::ShortcutOverride) {
            // The map area takes its keys before any shortcut of the menu.
            event->accept();
            return true;
        }
        // In these two modes the walk keys are swallowed: returning true keeps them from the map
        // area, and no action runs.
        if (mWindow->HandMode() || mWindow->EraseMode())
            return true;
        HandleKey(key);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
