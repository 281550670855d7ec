// Times SaveMap and LoadMap (replace and merge) on square grids of 1,000,
// 10,000 and 100,000 rooms, each beside the time it takes just to read the
// same file's bytes. Time per room should stay flat as the map grows.

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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

double ReadBytesMs(const QString &path, int repeats)
{
    return BestMs(repeats, [] {}, [&] {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            if (bytes.isEmpty())
                std::fputs("empty file\n", stderr);
        }
    });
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
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    Settings settings;
    settings.saveinfoingrs = settings.loadinfoingrs = true;
    settings.savekomments = settings.loadkomments = true;

    std::printf("%8s %8s | %9s %9s | %9s %9s | %9s %9s %9s\n", "rooms", "file MB", "read ms",
                "save ms", "replace", "merge", "save/rm", "repl/rm", "merge/rm");
    std::printf("%8s %8s | %9s %9s | %9s %9s | %9s %9s %9s\n", "", "", "", "", "ms", "ms", "us",
                "us", "us");
    for (int rooms : {1000, 10000, 100000}) {
        const int side = int(std::ceil(std::sqrt(double(rooms))));
        const int repeats = rooms >= 100000 ? 2 : 5;
        const QString a = dir.filePath(QStringLiteral("a%1.map").arg(rooms));
        const QString b = dir.filePath(QStringLiteral("b%1.map").arg(rooms));
        NullMapView view;

        // File b: the same grid shifted by half its width, so a merge of b
        // into a takes half its records and skips the other half.
        {
            AppState shifted;
            BuildGrid(shifted, rooms, side, (side / 2) * GridStep);
            Fail(SaveMap(shifted, view, b, settings));
        }
        AppState grid;
        BuildGrid(grid, rooms, side, 0);
        const double saveMs = BestMs(repeats, [] {}, [&] { Fail(SaveMap(grid, view, a, settings)); });
        const double readMs = ReadBytesMs(a, repeats);

        AppState state;
        const double replaceMs = BestMs(repeats, [&] { state = AppState(); }, [&] {
            Fail(LoadMap(state, view, a, LoadMode::Replace, settings));
        });
        const double mergeMs = BestMs(
            repeats, [&] { state = AppState(); Fail(LoadMap(state, view, a, LoadMode::Replace, settings)); },
            [&] { Fail(LoadMap(state, view, b, LoadMode::Merge, settings)); });

        const double mb = double(QFile(a).size()) / (1024.0 * 1024.0);
        std::printf("%8d %8.1f | %9.2f %9.2f | %9.2f %9.2f | %9.3f %9.3f %9.3f\n", rooms, mb, readMs,
                    saveMs, replaceMs, mergeMs, saveMs * 1000 / rooms, replaceMs * 1000 / rooms,
                    mergeMs * 1000 / rooms);
    }
    return 0;
}
