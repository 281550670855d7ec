// Opening a big map through the window: a mesh map (see meshmap.h; a
// player's rooms, or with --plain the plain map) saved once for each size,
// then, each in a fresh process of this program, in five rounds that take
// every size in turns:
//   model     LoadMap into the model alone (no screen, NullMapView)
//   open      the main window, offscreen, map area 661 x 503: OpenMap with
//             the events it posts and the first paint of the map area
// with the resident memory of the process after it (VmRSS), its peak
// (VmHWM) and the page faults taken on the way; beside an editor with no
// map. Page faults are dear on a virtual machine: their cost is measured
// too (fresh memory touched a page at a time), and each time is printed
// with the part of it the faults alone take. The median of the five runs;
// ms, µs per room, MB. Last, each figure the editor aims at beside its aim.
//
//   bench_window_open [--plain] [rooms...]    (defaults 5000 50000 200000)
//   bench_window_open --child model|open|empty|faults FILE   (one run)

#include "benchprompts.h"
#include "mapwindowdriver.h"
#include "meshmap.h"
#include "procstatus.h"

#include "mapfiles/mapfile.h"
#include "model/allocator.h"
#include "model/clock.h"
#include "model/nullmapview.h"
#include "settings/settings.h"
#include "window/editor.h"
#include "window/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One run; prints "ms rss hwm faults".
int Child(const QByteArray &what, const QString &file)
{
    if (what == "faults") {
        std::printf("%.4f 0 0 0\n", PageFaultMicroseconds());
        return 0;
    }
    double ms = 0;
    long faults = 0;
    if (what == "model") {
        AppState state;
        NullMapView view;
        const long before = PageFaults();
        QElapsedTimer timer;
        timer.start();
        Settings settings;
        settings.loadinfoingrs = settings.loadkomments = true;
        const Outcome loaded = LoadMap(state, view, file, LoadMode::Replace, settings);
        ms = timer.nsecsElapsed() / 1e6;
        faults = PageFaults() - before;
        if (!loaded.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(loaded.Error));
            return 1;
        }
        std::printf("%.3f %.1f %.1f %ld\n", ms, StatusMb("VmRSS"), StatusMb("VmHWM"), faults);
        return 0;
    }
    BenchPrompts prompts;
    SystemClock clock;
    Editor editor(QCoreApplication::applicationDirPath() + QStringLiteral("/data/"), prompts, clock);
    // Treasure, ingredients and comments are read, as a player's map has them.
    editor.CurrentSettings.loadinfoingrs = editor.CurrentSettings.loadkomments = true;
    MainWindow *window = editor.Window();
    window->show();
    QCoreApplication::processEvents();
    PaintMap(window);
    if (what == "open") {
        PaintCounter counter(MapArea(window));
        const long before = PageFaults();
        QElapsedTimer timer;
        timer.start();
        window->OpenMap(file);
        // The events the opening posts, and the paint they ask for: the
        // first paint of the map, once.
        PaintPending(window);
        ms = timer.nsecsElapsed() / 1e6;
        faults = PageFaults() - before;
        if (counter.paints == 0) {
            std::fprintf(stderr, "the map area was not painted\n");
            return 1;
        }
        if (!editor.State.CurrentMap || editor.State.CurrentMap->RoomCount() == 0) {
            std::fprintf(stderr, "the map did not open\n");
            return 1;
        }
    }
    std::printf("%.3f %.1f %.1f %ld\n", ms, StatusMb("VmRSS"), StatusMb("VmHWM"), faults);
    return 0;
}

struct Run
{
    double ms = 0, rss = 0, hwm = 0, faults = 0;
};

Run RunChild(const QString &what, const QString &file)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), what, file});
    if (!p.waitForFinished(600000) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s %s failed:\n%s\n", qPrintable(what), qPrintable(file),
                     p.readAllStandardError().constData());
        std::exit(1);
    }
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    return {f.value(0).toDouble(), f.value(1).toDouble(), f.value(2).toDouble(), f.value(3).toDouble()};
}

// Figure by figure, the median of `runs`.
Run Median(const std::vector<Run> &runs)
{
    auto median = [&](double Run::*field) {
        std::vector<double> v;
        for (const Run &r : runs)
            v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(&Run::ms), median(&Run::rss), median(&Run::hwm), median(&Run::faults)};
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
    if (argc == 4 && QByteArray(argv[1]) == "--child") {
        const QByteArray what = argv[2];
        const QString file = QString::fromLocal8Bit(argv[3]);
        if (what == "model" || what == "faults") {
            QCoreApplication app(argc, argv);
            return Child(what, file);
        }
        QTemporaryDir config;
        if (!config.isValid())
            return 1;
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        QApplication app(argc, argv);
        return Child(what, file);
    }
    const RoomContents contents = TakeContentsOption(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {5000, 50000, 200000};

    std::vector<Run> emptyRuns, faultRuns;
    for (int k = 0; k < 5; ++k) {
        emptyRuns.push_back(RunChild(QStringLiteral("empty"), QString()));
        faultRuns.push_back(RunChild(QStringLiteral("faults"), QString()));
    }
    const Run empty = Median(emptyRuns);
    const double faultUs = Median(faultRuns).ms;
    std::printf("open through the window, offscreen, a fresh process each, median of 5 rounds over the sizes\n");
    std::printf("map: %s\n", ContentsName(contents));
    std::printf("editor with no map: RSS %.1f MB, peak %.1f MB\n", empty.rss, empty.hwm);
    std::printf("one page fault (128 MB of fresh memory touched): %.2f µs\n", faultUs);
    std::printf("fault ms: the page faults taken times their cost, a bound the machine sets\n");
    std::printf("%7s %6s | %8s %7s %9s %8s | %8s %7s %9s %8s | %6s %6s | %7s %7s %7s | %7s %7s\n", "rooms",
                "MB", "model ms", "µs/room", "faults", "fault ms", "open ms", "µs/room", "faults", "fault ms",
                "x mdl", "x net", "RSS MB", "peak MB", "KB/room", "mdl RSS", "mdl pk");
    struct Sized
    {
        int rooms;
        Run model, open;
    };
    // Every size is measured in each of five rounds, in turns, so that the
    // shared machine's changes of pace fall on all sizes alike and the
    // ratio between them holds.
    std::vector<QString> files;
    for (int rooms : sizes) {
        files.push_back(dir.filePath(QStringLiteral("mesh%1.map").arg(rooms)));
        if (!SaveMesh(files.back(), rooms, contents))
            return 1;
    }
    std::vector<std::vector<Run>> models(files.size()), opens(files.size());
    for (int k = 0; k < 5; ++k)
        for (size_t s = 0; s < files.size(); ++s) {
            models[s].push_back(RunChild(QStringLiteral("model"), files[s]));
            opens[s].push_back(RunChild(QStringLiteral("open"), files[s]));
        }
    std::vector<Sized> rows;
    for (size_t s = 0; s < files.size(); ++s) {
        const int rooms = sizes[int(s)];
        const Run model = Median(models[s]);
        const Run open = Median(opens[s]);
        const double modelFaultMs = model.faults * faultUs / 1000;
        const double openFaultMs = open.faults * faultUs / 1000;
        std::printf("%7d %6.1f | %8.2f %7.3f %9.0f %8.1f | %8.2f %7.3f %9.0f %8.1f | %6.2f %6.2f | %7.1f %7.1f %7.2f "
                    "| %7.1f %7.1f\n",
                    rooms, QFile(files[s]).size() / 1048576.0, model.ms, model.ms * 1000 / rooms, model.faults,
                    modelFaultMs, open.ms, open.ms * 1000 / rooms, open.faults, openFaultMs, open.ms / model.ms,
                    (open.ms - openFaultMs) / std::max(0.001, model.ms - modelFaultMs), open.rss, open.hwm,
                    (open.rss - empty.rss) * 1024 / rooms, model.rss, model.hwm);
        rows.push_back({rooms, model, open});
        QFile::remove(files[s]);
    }
    std::printf("x mdl: open over the model-only load; x net: the same with the fault ms taken from both\n");

    // The aims, on the largest map and over every size.
    const Sized &largest = rows.back();
    double fastest = 1e300, slowest = 0;
    for (const Sized &r : rows) {
        fastest = std::min(fastest, r.open.ms / r.rooms);
        slowest = std::max(slowest, r.open.ms / r.rooms);
    }
    std::printf("\ntargets (%d rooms)\n", largest.rooms);
    const double ratio = largest.open.ms / largest.model.ms;
    std::printf("  open to first paint over the model-only load:  %6.2f x   target <= 2 x     %s\n", ratio,
                Verdict(ratio <= 2));
    std::printf("  open, µs per room, slowest size over fastest:  %6.2f x   target <= 1.2 x   %s\n",
                slowest / fastest, Verdict(slowest / fastest <= 1.2));
    std::printf("  resident memory after opening:                 %6.1f MB  target < 150 MB   %s\n",
                largest.open.rss, Verdict(largest.open.rss < 150));
    return 0;
}
