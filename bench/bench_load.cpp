// Times SaveMap and LoadMap on maps of 500, 5,000 and 50,000 rooms, each
// beside the time `cat` takes to read the same file (warm cache, in the same
// run) and the time to read its bytes in this process. Three shapes:
//   grid  a square grid stored row by row, corridors to the four sides;
//   maze  a labyrinth as a player walks it (depth first, back along the
//         path at a dead end, now and then a loop), stored in the order
//         its rooms were reached;
//   mesh  rooms grown by a random walk that starts each step from any room
//         already there, with a corridor to every neighbour: neighbours lie
//         far apart in the file and every room has up to eight corridors.
// Two merges: into a map of the file's first ten rooms, as recognition
// merges an archived map into the rooms a player has walked, and into a map
// holding the file's own rooms on about half of its places (a stress case:
// the pass after reading then runs over one and a half times the file's
// rooms). Time per room should stay flat as the map grows. Every shape's
// rooms carry a player's contents (see playerrooms.h).
//
// The loads are timed twice: back to back, so that a small map's file and
// arrays stay in the processor's caches from one repetition to the next,
// and with those caches emptied before each repetition, as a player's load
// meets them after the file dialog and everything else the editor did.
//
//   bench_load [rooms...]

#include "model/allocator.h"
#include "mapfiles/mapfile.h"
#include "model/deletion.h"
#include "model/nullmapview.h"
#include "meshmap.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPoint>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A side × side grid of explored rooms, each with a corridor to every room
// beside it on the four sides, so loading links every room and grows none.
void BuildGrid(AppState &state, int rooms, int side, qint32 offsetX)
{
    TMap &map = state.CreateMap();
    QRandomGenerator drawn(20261217);
    for (int i = 0; i < rooms; ++i) {
        const int index = map.AddRoomRecord(false);
        const int col = i % side;
        const int row = i / side;
        map.SetRoomPosition(index, offsetX + col * GridStep, row * GridStep);
        RoomBody &r = map.Rooms[index];
        r.Id = index;
        FurnishRoom(r, drawn, i);
        if (col + 1 < side && i + 1 < rooms)
            r.Corridors |= DirectionBit(3);
        if (i + side < rooms)
            r.Corridors |= DirectionBit(5);
        if (col > 0)
            r.Corridors |= DirectionBit(7);
        if (row > 0)
            r.Corridors |= DirectionBit(1);
    }
    map.NextId = rooms;
}

// A labyrinth as a player walks it, on a side x side square: from the room
// reached last the walk goes on to a free neighbour in a random one of the
// eight directions, and back along its path at a dead end. Every step is a
// corridor both ways; on reaching a room, one time in ten a corridor also
// opens to a random neighbour already walked. Rooms are stored in the order
// they were first reached. The first rooms do not depend on `rooms`.
void BuildMaze(AppState &state, int rooms, int side, qint32 offsetX)
{
    QRandomGenerator rng(20261216);
    const int cells = side * side;
    std::vector<qint32> mask(size_t(cells), 0);
    std::vector<bool> walked(size_t(cells), false);
    std::vector<int> order, path;
    auto neighbour = [&](int cell, int d) {
        const int col = cell % side + DirectionDx(d) / GridStep;
        const int row = cell / side + DirectionDy(d) / GridStep;
        return col < 0 || row < 0 || col >= side || row >= side ? -1 : row * side + col;
    };
    auto join = [&](int from, int to, int d) {
        mask[size_t(from)] |= DirectionBit(d);
        mask[size_t(to)] |= DirectionBit(Opposite(d));
    };
    const int start = (side / 2) * side + side / 2;
    walked[size_t(start)] = true;
    order.push_back(start);
    path.push_back(start);
    while (int(order.size()) < rooms && !path.empty()) {
        const int at = path.back();
        int open[DirectionCount], opens = 0;
        for (int d = 1; d <= DirectionCount; ++d) {
            const int n = neighbour(at, d);
            if (n >= 0 && !walked[size_t(n)])
                open[opens++] = d;
        }
        if (opens == 0) {
            path.pop_back();
            continue;
        }
        const int d = open[rng.bounded(opens)];
        const int next = neighbour(at, d);
        join(at, next, d);
        walked[size_t(next)] = true;
        order.push_back(next);
        path.push_back(next);
        if (rng.bounded(10) == 0) {
            const int e = int(rng.bounded(8)) + 1;
            const int other = neighbour(next, e);
            if (other >= 0 && other != at && walked[size_t(other)])
                join(next, other, e);
        }
    }
    TMap &map = state.CreateMap();
    QRandomGenerator drawn(20261217);
    for (int i = 0; i < int(order.size()); ++i) {
        const int cell = order[size_t(i)];
        const int index =
            map.AddRoomRecordAt(offsetX + (cell % side) * GridStep, (cell / side) * GridStep, false);
        RoomBody &r = map.Rooms[size_t(index)];
        r.Id = index;
        FurnishRoom(r, drawn, i);
        r.Corridors = mask[size_t(cell)];
    }
    map.NextId = map.RoomCount();
}

// Writes one byte in every cache line of a buffer larger than the
// processor's caches (the largest third-level cache of one chiplet of
// today's desktop and server processors is 96 MB), so that nothing a load
// uses is left in them.
void EmptyCaches()
{
    static std::vector<char> sweep(size_t(192) << 20, 0);
    for (size_t i = 0; i < sweep.size(); i += 64)
        ++sweep[i];
}

double BestMs(int repeats, const std::function<void()> &prepare, const std::function<void()> &run)
{
    double best = 1e300;
    for (int k = 0; k < repeats; ++k) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

// Reading the file's bytes in this process as a load reads them: in blocks
// of 256 records into one buffer, touched before the first run and reused
// by every block and run. What a load cannot do without; best of the
// repeats.
double ReadBytesMs(const QString &path, int repeats)
{
    QByteArray buffer(qsizetype(MapRecordSize) * 256, '\0');
    return BestMs(repeats, [] {}, [&] {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            while (f.read(buffer.data(), buffer.size()) > 0) {
            }
        }
    });
}

// `cat` of the file to /dev/null in a shell: run once to warm the cache,
// then the best of the repeats.
double CatMs(const QString &path, int repeats)
{
    const QStringList args{QStringLiteral("-c"), QStringLiteral("cat -- \"$1\" > /dev/null"), QStringLiteral("sh"),
                           path};
    QProcess::execute(QStringLiteral("sh"), args);
    return BestMs(repeats, [] {}, [&] { QProcess::execute(QStringLiteral("sh"), args); });
}

void Fail(const Outcome &outcome)
{
    if (!outcome.ok()) {
        std::fprintf(stderr, "%s\n", outcome.Error.toUtf8().constData());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    KeepFreedMemoryForReuse(); // as the editor and the command-line tool do
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    Settings settings;
    settings.saveinfoingrs = settings.loadinfoingrs = true;
    settings.savekomments = settings.loadkomments = true;

    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {500, 5000, 50000};

    std::printf("map files, best of several runs; ms, and x cat\n");
    std::printf("%5s %6s %5s | %6s %5s | %6s %6s %6s %6s | %5s %5s %5s %5s | %5s %5s %5s %5s | %8s\n", "shape",
                "rooms", "MB", "cat", "read", "save", "replace", "merge", "merge½", "save", "repl", "merge", "mrg½",
                "save", "repl", "merge", "mrg½", "corr/rm");
    std::printf("%5s %6s %5s | %6s %5s | %6s %6s %6s %6s | %5s %5s %5s %5s | %5s %5s %5s %5s | %8s\n", "", "", "",
                "ms", "ms", "ms", "ms", "ms", "ms", "x cat", "x cat", "x cat", "x cat", "us/rm", "us/rm", "us/rm",
                "us/rm", "");
    // Per room of the file: read, save, replace, merge, merge½; by shape and size.
    std::map<std::pair<std::string, int>, std::array<double, 5>> perRoom;
    // Replace, merge and merge½ with the caches emptied first, ms.
    std::map<std::pair<std::string, int>, std::array<double, 3>> coldMs;
    std::map<std::pair<std::string, int>, double> catOf;
    for (const char *shape : {"grid", "maze", "mesh"}) {
        for (int rooms : sizes) {
            const int side = int(std::ceil(std::sqrt(double(rooms))));
            const int repeats = 11;
            auto path = [&](const char *name) {
                return dir.filePath(QStringLiteral("%1-%2-%3.map").arg(QLatin1String(shape), QLatin1String(name)).arg(rooms));
            };
            const QString a = path("a"), b = path("b"), first = path("first");
            NullMapView view;
            auto build = [&](AppState &state, int count, qint32 offsetX) {
                if (qstrcmp(shape, "grid") == 0)
                    BuildGrid(state, count, side, offsetX);
                else if (qstrcmp(shape, "maze") == 0)
                    BuildMaze(state, count, side, offsetX);
                else
                    BuildMesh(state, count, offsetX);
            };

            // File b: the same map shifted by about half its width, so a
            // merge of a into b takes part of its records and skips the
            // rest. File first: the map's first ten rooms, the rooms a
            // player has walked when recognition merges the map into them.
            {
                AppState shifted;
                build(shifted, rooms, (side / 2) * GridStep);
                Fail(SaveMap(shifted, b, settings));
                AppState walked;
                build(walked, 10, 0);
                Fail(SaveMap(walked, first, settings));
            }
            AppState original;
            build(original, rooms, 0);
            qint64 corridors = 0;
            for (const RoomBody &r : original.CurrentMap->Rooms)
                corridors += qPopulationCount(quint32(r.Corridors));
            const double saveMs = BestMs(repeats, [] {}, [&] { Fail(SaveMap(original, a, settings)); });
            const double readMs = ReadBytesMs(a, repeats);
            const double catMs = CatMs(a, repeats);
            catOf[{shape, rooms}] = catMs;

            // The map a load replaces or merges into is made beforehand,
            // untimed.
            AppState state;
            auto loads = [&](bool cold) {
                auto then = [&](const std::function<void()> &prepare) {
                    return [prepare, cold] {
                        prepare();
                        if (cold)
                            EmptyCaches();
                    };
                };
                const double replace = BestMs(repeats, then([&] { DisposeMap(state, view); }), [&] {
                    Fail(LoadMap(state, view, a, LoadMode::Replace, settings));
                });
                const double merge = BestMs(
                    repeats, then([&] { Fail(LoadMap(state, view, first, LoadMode::Replace, settings)); }),
                    [&] { Fail(LoadMap(state, view, a, LoadMode::Merge, settings)); });
                const double overlap = BestMs(
                    repeats, then([&] { Fail(LoadMap(state, view, b, LoadMode::Replace, settings)); }),
                    [&] { Fail(LoadMap(state, view, a, LoadMode::Merge, settings)); });
                return std::array<double, 3>{replace, merge, overlap};
            };
            const std::array<double, 3> warm = loads(false);
            const double replaceMs = warm[0], mergeMs = warm[1], overlapMs = warm[2];
            coldMs[{shape, rooms}] = loads(true);

            const double mb = double(QFile(a).size()) / (1024.0 * 1024.0);
            std::printf("%5s %6d %5.1f | %6.2f %5.3f | %6.2f %6.2f %6.2f %6.2f | %5.2f %5.2f %5.2f %5.2f | %5.3f "
                        "%5.3f %5.3f %5.3f | %8.1f\n",
                        shape, rooms, mb, catMs, readMs, saveMs, replaceMs, mergeMs, overlapMs, saveMs / catMs,
                        replaceMs / catMs, mergeMs / catMs, overlapMs / catMs, saveMs * 1000 / rooms,
                        replaceMs * 1000 / rooms, mergeMs * 1000 / rooms, overlapMs * 1000 / rooms,
                        double(corridors) / rooms);
            std::fflush(stdout);
            perRoom[{shape, rooms}] = {readMs * 1000 / rooms, saveMs * 1000 / rooms, replaceMs * 1000 / rooms,
                                       mergeMs * 1000 / rooms, overlapMs * 1000 / rooms};
        }
    }

    std::printf("\nthe same loads with the processor's caches emptied before each run; ms, x cat (as above)"
                " and us per room\n");
    std::printf("%5s %6s | %7s %6s %6s | %5s %5s %5s | %5s %5s %5s\n", "shape", "rooms", "replace", "merge",
                "merge½", "repl", "merge", "mrg½", "repl", "merge", "mrg½");
    for (const char *shape : {"grid", "maze", "mesh"}) {
        for (int rooms : sizes) {
            const std::array<double, 3> &ms = coldMs[{shape, rooms}];
            const double cat = catOf[{shape, rooms}];
            std::printf("%5s %6d | %7.2f %6.2f %6.2f | %5.2f %5.2f %5.2f | %5.3f %5.3f %5.3f\n", shape, rooms, ms[0],
                        ms[1], ms[2], ms[0] / cat, ms[1] / cat, ms[2] / cat, ms[0] * 1000 / rooms,
                        ms[1] * 1000 / rooms, ms[2] * 1000 / rooms);
        }
    }

    // How the time per room grows from the smallest map to the largest.
    const int small = *std::min_element(sizes.begin(), sizes.end());
    const int large = *std::max_element(sizes.begin(), sizes.end());
    if (small == large)
        return 0;
    std::printf("\ntime per room at %d rooms over time per room at %d rooms\n", large, small);
    std::printf("%5s | %6s %6s %7s %6s %6s | %24s\n", "shape", "read", "save", "replace", "merge", "merge½",
                "caches emptied first:");
    std::printf("%5s | %6s %6s %7s %6s %6s | %7s %6s %6s\n", "", "", "", "", "", "", "replace", "merge", "merge½");
    for (const char *shape : {"grid", "maze", "mesh"}) {
        const std::array<double, 5> &a = perRoom[{shape, small}], &b = perRoom[{shape, large}];
        const std::array<double, 3> &ca = coldMs[{shape, small}], &cb = coldMs[{shape, large}];
        const double sizes = double(small) / large; // ms over ms, times rooms over rooms
        std::printf("%5s | %6.2f %6.2f %7.2f %6.2f %6.2f | %7.2f %6.2f %6.2f\n", shape, b[0] / a[0], b[1] / a[1],
                    b[2] / a[2], b[3] / a[3], b[4] / a[4], cb[0] / ca[0] * sizes, cb[1] / ca[1] * sizes,
                    cb[2] / ca[2] * sizes);
    }
    return 0;
}
