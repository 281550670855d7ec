// Times SaveMap and LoadMap (replace and merge) on maps of 500, 5,000 and
// 50,000 rooms, each beside the time `cat` takes to read the same file (warm
// cache, in the same run) and the time to read its bytes in this process.
// Two shapes: a square grid stored row by row, and a labyrinth grown by a
// random walk in eight directions, stored in the order it grew, with a
// corridor to every neighbour. Time per room should stay flat as the map
// grows.
//
//   bench_load [rooms...]

#include "model/allocator.h"
#include "mapfiles/mapfile.h"
#include "model/deletion.h"
#include "model/nullmapview.h"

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
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// A side × side grid of explored rooms, each with corridors east and south
// to the rooms beside it, so loading links every room and grows none.
void BuildGrid(AppState &state, int rooms, int side, qint32 offsetX)
{
    TMap &map = state.CreateMap();
    for (int i = 0; i < rooms; ++i) {
        const int index = map.AddRoomRecord(false);
        const int col = i % side;
        const int row = i / side;
        map.SetRoomPosition(index, offsetX + col * GridStep, row * GridStep);
        TRoom &r = map.Rooms[index];
        r.Id = index;
        r.Number = QString::number(i);
        r.Ingredients = QStringLiteral("Мандрагора\rЖабья икра");
        r.Comment = QStringLiteral("комната %1").arg(i);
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

// A labyrinth grown by a random walk: each new room is the free neighbour,
// in a random direction, of a random room already there; every room has a
// corridor to each of its neighbours. Rooms are stored in the order they
// grew, so neighbours lie far apart in the file.
void BuildWalk(AppState &state, int rooms, qint32 offsetX)
{
    QRandomGenerator rng(20261215);
    QVector<QPoint> places{QPoint(0, 0)};
    QSet<quint64> taken{0};
    auto key = [](QPoint p) { return (quint64(quint32(p.x())) << 32) | quint32(p.y()); };
    while (places.size() < rooms) {
        const QPoint from = places[int(rng.bounded(quint32(places.size())))];
        const int d = int(rng.bounded(8)) + 1;
        const QPoint to(from.x() + DirectionDx(d), from.y() + DirectionDy(d));
        if (!taken.contains(key(to))) {
            taken.insert(key(to));
            places.append(to);
        }
    }
    TMap &map = state.CreateMap();
    for (int i = 0; i < rooms; ++i) {
        const int index = map.AddRoomRecordAt(offsetX + places[i].x(), places[i].y(), false);
        TRoom &r = map.Rooms[size_t(index)];
        r.Id = index;
        r.Number = QString::number(i);
        r.Ingredients = QStringLiteral("Мандрагора\rЖабья икра");
        r.Comment = QStringLiteral("комната %1").arg(i);
        for (int d = 1; d <= DirectionCount; ++d)
            if (taken.contains(key(QPoint(places[i].x() + DirectionDx(d), places[i].y() + DirectionDy(d)))))
                r.Corridors |= DirectionBit(d);
    }
    map.NextId = rooms;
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

// Reading the file's bytes in this process into one buffer that is touched
// before the first run and reused by every run, so the figure holds the
// read itself and not the page faults of a fresh buffer of the file's size
// (those cost more than the read at 38 MB); best of the repeats.
double ReadBytesMs(const QString &path, int repeats)
{
    QByteArray buffer(QFileInfo(path).size(), '\0');
    return BestMs(repeats, [] {}, [&] {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            if (f.read(buffer.data(), buffer.size()) != buffer.size())
                std::fputs("short read\n", stderr);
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
    std::printf("%5s %8s %8s | %8s %8s | %8s %8s %8s | %8s %8s %8s | %8s %8s %8s\n", "shape", "rooms", "file MB",
                "cat", "read", "save", "replace", "merge", "save", "replace", "merge", "save/rm", "repl/rm",
                "merge/rm");
    std::printf("%5s %8s %8s | %8s %8s | %8s %8s %8s | %8s %8s %8s | %8s %8s %8s\n", "", "", "", "ms", "ms", "ms",
                "ms", "ms", "x cat", "x cat", "x cat", "us", "us", "us");
    for (const char *shape : {"grid", "walk"}) {
        for (int rooms : sizes) {
            const int side = int(std::ceil(std::sqrt(double(rooms))));
            const int repeats = rooms >= 50000 ? 5 : 9;
            const QString a = dir.filePath(QStringLiteral("%1-a%2.map").arg(QLatin1String(shape)).arg(rooms));
            const QString b = dir.filePath(QStringLiteral("%1-b%2.map").arg(QLatin1String(shape)).arg(rooms));
            NullMapView view;
            auto build = [&](AppState &state, qint32 offsetX) {
                if (qstrcmp(shape, "grid") == 0)
                    BuildGrid(state, rooms, side, offsetX);
                else
                    BuildWalk(state, rooms, offsetX);
            };

            // File b: the same map shifted by about half its width, so a
            // merge of b into a takes part of its records and skips the rest.
            {
                AppState shifted;
                build(shifted, (side / 2) * GridStep);
                Fail(SaveMap(shifted, view, b, settings));
            }
            AppState original;
            build(original, 0);
            const double saveMs = BestMs(repeats, [] {}, [&] { Fail(SaveMap(original, view, a, settings)); });
            const double readMs = ReadBytesMs(a, repeats);
            const double catMs = CatMs(a, repeats);

            // The map a load replaces is thrown away beforehand, untimed.
            AppState state;
            const double replaceMs = BestMs(repeats, [&] { DisposeMap(state, view); }, [&] {
                Fail(LoadMap(state, view, a, LoadMode::Replace, settings));
            });
            const double mergeMs = BestMs(
                repeats, [&] { Fail(LoadMap(state, view, a, LoadMode::Replace, settings)); },
                [&] { Fail(LoadMap(state, view, b, LoadMode::Merge, settings)); });

            const double mb = double(QFile(a).size()) / (1024.0 * 1024.0);
            std::printf("%5s %8d %8.1f | %8.2f %8.2f | %8.2f %8.2f %8.2f | %8.2f %8.2f %8.2f | %8.3f %8.3f %8.3f\n",
                        shape, rooms, mb, catMs, readMs, saveMs, replaceMs, mergeMs, saveMs / catMs,
                        replaceMs / catMs, mergeMs / catMs, saveMs * 1000 / rooms, replaceMs * 1000 / rooms,
                        mergeMs * 1000 / rooms);
            std::fflush(stdout);
        }
    }
    return 0;
}
