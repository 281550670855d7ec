#pragma once

#include "model/appstate.h"
#include "model/roomcontent.h"

#include <QHash>
#include <QObject>

class MainWindow;
class Prompts;
struct Settings;
struct WalkKey;

// Recording by walking: the keys of the map area (walkkeys.h) turned into
// steps, looks and contents of the current room, each one step of the
// history. The current room is the selected one; when none is, the last
// one walked or shown, or else the first room of the map. After each step
// the room is selected, framed and kept on screen.
//
// The room panel and the key list edit through the same functions, so a
// change made there is the same step as one made by key.
class WalkController : public QObject
{
    Q_OBJECT

public:
    WalkController(AppState &state, const Settings &settings, Prompts &prompts, MainWindow *window);

    // The room walks and edits work on, or -1 without a map.
    int CurrentRoom();
    // Makes `room` current: selected, framed and on screen.
    void SetCurrentRoom(int room);

    // A step or a look from the current room in direction d (1..8).
    void Step(int d);
    void Look(int d);
    void SetContent(RoomContent what, qint32 value);
    // The next value by key: -1 the next in turn, else a mark's number.
    void CycleContent(RoomContent what, int pressed);
    void SetNumber(const QString &number);
    void SetComment(const QString &comment);
    // The specified windows on the current room.
    void OpenRoomDialog();
    void OpenComment();
    void OpenIngredients();
    void OpenIngredientCost();
    void DeleteCurrent();

    // Does what a key of the map area asks; false when it means nothing.
    bool HandleKey(const WalkKey &key);

signals:
    // The current room, or something shown of it, may have changed.
    void CurrentChanged();
    void HelpRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Commits the changes as one step named `what`, redraws and follows
    // the room `current`.
    void Finish(const QString &what, int current, bool keepName = false);
    void KeepOnScreen(int room);
    void Select(int room);

    AppState &mState;
    const Settings &mSettings;
    Prompts &mPrompts;
    MainWindow *mWindow;
    int mCurrent = -1;
    // The current room before and after each step of the history made
    // here, by the step's place on the stack, so undo and redo take the
    // walk back and forth too.
    QHash<int, std::pair<int, int>> mRoomsOfStep;
    int mLastIndex = 0;
};
