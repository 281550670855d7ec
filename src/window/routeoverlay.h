#pragma once

#include "model/roomqueries.h"

#include <QObject>

#include <vector>

class MapScene;
class Prompts;
class QAction;
class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class RouteLineItem;
struct AppState;
class MapDocument;

// Routes in the window: from the framed room to a room chosen with the
// context menu, or from the room the menu was opened on to the nearest
// exit, fountain of a kind or unexplored room. The route is drawn over the
// map and listed step by step, with the room dialog's direction captions,
// in a panel beside the map; Escape clears it. "Пути нет" is told when no
// such room can be reached. After every change of the map the same route
// is looked for again; while an edit leaves no way, the panel says "Пути
// нет" and the route comes back once there is one again.
class RouteOverlay : public QObject
{
    Q_OBJECT

public:
    RouteOverlay(MapDocument &document, MapScene &scene, Prompts &prompts, QMainWindow &window);

    // Adds the route commands to the room menu.
    void AddToMenu(QMenu &menu);
    // Before the room menu opens on `room` (-1: not on a room): which
    // commands can be given.
    void PrepareMenu(int room);

    // Looks for a route from `from` to `target` and shows it, or tells
    // "Пути нет" and clears the one shown.
    void Show(qint32 from, const RouteTarget &target);
    void Clear();

    const std::vector<qint32> &Route() const { return mRoute; }
    // Whether a route is asked for (shown, or cut off by an edit).
    bool Asked() const { return mStart >= 0; }
    // The route's text in the panel: its steps and their directions.
    QString Text() const;
    QDockWidget *Panel() const { return mPanel; }
    const RouteLineItem *Line() const { return mLine; }

    // "С", "СВ", ... for directions 1..8, as the room dialog names them;
    // "?" for a step between rooms that are not linked.
    static QString DirectionCaption(int direction);
    // The route's directions, a run of equal steps as one: "С ×3, СВ, В".
    static QString DirectionsText(const std::vector<int> &directions);
    // "1 шаг", "2 шага", "5 шагов".
    static QString StepsText(qint64 steps);

private:
    // The room with the selection frame, if it is a room of the map.
    int FramedRoom() const;
    void Draw();
    void Retrace();

    AppState &mState;
    MapScene &mScene;
    Prompts &mPrompts;
    QDockWidget *mPanel = nullptr;
    QLabel *mSteps = nullptr;
    QLabel *mDirections = nullptr;
    QAction *mClear = nullptr;
    QAction *mHere = nullptr;
    QMenu *mFrom = nullptr;

    int mMenuRoom = -1;
    qint32 mStart = -1;
    RouteTarget mTarget;
    std::vector<qint32> mRoute;
    RouteLineItem *mLine = nullptr;
};
