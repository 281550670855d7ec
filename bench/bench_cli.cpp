// Times `velmar-cli dump` of maps of 25,000 to 200,000 rooms, a fresh
// process per run, and prints the median of five runs, the time per room
// and the largest resident memory a run needed. The time per room should
// stay flat as the map grows, and the memory grow by the map, not by its
// printed text.
//
// The maps are grown by a random walk from any room already there, each
// room with a corridor to every neighbour and a number, two ingredients and
// a comment, so that the loader links rooms far apart in the file and the
// printed text is about 600 bytes a room.
//
//   bench_cli [rooms...]

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

void BuildWalk(AppState &state, int rooms)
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
        const int index = map.AddRoomRecordAt(places[i].x(), places[i].y(), false);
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

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString cli = QCoreApplication::applicationDirPath() + QStringLiteral("/velmar-cli");
    Settings settings;
    settings.saveinfoingrs = settings.savekomments = true;

    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {25000, 50000, 100000, 200000};

    std::printf("velmar-cli dump --load-ingredients --load-comments FILE > /dev/null, median of 5 runs\n");
    std::printf("%7s | %8s %8s | %8s\n", "rooms", "ms", "us/room", "max MB");
    for (int rooms : sizes) {
        const QString file = dir.filePath(QStringLiteral("walk%1.map").arg(rooms));
        {
            AppState state;
            NullMapView view;
            BuildWalk(state, rooms);
            if (!SaveMap(state, view, file, settings).ok())
                return 1;
        }
        std::vector<double> ms;
        for (int run = 0; run < 5; ++run) {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            QElapsedTimer timer;
            timer.start();
            p.start(cli, {QStringLiteral("dump"), QStringLiteral("--load-ingredients"),
                          QStringLiteral("--load-comments"), file});
            if (!p.waitForFinished(600000) || p.exitCode() != 0)
                return 1;
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        // The largest child so far; the sizes run from small to large.
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        std::printf("%7d | %8.0f %8.2f | %8.0f\n", rooms, ms[2], ms[2] * 1000 / rooms, usage.ru_maxrss / 1024.0);
        std::fflush(stdout);
    }
    return 0;
}
