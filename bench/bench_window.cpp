// The map window at scale, offscreen: maps of 500, 5,000 and 50,000 rooms
// grown through the real main window, then the time of a first and a later
// redraw, one drag of the whole map in hand mode, one pointer movement over
// the free background, one hint lookup over a room, one click on a room, and
// one edit of a room as the room dialog makes it (an icon shown or taken
// away, the corridors applied again, the redraw).
// Every figure that changes what is on screen includes the paint of the map
// area. Last, the map is saved and opened in a fresh editor (load, with its
// first paint), a room of it is clicked once (first click: the tiles around
// the point then first list the children the load gave them) and the map is
// cleared away again (clear, with the paint). Best of
// several repetitions (growing, the first redraw and the load each in a
// fresh editor); ms and µs per room. A second table gives the first of
// those repetitions.
//
//   bench_window [rooms...]

#include "benchinput.h"
#include "playerrooms.h"

#include "mapfiles/mapfile.h"
#include "model/allocator.h"
#include "model/clock.h"
#include "model/deletion.h"
#include "model/growth.h"
#include "model/prompts.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Answers every question Yes, cancels every file dialog, keeps every text.
class BenchPrompts : public Prompts
{
public:
    QStringList Shown;
    void Information(const QString &text) override { Shown.append(text); }
    bool Question(const QString &) override { return true; }
    QString OpenFileName(const QString &, const QString &) override { return {}; }
    QString SaveFileName(const QString &, const QString &) override { return {}; }
    QString Folder(const QString &, const QString &) override { return {}; }
};

// Counts the paints of the map area, so a measurement can paint once more
// only when the event loop has not painted already.
class PaintCounter : public QObject
{
public:
    int Paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

double BestMs(int repeats, const std::function<void()> &work)
{
    double best = 1e300;
    for (int k = 0; k < repeats; ++k) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Explores rooms in creation order, each with a random corridor mask and a
// player's contents (see playerrooms.h), until the map holds `target`
// rooms. Every room is grown through the scene.
void Grow(AppState &state, MapView &view, int target)
{
    QRandomGenerator rng(7);
    QRandomGenerator drawn(20261217);
    TMap &map = *state.CurrentMap;
    for (int i = 0; map.RoomCount() < target; ++i) {
        if (i >= map.RoomCount())
            i = 0;
        RoomBody &r = map.Rooms[i];
        r.Unexplored = false;
        FurnishRoom(r, drawn, i);
        state.PendingCorridors = qint32(rng.bounded(256));
        ApplyCorridors(state, view, i);
    }
}

struct Row
{
    int rooms = 0;
    qsizetype items = 0;
    double coldGrow = 0, coldFirstRedraw = 0; // the first of the repetitions
    double load = 0, firstClick = 0, clear = 0;
    double grow = 0, firstRedraw = 0, redraw = 0, paint = 0, drag = 0, move = 0, hint = 0, click = 0, edit = 0;
};

// One editor with its window, its scripted answers and a count of paints.
struct Session
{
    BenchPrompts prompts;
    SystemClock clock;
    Editor editor{QCoreApplication::applicationDirPath() + QStringLiteral("/data/"), prompts, clock};
    MainWindow *window = editor.Window();
    MapScene *scene = window->Scene();
    QWidget *viewport = window->View()->viewport();
    PaintCounter counter;

    Session()
    {
        viewport->installEventFilter(&counter);
        editor.CurrentSettings.roomhelp = 1;
        QCoreApplication::processEvents();
    }

    // Lets the event loop do what is pending (deferred scene work, posted
    // paints); paints once more if it did not paint.
    void Settle()
    {
        const int before = counter.Paints;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (counter.Paints == before)
            viewport->repaint();
    }
};

Row Measure(int rooms)
{
    Row row;
    row.rooms = rooms;
    const int repeats = rooms >= 50000 ? 3 : 7;

    // Growing a map and showing it the first time, each in a fresh editor;
    // the last one stays for the other figures. The first map of the
    // process also pays for fresh memory (see main).
    std::unique_ptr<Session> session;
    row.grow = row.firstRedraw = 1e300;
    for (int k = 0; k < repeats; ++k) {
        session.reset();
        session = std::make_unique<Session>();
        session->window->NewMap();
        Session &s = *session;
        QElapsedTimer timer;
        timer.start();
        Grow(s.editor.State, *s.scene, rooms);
        const double grow = timer.nsecsElapsed() / 1e6;
        timer.restart();
        s.scene->RedrawMap(*s.editor.State.CurrentMap);
        s.Settle();
        const double firstRedraw = timer.nsecsElapsed() / 1e6;
        if (k == 0) {
            row.coldGrow = grow;
            row.coldFirstRedraw = firstRedraw;
        }
        row.grow = std::min(row.grow, grow);
        row.firstRedraw = std::min(row.firstRedraw, firstRedraw);
    }
    Session &s = *session;
    BenchPrompts &prompts = s.prompts;
    Editor &editor = s.editor;
    MainWindow *window = s.window;
    MapScene *scene = s.scene;
    QWidget *viewport = s.viewport;
    TMap &map = *editor.State.CurrentMap;
    auto settle = [&] { s.Settle(); };

    // The scene's items: the map itself has none.
    row.items = scene->items().size();
    row.redraw = BestMs(repeats, [&] {
        scene->RedrawMap(map);
        settle();
    });
    row.paint = BestMs(repeats, [&] { viewport->repaint(); });

    // A drag in hand mode, alternately there and back so the map stays put.
    auto *hand = window->findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
    hand->setChecked(true);
    int leg = 0;
    row.drag = BestMs(repeats, [&] {
        const int sign = leg++ % 2 ? -1 : 1;
        const QPoint from(300, 200), by(40 * sign, -20 * sign);
        Send(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
        Send(viewport, QEvent::MouseButtonRelease, from + by, Qt::LeftButton);
        settle();
    });
    hand->setChecked(false);
    QCoreApplication::processEvents();

    // A point of the map area with no room under it, if there is one.
    MapWidget *view = window->View();
    auto onRoom = [&](QPoint p) { return view->HitAt(view->ClientAt(p)).room >= 0; };
    QPoint free(5, 40);
    for (int y = 40; y < 430 && onRoom(free); y += 7)
        for (int x = 5; x < 650; x += 7)
            if (!onRoom(QPoint(x, y))) {
                free = QPoint(x, y);
                break;
            }
    int wiggle = 0;
    row.move = BestMs(repeats * 3, [&] {
        Send(viewport, QEvent::MouseMove, free + QPoint(wiggle++ % 2, 0), Qt::NoButton);
    });

    const QPoint room(map.PositionOf(0).x, map.PositionOf(0).y);
    row.hint = BestMs(repeats * 3, [&] {
        QHelpEvent help(QEvent::ToolTip, room, viewport->mapToGlobal(room));
        QCoreApplication::sendEvent(viewport, &help);
    });

    row.click = BestMs(repeats * 3, [&] {
        Send(viewport, QEvent::MouseButtonPress, room, Qt::LeftButton);
        Send(viewport, QEvent::MouseButtonRelease, room, Qt::LeftButton);
    });
    if (scene->FramedRoom() < 0 || !prompts.Shown.isEmpty()) {
        std::fprintf(stderr, "the click did not select the room, or a message came: %s\n",
                     qPrintable(prompts.Shown.join(QLatin1Char('\n'))));
        std::exit(1);
    }
    editor.State.NeedsRedraw = false;

    // The clicked room edited as the room dialog does it: its exit shown
    // and taken away in turn, its corridors applied again, the map redrawn.
    bool exit = map.Rooms[0].HasExit;
    row.edit = BestMs(repeats, [&] {
        RoomBody &r = map.Rooms[0];
        exit = !exit;
        r.HasExit = exit;
        r.Selected = true;
        editor.State.PendingCorridors = r.Corridors;
        ReapplySelectedRooms(editor.State, *scene);
        settle();
    });

    // The map saved, then opened in a fresh editor: read, grown through the
    // window's scene, laid out and painted.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.map"));
    const Settings settings = editor.CurrentSettings;
    const int saved = map.RoomCount();
    if (!dir.isValid() || !SaveMap(editor.State, file, settings).ok()) {
        std::fprintf(stderr, "could not save the map\n");
        std::exit(1);
    }
    session.reset();
    row.load = row.firstClick = row.clear = 1e300;
    for (int k = 0; k < repeats; ++k) {
        session.reset();
        session = std::make_unique<Session>();
        QElapsedTimer timer;
        timer.start();
        const Outcome loaded
            = LoadMap(session->editor.State, *session->scene, file, LoadMode::Replace, settings);
        session->Settle();
        row.load = std::min(row.load, timer.nsecsElapsed() / 1e6);
        if (!loaded.ok() || session->editor.State.CurrentMap->RoomCount() != saved) {
            std::fprintf(stderr, "the saved map did not load back\n");
            std::exit(1);
        }
        // The first click on a room of the opened map.
        timer.restart();
        Send(session->viewport, QEvent::MouseButtonPress, room, Qt::LeftButton);
        Send(session->viewport, QEvent::MouseButtonRelease, room, Qt::LeftButton);
        row.firstClick = std::min(row.firstClick, timer.nsecsElapsed() / 1e6);
        if (session->scene->FramedRoom() < 0) {
            std::fprintf(stderr, "the first click did not select the room\n");
            std::exit(1);
        }
        // Clearing the map, as a new map or a replacing load begins.
        timer.restart();
        DisposeMap(session->editor.State, *session->scene);
        session->Settle();
        row.clear = std::min(row.clear, timer.nsecsElapsed() / 1e6);
    }
    return row;
}

} // namespace

int main(int argc, char *argv[])
{
    KeepFreedMemoryForReuse(); // as the editor and the command-line tool do
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);

    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {500, 5000, 50000};

    std::printf("map window, offscreen; best of several runs; ms (µs per room)\n");
    std::printf("%7s %8s | %9s | %19s %19s %19s %19s %19s %19s %19s %19s %19s %19s %19s\n", "rooms", "items",
                "grow ms", "first redraw", "redraw", "paint", "drag", "pointer move", "hint lookup", "click",
                "edit", "load", "first click", "clear");
    QList<Row> rows;
    for (int rooms : sizes) {
        const Row r = Measure(rooms);
        rows.append(r);
        auto cell = [&](double ms) {
            char text[32];
            std::snprintf(text, sizeof text, "%8.3f (%7.3f)", ms, ms * 1000 / r.rooms);
            return QByteArray(text);
        };
        std::printf("%7d %8lld | %9.1f | %19s %19s %19s %19s %19s %19s %19s %19s %19s %19s %19s\n", r.rooms,
                    qlonglong(r.items), r.grow, cell(r.firstRedraw).constData(), cell(r.redraw).constData(),
                    cell(r.paint).constData(), cell(r.drag).constData(), cell(r.move).constData(),
                    cell(r.hint).constData(), cell(r.click).constData(), cell(r.edit).constData(),
                    cell(r.load).constData(), cell(r.firstClick).constData(), cell(r.clear).constData());
        std::fflush(stdout);
    }
    // The first repetition of each size runs on memory the process has not
    // used yet (for the first size, on a process that has shown nothing).
    std::printf("\nthe first of the repetitions (fresh memory); ms (µs per room)\n");
    std::printf("%7s | %19s %19s\n", "rooms", "grow", "first redraw");
    for (const Row &r : rows)
        std::printf("%7d | %8.1f (%7.3f) %8.1f (%7.3f)\n", r.rooms, r.coldGrow, r.coldGrow * 1000 / r.rooms,
                    r.coldFirstRedraw, r.coldFirstRedraw * 1000 / r.rooms);
    return 0;
}
