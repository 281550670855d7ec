/*
 * Looks up a route on the map, draws it as a line in the scene and describes it in a side panel.
 * mStart and mTarget hold what was asked and mRoute the latest answer; a negative mStart means
 * that nothing is asked. Show starts a request, Retrace answers it again after changes of the map,
 * and Clear ends it. The menu actions work on the room last given to PrepareMenu, so that call has
 * to come before the menu opens.
 */
#include "routeoverlay.h"

#include "model/mapdocument.h"

#include "mapmarks.h"
#include "mapscene.h"

#include "model/appstate.h"
#include "model/prompts.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Directions and fountain kinds count from 1, so both tables are read with minus one: fountain 3
// is "Удача".
const char *const Captions[] = {"С", "СВ", "В", "ЮВ", "Ю", "ЮЗ", "З", "СЗ"};
const char *const FountainNames[] = {"Релаксация", "Выздоровление", "Удача", "Возбуждение", "Внимание"};

} // namespace

RouteOverlay::RouteOverlay(MapDocument &document, MapScene &scene, Prompts &prompts, QMainWindow &window)
    : QObject(&window), mState(document.State()), mScene(scene), mPrompts(prompts)
{
    auto *panel = new SideDock(QStringLiteral("Путь"), &window);
    mPanel = panel;
    mPanel->setObjectName(QStringLiteral("RoutePanel"));
    mPanel->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    mPanel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto *body = new SideDockBody(mPanel);
    auto *column = new QVBoxLayout(body);
    mSteps = new QLabel;
    mSteps->setObjectName(QStringLiteral("RouteSteps"));
    mDirections = new QLabel;
    mDirections->setObjectName(QStringLiteral("RouteDirections"));
    mDirections->setWordWrap(true);
    mDirections->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *clear = new QPushButton(QStringLiteral("Убрать путь (Esc)"));
    clear->setObjectName(QStringLiteral("RouteClearButton"));
    column->addWidget(mSteps);
    column->addWidget(mDirections);
    column->addWidget(clear);
    column->addStretch(1);
    panel->setWidget(body);
    window.addDockWidget(Qt::RightDockWidgetArea, mPanel);
    // Hidden before visibilityChanged is connected: that handler calls Clear, which uses mClear,
    // and mClear is made only further down.
    mPanel->hide();
    connect(clear, &QPushButton::clicked, this, &RouteOverlay::Clear);
    // Closing the panel takes the route off the map too.
    connect(mPanel, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // The signal also reports false when another tab covers the panel; isVisibleTo is still
        // true then, and the route stays.
        if (!visible && !mPanel->isVisibleTo(mPanel->parentWidget()))
            Clear();
    });

    mClear = new QAction(QStringLiteral("Убрать путь"), &window);
    mClear->setObjectName(QStringLiteral("RouteClear"));
    mClear->setShortcut(QKeySequence(Qt::Key_Escape));
    mClear->setShortcutContext(Qt::WindowShortcut);
    mClear->setEnabled(false); // Escape is free while no route is shown
    window.addAction(mClear);
    connect(mClear, &QAction::triggered, this, &RouteOverlay::Clear);

    // The route is looked for again after every step, undo or redo; a map
    // that took another's place has none.
    connect(&document, &MapDocument::RoomsChanged, this, &RouteOverlay::Retrace);
    connect(&document, &MapDocument::MapMoved, this, &RouteOverlay::Retrace);
    // The stored start is a room index of the old map, so looking for the route again would begin
    // from an unrelated room.
    connect(&document, &MapDocument::MapReplaced, this, &RouteOverlay::Clear);
    // The line is the scene's: it goes with the map's items.
    connect(&mScene, &MapScene::MapItemsDestroyed, this, [this] { mLine = nullptr; });
}

void RouteOverlay::AddToMenu(QMenu &menu)
{
    menu.addSeparator();
    mHere = menu.addAction(QStringLiteral("Проложить путь &сюда"));
    mHere->setObjectName(QStringLiteral("RouteHere"));
    connect(mHere, &QAction::triggered, this, [this] {
        const int from = FramedRoom();
        if (from >= 0 && mMenuRoom >= 0)
            Show(from, RouteTarget{RouteTarget::Room, mMenuRoom});
    });
    mFrom = menu.addMenu(QStringLiteral("&Путь отсюда"));
    mFrom->setObjectName(QStringLiteral("RouteFrom"));
    // The name is copied at once, so the temporary bytes from the fountain loop need to last only
    // for the call. mMenuRoom is read on the click, not when the menu is built.
    auto add = [this](QMenu *to, const char *name, const QString &text, RouteTarget target) {
        QAction *action = to->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, target] {
            if (mMenuRoom >= 0)
                Show(mMenuRoom, target);
        });
    };
    add(mFrom, "RouteToExit", QStringLiteral("к ближайшему &выходу"), RouteTarget{RouteTarget::Exit});
    QMenu *fountains = mFrom->addMenu(QStringLiteral("к ближайшему &фонтану"));
    fountains->setObjectName(QStringLiteral("RouteToFountain"));
    for (int k = 1; k <= 5; ++k)
        add(fountains, QStringLiteral("RouteToFountain%1").arg(k).toLatin1().constData(),
            QStringLiteral("&") + QString::fromUtf8(FountainNames[k - 1]), RouteTarget{RouteTarget::Fountain, k});
    add(mFrom, "RouteToUnexplored", QStringLiteral("к ближайшей &неисследованной комнате"),
        RouteTarget{RouteTarget::Unexplored});
}

// A route to this room also needs a framed room as its start; routes from it need only the room
// itself.
void RouteOverlay::PrepareMenu(int room)
{
    mMenuRoom = room;
    if (mHere)
        mHere->setEnabled(room >= 0 && FramedRoom() >= 0);
    if (mFrom)
        mFrom->setEnabled(room >= 0);
}

// The scene's answer is checked against the map's range and for presence, so callers need to test
// only for a negative result.
int RouteOverlay::FramedRoom() const
{
    const int room = mScene.FramedRoom();
    if (!mState.CurrentMap || room < 0 || room >= mState.CurrentMap->RoomCount()
        || !RoomIsPresent(*mState.CurrentMap, room))
        return -1;
    return room;
}

void RouteOverlay::Show(qint32 from, const RouteTarget &target)
{
    if (!mState.CurrentMap)
        return;
    std::vector<qint32> route = FindRoute(*mState.CurrentMap, from, target);
    if (route.empty()) {
        // A failed request also drops the route shown before and its start, so, unlike in Retrace,
        // no later edit brings it back.
        Clear();
        mPrompts.Information(QStringLiteral("Пути нет"));
        return;
    }
    mStart = from;
    mTarget = target;
    mRoute = std::move(route);
    Draw();
    mPanel->show();
    mPanel->raise();
}

void RouteOverlay::Retrace()
{
    if (mStart < 0 || !mState.CurrentMap)
        return;
    mRoute = FindRoute(*mState.CurrentMap, mStart, mTarget);
    if (!mRoute.empty()) {
        Draw();
        return;
    }
    // An edit cut the way: the panel says so and keeps what was asked, so
    // the route comes back when an undo or another edit opens a way again.
    delete mLine;
    mLine = nullptr;
    mSteps->setText(QStringLiteral("Пути нет"));
    mDirections->clear();
}

// Needs a map and a route of at least one room. One line item is reused from call to call; a null
// mLine means that a new one has to be made and given to the scene.
void RouteOverlay::Draw()
{
    const TMap &map = *mState.CurrentMap;
    if (!mLine) {
        mLine = new RouteLineItem;
        mScene.addItem(mLine);
    }
    QPolygonF points;
    // Map points become scene points: with an offset of (100, 50), a room at (500, 300) is drawn
    // at (400, 250).
    const QPointF offset = mScene.Offset();
    for (qint32 room : mRoute) {
        const RoomGrid::Position at = map.PositionOf(room);
        points << QPointF(at.x, at.y) - offset;
    }
    mLine->SetPoints(points);
    mSteps->setText(StepsText(qint64(mRoute.size()) - 1));
    mDirections->setText(Text());
    mClear->setEnabled(true);
}

// Hiding the panel sends visibilityChanged, which calls Clear once more; by then the line is null
// and the panel hidden, so the second call goes no further. mTarget may keep its old value, since
// Retrace stops at the negative mStart.
void RouteOverlay::Clear()
{
    mRoute.clear();
    mStart = -1;
    delete mLine;
    mLine = nullptr;
    mClear->setEnabled(false);
    mSteps->clear();
    mDirections->clear();
    if (mPanel->isVisible())
        mPanel->hide();
}

QString RouteOverlay::Text() const
{
    if (mRoute.empty() || !mState.CurrentMap)
        return QString();
    // One room means that the start already meets the target, so there are no directions to give.
    if (mRoute.size() == 1)
        return QStringLiteral("Вы уже в такой комнате.");
    return DirectionsText(RouteDirections(*mState.CurrentMap, mRoute));
}

QString RouteOverlay::DirectionCaption(int direction)
{
    return direction >= 1 && direction <= 8 ? QString::fromUtf8(Captions[direction - 1]) : QStringLiteral("?");
}

// Joins equal neighbours into runs: 1, 1, 3, 1 gives "С ×2, В, С", which keeps the order of
// walking. Since end is at least i + 1, each pass moves on.
QString RouteOverlay::DirectionsText(const std::vector<int> &directions)
{
    QStringList runs;
    for (size_t i = 0; i < directions.size();) {
        size_t end = i + 1;
        while (end < directions.size() && directions[end] == directions[i])
            ++end;
        const QString caption = DirectionCaption(directions[i]);
        runs << (end - i == 1 ? caption : QStringLiteral("%1 ×%2").arg(caption).arg(end - i));
        i = end;
    }
    return runs.join(QStringLiteral(", "));
}

// Picks the Russian plural. The last two digits are tested first, because 11 to 14 take "шагов"
// whatever their last digit: 1 and 21 give "шаг", 3 gives "шага", and 0, 5, 12 and 112 give
// "шагов".
QString RouteOverlay::StepsText(qint64 steps)
{
    const qint64 tens = steps % 100, units = steps % 10;
    const char *word = (tens >= 11 && tens <= 14) ? "шагов" : units == 1 ? "шаг" : (units >= 2 && units <= 4) ? "шага" : "шагов";
    return QStringLiteral("Путь: %1 %2").arg(steps).arg(QString::fromUtf8(word));
}
