// The map window at work on a big map: a mesh map (see meshmap.h; a
// player's rooms, or with --plain the plain map) saved once and opened
// through the real main window, offscreen, map area 1280 x 860, in five
// fresh processes of this program; each figure is the median over the five
// of the median of 21 repetitions inside each. Everything goes through the
// window as a player works it: events, the menu's commands, the paint.
//
// At 100 %, the area full of rooms, around a room near its middle:
//   paint         one paint of the map area
//   drag          a hand-mode drag by one room (70 pixels), there and back
//                 in turns, with the paint
//   click         a click (press and release) on one of two rooms in turns,
//                 alone and with the paint that shows the selection
//   hint          the pointer moved onto one of two rooms in turns and
//                 resting there: the room under it found, its hint shown
// With the whole map in view ("Показать всю карту"):
//   whole map     the command from 100 % with its first paint
//   paint         one more paint, nothing changed
//   zoom step     Ctrl+wheel one notch in or out (in turns) around the
//                 middle, with the paint
//   pan           an arrow key (left or right in turns), with the paint
// Memory: the resident memory after opening, and after a tour of 300 views
// over the map, each around a random room at 30 %, 100 %, 250 % or the
// whole map in turns, painted with the events that follow (the median
// step is given too). Last, each figure the editor aims at beside its aim.
//
//   bench_window_view [--plain] [rooms...]      (defaults 5000 50000 200000)
//   bench_window_view --child FILE      (one run; prints name=value pairs)
//   bench_window_view [--plain] --save FILE ROOMS   (writes the map, stops)

#include "benchprompts.h"
#include "mapwindowdriver.h"
#include "meshmap.h"
#include "procstatus.h"

#include "model/allocator.h"
#include "model/clock.h"
#include "window/editor.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString WholeMap = QStringLiteral("Показать всю карту");

double MedianMs(int repeats, const std::function<void(int)> &work)
{
    std::vector<double> times;
    for (int k = 0; k < repeats; ++k) {
        QElapsedTimer timer;
        timer.start();
        work(k);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Two explored rooms near the middle of the map area, at 100 %.
bool RoomsNearMiddle(MainWindow *window, const TMap &map, QPoint rooms[2])
{
    const QRect middle = MapArea(window)->rect().adjusted(300, 200, -300, -200);
    int found = 0;
    for (int i = 0; i < map.RoomCount() && found < 2; ++i) {
        const TRoom r = map.Record(i);
        const QPoint at = AreaPointOf(window, QPointF(r.X, r.Y));
        if (!r.Unexplored && middle.contains(at) && (found == 0 || at != rooms[0]))
            rooms[found++] = at;
    }
    return found == 2;
}

// One run in this process; prints name=value pairs on one line.
int Child(const QString &file)
{
    constexpr int Repeats = 21;
    BenchPrompts prompts;
    SystemClock clock;
    Editor editor(QCoreApplication::applicationDirPath() + QStringLiteral("/data/"), prompts, clock);
    // Treasure, ingredients and comments are read, as a player's map has them.
    editor.CurrentSettings.loadinfoingrs = editor.CurrentSettings.loadkomments = true;
    MainWindow *window = editor.Window();
    window->show();
    SizeMapArea(window, QSize(1280, 860));
    PaintMap(window);
    window->OpenMap(file);
    QCoreApplication::processEvents();
    PaintMap(window);
    const TMap *map = OpenedMap(editor);
    if (!map || map->RoomCount() == 0) {
        std::fprintf(stderr, "the map did not open\n");
        return 1;
    }
    QMap<QByteArray, double> out;
    out["rssOpen"] = StatusMb("VmRSS");

    // At 100 % around the first room, which the mesh surrounds on every
    // side: the whole area full of rooms.
    ShowAt(window, QPointF(map->PositionOf(0).x, map->PositionOf(0).y), 1.0);
    PaintMap(window);
    QPoint rooms[2];
    if (MapScale(window) != 1 || !RoomsNearMiddle(window, *map, rooms)) {
        std::fprintf(stderr, "no rooms at 100 %% in the middle of the area\n");
        return 1;
    }
    out["paint100"] = MedianMs(Repeats, [&](int) { PaintMap(window); });
    SetHandMode(window, true);
    PaintCounter counter(MapArea(window));
    out["drag"] = MedianMs(Repeats, [&](int k) {
        const QPoint by(k % 2 ? -70 : 70, 0);
        DragMap(window, rooms[0], rooms[0] + by);
    });
    // The share of the area a drag paints: what it uncovers, not less.
    const qint64 area = qint64(MapArea(window)->width()) * MapArea(window)->height();
    out["dragPainted"] = counter.pixels / double(Repeats) / area;
    if (counter.paints < Repeats) {
        std::fprintf(stderr, "a drag painted nothing\n");
        return 1;
    }
    SetHandMode(window, false);
    out["click"] = MedianMs(Repeats, [&](int k) { ClickMap(window, rooms[k % 2]); });
    counter.paints = 0;
    counter.pixels = 0;
    out["clickPaint"] = MedianMs(Repeats, [&](int k) {
        ClickMap(window, rooms[k % 2]);
        PaintPending(window);
    });
    out["clickPainted"] = counter.pixels / double(Repeats) / area;
    if (counter.paints < Repeats) {
        std::fprintf(stderr, "a click painted nothing\n");
        return 1;
    }
    // Hints of the ingredients' cost: every room has one.
    if (!SetHintMode(window, 3)) {
        std::fprintf(stderr, "the hints cannot be switched on\n");
        return 1;
    }
    int hints = 0;
    out["hint"] = MedianMs(Repeats, [&](int k) { hints += !HintAt(window, rooms[k % 2]).isEmpty(); });
    out["hintsShown"] = hints;

    // The tour: 300 views around random rooms, at every scale in turns.
    out["rssBeforeTour"] = StatusMb("VmRSS");
    QRandomGenerator rng(31);
    const qreal scales[3] = {0.3, 1.0, 2.5};
    out["tourStep"] = MedianMs(300, [&](int k) {
        if (k % 4 == 3) {
            TriggerAction(window, WholeMap);
        } else {
            const TRoom r = map->Record(rng.bounded(map->RoomCount()));
            ShowAt(window, QPointF(r.X, r.Y), scales[k % 4]);
        }
        PaintMap(window);
        QCoreApplication::processEvents();
    });
    QCoreApplication::processEvents();
    out["rssAfterTour"] = StatusMb("VmRSS");
    out["growth"] = (out["rssAfterTour"] / out["rssBeforeTour"] - 1) * 100;

    // The whole map in view.
    const QPointF centre(map->PositionOf(0).x, map->PositionOf(0).y);
    std::vector<double> wholeTimes;
    for (int k = 0; k < Repeats; ++k) {
        ShowAt(window, centre, 1.0);
        PaintMap(window);
        QElapsedTimer timer;
        timer.start();
        if (!TriggerAction(window, WholeMap)) {
            std::fprintf(stderr, "no command \"%s\"\n", qPrintable(WholeMap));
            return 1;
        }
        PaintMap(window);
        wholeTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(wholeTimes.begin(), wholeTimes.end());
    out["whole"] = wholeTimes[wholeTimes.size() / 2];
    out["scale"] = MapScale(window) * 100;
    out["paintWhole"] = MedianMs(Repeats, [&](int) { PaintMap(window); });
    const QPoint middle = MapArea(window)->rect().center();
    out["zoom"] = MedianMs(Repeats, [&](int k) { WheelZoom(window, middle, k % 2 ? -1 : 1); });
    TriggerAction(window, WholeMap);
    PaintMap(window);
    out["pan"] = MedianMs(Repeats, [&](int k) { ArrowKey(window, k % 2 ? Qt::Key_Left : Qt::Key_Right); });

    QByteArray line;
    for (auto it = out.cbegin(); it != out.cend(); ++it)
        line += it.key() + '=' + QByteArray::number(it.value(), 'f', 4) + ' ';
    std::printf("%s\n", line.trimmed().constData());
    return 0;
}

QMap<QByteArray, double> RunChild(const QString &file)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), file});
    if (!p.waitForFinished(1800000) || p.exitCode() != 0) {
        std::fprintf(stderr, "the run on %s failed:\n%s\n", qPrintable(file), p.readAllStandardError().constData());
        std::exit(1);
    }
    QMap<QByteArray, double> figures;
    for (const QByteArray &pair : p.readAllStandardOutput().trimmed().split(' ')) {
        const int eq = pair.indexOf('=');
        figures[pair.left(eq)] = pair.mid(eq + 1).toDouble();
    }
    return figures;
}

const char *Verdict(bool met)
{
    return met ? "met" : "NOT met";
}

} // namespace

int main(int argc, char *argv[])
{
    KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const RoomContents contents = TakeContentsOption(argc, argv);
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return Child(QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && QByteArray(argv[1]) == "--save")
        return SaveMesh(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), contents) ? 0 : 1;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {5000, 50000, 200000};

    std::printf("the map window at work, offscreen, map area 1280 x 860; 5 fresh processes, the median of their "
                "medians of 21; ms\n");
    std::printf("map: %s\n\n", ContentsName(contents));
    std::vector<std::pair<int, QMap<QByteArray, double>>> rows;
    for (int rooms : sizes) {
        const QString file = config.filePath(QStringLiteral("mesh%1.map").arg(rooms));
        if (!SaveMesh(file, rooms, contents))
            return 1;
        std::vector<QMap<QByteArray, double>> runs;
        for (int k = 0; k < 5; ++k)
            runs.push_back(RunChild(file));
        QMap<QByteArray, double> m;
        for (const QByteArray &key : runs.front().keys()) {
            std::vector<double> v;
            for (const auto &run : runs)
                v.push_back(run.value(key));
            std::sort(v.begin(), v.end());
            m[key] = v[v.size() / 2];
        }
        rows.push_back({rooms, m});
        if (m["hintsShown"] < 1)
            std::printf("%d rooms: no hint was shown; the hint figure times a look that found nothing\n", rooms);
        QFile::remove(file);
    }
    std::printf("at 100 %%\n%7s | %9s %9s %9s %16s %9s | %14s %15s\n", "rooms", "paint", "drag", "click",
                "click, painted", "hint", "drag paints %", "click paints %");
    for (const auto &[rooms, m] : rows)
        std::printf("%7d | %9.3f %9.3f %9.4f %16.3f %9.4f | %14.1f %15.1f\n", rooms, m["paint100"], m["drag"],
                    m["click"], m["clickPaint"], m["hint"], 100 * m["dragPainted"], 100 * m["clickPainted"]);
    std::printf("paint: the whole area; drag and click: with the paint the event loop delivers, of the part "
                "they change (the share of the area it covers)\n");
    std::printf("\nthe whole map in view\n%7s | %9s %9s %9s %9s %9s\n", "rooms", "scale %", "shown", "paint",
                "zoom step", "pan");
    for (const auto &[rooms, m] : rows)
        std::printf("%7d | %9.1f %9.2f %9.3f %9.2f %9.2f\n", rooms, m["scale"], m["whole"], m["paintWhole"],
                    m["zoom"], m["pan"]);
    std::printf("\nmemory (resident, MB) and the tour of 300 views\n%7s | %9s %12s %12s %9s %10s\n", "rooms",
                "opened", "before tour", "after tour", "growth %", "tour step");
    for (const auto &[rooms, m] : rows)
        std::printf("%7d | %9.1f %12.1f %12.1f %9.1f %10.2f\n", rooms, m["rssOpen"], m["rssBeforeTour"],
                    m["rssAfterTour"], m["growth"], m["tourStep"]);
    std::printf("before tour: after opening, the drags, clicks and hints; growth: the median over the runs; "
                "tour step in ms\n");
    const int lastRooms = rows.back().first;
    QMap<QByteArray, double> last = rows.back().second;

    std::printf("\ntargets (%d rooms)\n", lastRooms);
    auto line = [](const char *what, double figure, const char *unit, double target, bool below) {
        std::printf("  %-44s %9.3f %-3s target %s %g %-3s %s\n", what, figure, unit, below ? "<" : "<=", target, unit,
                    Verdict(below ? figure < target : figure <= target));
    };
    line("whole map in view: paint (nothing changed)", last["paintWhole"], "ms", 10, true);
    line("whole map in view: the command, first paint", last["whole"], "ms", 10, true);
    line("whole map in view: zoom step", last["zoom"], "ms", 10, true);
    line("whole map in view: pan", last["pan"], "ms", 10, true);
    line("at 100 %: drag by one room, with the paint", last["drag"], "ms", 2, true);
    line("at 100 %: click", last["click"], "ms", 2, true);
    line("at 100 %: click with the paint", last["clickPaint"], "ms", 2, true);
    line("at 100 %: hint", last["hint"], "ms", 2, true);
    line("memory growth over the tour of 300 views", last["growth"], "%", 10, false);
    return 0;
}
