// Recognition with its cache over a generated archive (10,000 maps of 100
// rooms by default): the first run with no cache file, warm runs in the
// same process and with the cache file read afresh, warm runs with the
// folder listed and with the folder watched (the editor's way, nothing
// listed when nothing changed), recognition without a cache, and reading
// the same bytes; then the cache file's size beside the archive's. Median
// of five runs each.
//
//   bench_recognitioncache [maps [rooms]]

#include "benchtiming.h"
#include "randomarchive.h"

#include "model/allocator.h"
#include "model/nullmapview.h"
#include "recognition/archivelisting.h"
#include "recognition/recognition.h"
#include "recognition/recognitioncache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

int main(int argc, char *argv[])
{
    KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    const int maps = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int rooms = argc > 2 ? QByteArray(argv[2]).toInt() : 100;
    constexpr int runs = 5;

    QTemporaryDir archiveDir, cacheDir;
    const QString archive = archiveDir.path();
    QRandomGenerator rng(42);
    QVector<Cell> target;
    qint64 total = 0;
    for (int m = 0; m < maps; ++m) {
        const QVector<Cell> cells = RandomMap(rng, rooms);
        if (m == maps / 2)
            target = cells;
        QFile f(archiveDir.filePath(QStringLiteral("%1.map").arg(1600000000 + m)));
        const QByteArray bytes = Records(cells);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write the archive\n");
            return 1;
        }
        total += bytes.size();
    }
    // Files changed in the last two seconds are never taken from the cache.
    QThread::sleep(3);

    std::printf("archive: %d maps x %d rooms, %.1f MB, median of %d runs\n\n", maps, rooms, total / 1e6, runs);
    std::printf("%-52s %10s %10s\n", "what", "ms", "x read");

    const QStringList names = QDir(archive).entryList(QDir::Files);
    auto readAll = [&] {
        QByteArray buffer(64 * 1024, Qt::Uninitialized);
        for (const QString &name : names) {
            QFile f(archiveDir.filePath(name));
            if (f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
                while (f.read(buffer.data(), buffer.size()) > 0) {
                }
        }
    };
    readAll(); // the files in the system's page cache, as for every row below
    const double readMs = MedianMs(runs, readAll);
    std::printf("%-52s %10.1f %10.2f\n", "read every file once (QFile, 64 KiB reads)", readMs, 1.0);

    // The floor of a warm run: listing the folder with one stat per entry.
    size_t listed = 0;
    const double listMs = MedianMs(runs, [&] { listed = ListArchive(archive).size(); });
    std::printf("%-52s %10.1f %10.2f   %zu entries\n", "list the folder, one stat per entry", listMs, listMs / readMs,
                listed);

    const QString cacheFile = cacheDir.filePath(QStringLiteral("recognition.cache"));
    AppState state;
    NullMapView view;
    MakeCurrent(state, target, 3);
    RecognitionResult result;
    auto report = [&](const char *what, double ms) {
        std::printf("%-52s %10.1f %10.2f   %s %d\n", what, ms, ms / readMs,
                    result.kind == RecognitionResult::Found ? "found" : "NOT found", result.candidates);
    };

    report("recognise without a cache", MedianMs(runs, [&] { result = Recognise(state, view, archive); }));

    std::unique_ptr<RecognitionCache> cache;
    report("first run: no cache file, cache written",
           MedianMs(
               runs, [&] { result = Recognise(state, view, archive, cache.get()); },
               [&] {
                   QFile::remove(cacheFile);
                   cache = std::make_unique<RecognitionCache>(cacheFile);
               }));

    report("warm: the cache file read afresh",
           MedianMs(
               runs, [&] { result = Recognise(state, view, archive, cache.get()); },
               [&] { cache = std::make_unique<RecognitionCache>(cacheFile); }));

    report("warm: the cache kept in memory, folder listed", MedianMs(runs, [&] { result = Recognise(state, view, archive, cache.get()); }));

    // The editor's case: its cache watches the folder, and a run after which
    // nothing in it changed takes the last listing instead of a new one.
    RecognitionCache watched(cacheFile);
    watched.WatchFolder();
    result = Recognise(state, view, archive, &watched); // lists, and starts watching
    const auto warmWatched = [&] { result = Recognise(state, view, archive, &watched); };
    report("warm: in memory, folder watched, nothing changed", MedianMs(runs, warmWatched));

    // What such a run cannot do without: one lookup in the cache per file
    // and the explored rooms looked for in its keys.
    const std::vector<ArchiveEntry> &entries = watched.Entries(archive);
    RoomKeys explored;
    const TMap &map = *state.CurrentMap;
    for (int i = 0; i < map.RoomCount(); ++i)
        if (!map.Rooms[size_t(i)].Unexplored)
            explored.push_back({map.PositionOf(i).x, map.PositionOf(i).y, map.Rooms[size_t(i)].Corridors});
    std::sort(explored.begin(), explored.end());
    int fitting = 0;
    const double touchMs = MedianMs(runs, [&] {
        fitting = 0;
        watched.Begin(archive);
        for (const ArchiveEntry &entry : entries) {
            const RoomKeys *keys = watched.Find(entry.RawName, entry.Size, entry.ModifiedNs);
            fitting += keys && std::all_of(explored.begin(), explored.end(), [&](const RoomKey &key) {
                return std::binary_search(keys->begin(), keys->end(), key);
            });
        }
        watched.Finish(true);
    });
    std::printf("%-52s %10.1f %10.2f   %d fit\n", "  its floor: each file looked up in the cache", touchMs, touchMs / readMs,
                fitting);

    MakeCurrent(state, target, rooms);
    report("warm, in memory, every room explored",
           MedianMs(runs, [&] { result = Recognise(state, view, archive, cache.get()); }));

    // One map archived since the last run: read, the rest from the cache.
    QFile extra(archiveDir.filePath(QStringLiteral("1700000000.map")));
    if (extra.open(QIODevice::WriteOnly))
        extra.write(Records(RandomMap(rng, rooms)));
    extra.close();
    MakeCurrent(state, target, 3);
    report("warm, in memory, one map added (read each run)",
           MedianMs(runs, [&] { result = Recognise(state, view, archive, cache.get()); }));
    report("warm, folder watched, one map added before each run", MedianMs(runs, warmWatched, [&] {
               QFile again(extra.fileName());
               if (again.open(QIODevice::WriteOnly))
                   again.write(Records(RandomMap(rng, rooms)));
           }));

    const qint64 cacheBytes = QFileInfo(cacheFile).size();
    std::printf("\ncache file: %.2f MB, %.2f %% of the archive\n", cacheBytes / 1e6, 100.0 * cacheBytes / total);
    return 0;
}
