// Find, routes and statistics on a big map, and find over an archive of
// generated maps beside the time `cat` needs to read the same files once
// (warm cache, in the same run).
//
//   bench_queries [rooms [maps [rooms per map]]]    (50000 1000 100)

#include "meshmap.h"

#include "mapfiles/mapfile.h"
#include "mapfiles/maprecord.h"
#include "model/allocator.h"
#include "model/nullmapview.h"
#include "model/deletion.h"
#include "model/growth.h"
#include "model/prompts.h"
#include "model/roomqueries.h"
#include "model/statisticstracker.h"
#include "recognition/archivefind.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

// Says yes to the question of a deletion.
class QuietPrompts : public Prompts
{
public:
    void Information(const QString &) override {}
    bool Question(const QString &) override { return true; }
    QString OpenFileName(const QString &, const QString &) override { return {}; }
    QString SaveFileName(const QString &, const QString &) override { return {}; }
    QString Folder(const QString &, const QString &) override { return {}; }
};

// `text` padded to `width` characters (not bytes), for the tables.
QByteArray Label(const char *text, int width = 52)
{
    return QString::fromUtf8(text).leftJustified(width).toUtf8();
}

// The best of `runs` timings of `work`, in milliseconds.
double BestMs(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = qMin(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

Settings AllTexts()
{
    Settings settings;
    settings.saveinfoingrs = settings.savekomments = true;
    settings.loadinfoingrs = settings.loadkomments = true;
    return settings;
}

// The mesh map (a player's rooms, see playerrooms.h) saved and loaded
// again, so that its rooms are linked as a player's are; no room is
// unexplored.
bool RunMap(int rooms, int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mesh.map"));
    const Settings settings = AllTexts();
    AppState state;
    NullMapView view;
    {
        AppState built;
        NullMapView builtView;
        BuildMesh(built, rooms, 0);
        if (!SaveMap(built, path, settings).ok() || !LoadMap(state, view, path, LoadMode::Replace, settings).ok()) {
            std::fprintf(stderr, "cannot save and load the map\n");
            return false;
        }
    }
    TMap &map = *state.CurrentMap;
    const qint32 last = map.RoomCount() - 1;

    std::printf("map: %d rooms (mesh), best of %d runs\n\n", map.RoomCount(), runs);
    std::printf("%s %10s %10s\n", Label("what").constData(), "ms", "result");
    auto find = [&](const char *what, const RoomQuery &query) {
        size_t hits = 0;
        const double ms = BestMs(runs, [&] { hits = FindRooms(map, query).size(); });
        std::printf("%s %10.2f %10zu\n", Label(what).constData(), ms, hits);
    };
    find("find \"мандрагора\" (a third of the rooms)", RoomQuery{QStringLiteral("мандрагора")});
    find("find \"КОМНАТА 499\" (a few rooms)", RoomQuery{QStringLiteral("КОМНАТА 499")});
    find("find \"нет такого\" (none)", RoomQuery{QStringLiteral("нет такого")});
    RoomQuery fountains;
    fountains.Fountain = 3;
    find("find --fountain 3", fountains);
    auto route = [&](const char *what, const RouteTarget &target) {
        size_t length = 0;
        const double ms = BestMs(runs, [&] { length = FindRoute(map, 0, target).size(); });
        std::printf("%s %10.2f %10lld\n", Label(what).constData(), ms, qint64(length) - 1);
    };
    route("route 0 -> the last room", RouteTarget{RouteTarget::Room, last});
    route("route 0 -> exit (the nearest; 1 room in 10)", RouteTarget{RouteTarget::Exit});
    route("route 0 -> fountain:3 (nearest)", RouteTarget{RouteTarget::Fountain, 3});
    route("route 0 -> unexplored (none: every room walked)", RouteTarget{RouteTarget::Unexplored});
    MapStatistics s;
    const double ms = BestMs(runs, [&] { s = ComputeMapStatistics(map); });
    std::printf("%s %10.2f %10lld\n", Label("statistics (corridors)").constData(), ms, s.Corridors);

    // The statistics kept edit by edit, as the window keeps them: after an
    // edit of one room's contents, after a room grown at the map's edge,
    // and after a deletion, which walks the reach again.
    StatisticsTracker tracker;
    tracker.Update(map);
    QRandomGenerator rng(7);
    auto kept = [&](const char *what, const std::function<void()> &edit) {
        double best = 1e300;
        for (int i = 0; i < runs; ++i) {
            edit();
            QElapsedTimer t;
            t.start();
            s = tracker.Update(map);
            best = qMin(best, t.nsecsElapsed() / 1e6);
        }
        const MapStatistics full = ComputeMapStatistics(map);
        std::printf("%s %10.3f %10s\n", Label(what).constData(), best,
                    full.Corridors == s.Corridors && full.ReachableFromFirst == s.ReachableFromFirst
                            && full.IngredientsCost == s.IngredientsCost && full.Rooms == s.Rooms
                        ? "same"
                        : "DIFFERS");
    };
    kept("statistics kept: one room's contents edited", [&] {
        const int room = int(rng.bounded(map.RoomCount()));
        map.Rooms[size_t(room)].IngredientsCost += 5;
        map.Rooms[size_t(room)].Fountain = 1 + int(rng.bounded(5));
        tracker.Touch(room);
    });
    AppState &grown = state;
    kept("statistics kept: a room grown at the edge", [&] {
        // A room with a corridor that leads nowhere yet.
        for (int tries = 0; tries < 100000; ++tries) {
            const int room = int(rng.bounded(map.RoomCount()));
            const int d = 1 + int(rng.bounded(8));
            const TRoom r = map.Record(room);
            if (map.Link(room, d) >= 0 || map.FindRoomNear(r.X + DirectionDx(d), r.Y + DirectionDy(d)) >= 0)
                continue;
            grown.PendingCorridors = r.Corridors | DirectionBit(d);
            ApplyCorridors(grown, view, room);
            tracker.Touch(room);
            return;
        }
    });
    kept("statistics kept: a room deleted", [&] {
        const int room = 1 + int(rng.bounded(map.RoomCount() - 1));
        map.Rooms[size_t(room)].Selected = true;
        grown.CurrentMap->Rooms[size_t(room)].Selected = true;
        QuietPrompts yes;
        DeleteSelectedRoom(grown, view, yes);
        tracker.Touch(room);
    });
    std::printf("\n");
    std::fflush(stdout);
    return true;
}

// An archive of `maps` maps of `rooms` rooms, a player's contents (see
// playerrooms.h) with texts in every record:
// cat, an in-process read, and find with a text, with a filter alone, and
// with a query that rooms made by loading can meet.
bool RunArchive(int maps, int rooms, int runs)
{
    QTemporaryDir dir;
    QRandomGenerator rng(42);
    qint64 total = 0;
    const QStringList words = {QStringLiteral("Мандрагора"), QStringLiteral("Жабья икра"), QStringLiteral("Корень"),
                               QStringLiteral("Ключ"), QStringLiteral("Перо феникса")};
    for (int m = 0; m < maps; ++m) {
        QByteArray bytes(qsizetype(rooms) * MapRecordSize, '\0');
        for (int i = 0; i < rooms; ++i) {
            TMapFileRecord r;
            r.X = CentreX + GridStep * (i % 10);
            r.Y = CentreY + GridStep * (i / 10);
            r.Corridors = qint32(rng.bounded(256));
            r.Unexplored = rng.bounded(10) == 0;
            FurnishRoom(r, rng, i);
            r.Id = i;
            r.Number = QString::number(i);
            r.Ingredients = words.at(rng.bounded(words.size())) + QLatin1Char('\r') + words.at(rng.bounded(words.size()));
            r.Comment = QStringLiteral("комната %1 карты %2").arg(i).arg(m);
            EncodeMapRecord(r, bytes.data() + qsizetype(i) * MapRecordSize);
        }
        QFile f(dir.filePath(QStringLiteral("%1.map").arg(1600000000 + m)));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write the archive\n");
            return false;
        }
        total += bytes.size();
    }

    const QString cat = QStringLiteral("cd '%1' && cat -- * > /dev/null").arg(dir.path());
    auto runCat = [&] { QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), cat}); };
    runCat(); // warm the cache
    const double catMs = BestMs(runs, runCat);

    std::printf("archive: %d maps x %d rooms, %.1f MB, best of %d runs\n\n", maps, rooms, total / 1e6, runs);
    std::printf("%s %10s %8s %8s\n", Label("what").constData(), "ms", "x cat", "maps");
    std::printf("%s %10.1f %8.2f\n", Label("cat * > /dev/null (one process)").constData(), catMs, 1.0);
    const QStringList names = QDir(dir.path()).entryList(QDir::Files);
    const double readMs = BestMs(runs, [&] {
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        for (const QString &name : names) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                while (f.read(buffer.data(), buffer.size()) > 0) {
                }
        }
    });
    std::printf("%s %10.1f %8.2f\n", Label("read every file once in-process (QFile)").constData(), readMs, readMs / catMs);

    const Settings settings = AllTexts();
    auto find = [&](const char *what, const RoomQuery &query) {
        ArchiveFindResult result;
        const double ms = BestMs(runs, [&] { result = FindInArchive(dir.path(), query, settings); });
        std::printf("%s %10.1f %8.2f %8zu%s\n", Label(what).constData(), ms, ms / catMs, result.Maps.size(),
                    result.ok() ? "" : "  ERROR");
    };
    find("find \"карты 500\" (texts loaded)", RoomQuery{QStringLiteral("карты 500")});
    RoomQuery fountain;
    fountain.Fountain = 5;
    find("find --fountain 5", fountain);
    RoomQuery unexplored;
    unexplored.Unexplored = true;
    find("find --unexplored (rooms made by loading count)", unexplored);
    std::printf("\n");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    KeepFreedMemoryForReuse(); // as the editor and the command-line tool do
    QCoreApplication app(argc, argv);
    const int rooms = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    const int maps = argc > 2 ? QByteArray(argv[2]).toInt() : 1000;
    const int mapRooms = argc > 3 ? QByteArray(argv[3]).toInt() : 100;
    if (!RunMap(rooms, 11) || !RunArchive(maps, mapRooms, 5))
        return 1;
    return 0;
}
