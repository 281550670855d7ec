// Recognition over generated archives of 100 and 1,000 maps of 100 rooms,
// each beside the time `cat` needs to read the same files once (warm cache,
// in the same run).
//
//   bench_recognition [rooms [maps...]]

#include "randomarchive.h"

#include "model/allocator.h"
#include "model/nullmapview.h"
#include "recognition/recognition.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdio>
#include <functional>

namespace {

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

// One archive of `maps` maps: cat, an in-process read and recognition
// with a few, some and all rooms explored.
bool RunArchive(int maps, int rooms, int runs)
{
    QTemporaryDir dir;
    QRandomGenerator rng(42);
    QVector<Cell> target;
    qint64 total = 0;
    for (int m = 0; m < maps; ++m) {
        const QVector<Cell> cells = RandomMap(rng, rooms);
        if (m == maps / 2)
            target = cells;
        QFile f(dir.filePath(QStringLiteral("%1.map").arg(1600000000 + m)));
        const QByteArray bytes = Records(cells);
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
    std::printf("%-46s %10s %8s\n", "what", "ms", "x cat");
    std::printf("%-46s %10.1f %8.2f\n", "cat * > /dev/null (one process)", catMs, 1.0);

    // The same reading inside this process, for a fairer floor than a
    // separate process.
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
    std::printf("%-46s %10.1f %8.2f\n", "read every file once in-process (QFile)", readMs, readMs / catMs);

    struct Case
    {
        const char *what;
        int explored;
    };
    const Case cases[] = {{"recognise, 3 explored rooms (found)", 3},
                          {"recognise, 10 explored rooms (found)", 10},
                          {"recognise, all rooms explored (found)", rooms}};
    for (const Case &c : cases) {
        AppState state;
        NullMapView view;
        MakeCurrent(state, target, c.explored);
        RecognitionResult result;
        const double ms = BestMs(runs, [&] { result = Recognise(state, view, dir.path()); });
        std::printf("%-46s %10.1f %8.2f   %s %d\n", c.what, ms, ms / catMs,
                    result.kind == RecognitionResult::Found ? "found" : "NOT found", result.candidates);
    }
    std::printf("\n");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    KeepFreedMemoryForReuse(); // as the editor and the command-line tool do
    QCoreApplication app(argc, argv);
    const int rooms = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
    QList<int> archives;
    for (int i = 2; i < argc; ++i)
        archives.append(QByteArray(argv[i]).toInt());
    if (archives.isEmpty())
        archives = {100, 1000};
    for (int maps : archives)
        if (!RunArchive(maps, rooms, 5))
            return 1;
    return 0;
}
