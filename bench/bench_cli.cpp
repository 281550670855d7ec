// Times `velmar-cli dump` of maps of 25,000 to 200,000 rooms, a fresh
// process per run, and prints the median of five runs, the time per room
// and the largest resident memory a run needed. The time per room should
// stay flat as the map grows, and the memory grow by the map, not by its
// printed text.
//
// The maps are grown by a random walk from any room already there, each
// room with a corridor to every neighbour and a player's contents (see
// playerrooms.h), so that the loader links rooms far apart in the file.
//
//   bench_cli [rooms...]

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"
#include "meshmap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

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
            BuildMesh(state, rooms, 0);
            if (!SaveMap(state, file, settings).ok())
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
