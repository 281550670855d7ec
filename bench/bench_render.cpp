// Times `velmar-cli render` of maps of 5,000 to 200,000 rooms, a fresh
// process per run, and prints the median of five runs, the time per room,
// the largest resident memory a run needed and the picture's size. The time
// per room should stay flat as the map grows and the memory stay bounded
// whatever the picture's size.
//
// The maps are grown by a random walk (see meshmap.h): every room has a
// corridor to each neighbour and a player's contents (see playerrooms.h).
//
//   bench_render [--svg] [--scale S] [rooms...]

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"
#include "meshmap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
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
    bool svg = false;
    QString scale = QStringLiteral("1");
    QList<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--svg")
            svg = true;
        else if (arg == "--scale" && i + 1 < argc)
            scale = QString::fromLatin1(argv[++i]);
        else
            sizes.append(arg.toInt());
    }
    if (sizes.isEmpty())
        sizes = {5000, 50000, 200000};

    std::printf("velmar-cli render FILE -o OUT.%s --scale %s, median of 5 runs\n", svg ? "svg" : "png",
                qPrintable(scale));
    std::printf("%7s | %8s %8s | %8s | %9s\n", "rooms", "ms", "us/room", "max MB", "file MB");
    for (int rooms : sizes) {
        const QString file = dir.filePath(QStringLiteral("walk%1.map").arg(rooms));
        const QString out = dir.filePath(QStringLiteral("walk%1.%2").arg(rooms).arg(svg ? "svg" : "png"));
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
            QElapsedTimer timer;
            timer.start();
            p.start(cli, {QStringLiteral("render"), file, QStringLiteral("-o"), out, QStringLiteral("--scale"), scale});
            if (!p.waitForFinished(1800000) || p.exitCode() != 0) {
                std::fprintf(stderr, "%s\n", p.readAllStandardError().constData());
                return 1;
            }
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        // The largest child so far; the sizes run from small to large.
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        std::printf("%7d | %8.0f %8.2f | %8.0f | %9.1f\n", rooms, ms[2], ms[2] * 1000 / rooms,
                    usage.ru_maxrss / 1024.0, QFileInfo(out).size() / 1e6);
        std::fflush(stdout);
    }
    return 0;
}
