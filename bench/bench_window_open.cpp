// Opening a big map through the window: a mesh map (see meshmap.h) saved
// once, then, each in a fresh process of this program, five times:
//   model     LoadMap into the model alone (no screen, NullMapView)
//   open      the main window, offscreen, map area 661 x 503: OpenMap with
//             the events it posts and the first paint of the map area
// with the resident memory of the process after it (VmRSS) and its peak
// (VmHWM), and that of an editor with no map, from /proc/self/status.
// The median of the five runs; ms, µs per room, MB.
//
//   bench_window_open [rooms...]      (defaults 5000 50000 200000)
//   bench_window_open --child model|open|empty FILE   (one measurement)

#include "benchprompts.h"
#include "meshmap.h"
#include "procstatus.h"

#include "mapfiles/mapfile.h"
#include "model/allocator.h"
#include "model/clock.h"
#include "model/nullmapview.h"
#include "model/prompts.h"
#include "settings/settings.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One measurement; prints "ms rss hwm items".
int Child(const QByteArray &what, const QString &file)
{
    double ms = 0;
    qsizetype items = 0;
    if (what == "model") {
        AppState state;
        NullMapView view;
        QElapsedTimer timer;
        timer.start();
        const Outcome loaded = LoadMap(state, view, file, LoadMode::Replace, Settings());
        ms = timer.nsecsElapsed() / 1e6;
        if (!loaded.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(loaded.Error));
            return 1;
        }
        std::printf("%.3f %.1f %.1f 0\n", ms, StatusMb("VmRSS"), StatusMb("VmHWM"));
        return 0;
    }
    BenchPrompts prompts;
    SystemClock clock;
    Editor editor(QCoreApplication::applicationDirPath() + QStringLiteral("/data/"), prompts, clock);
    MainWindow *window = editor.Window();
    window->show();
    QCoreApplication::processEvents();
    QWidget *viewport = window->View()->viewport();
    viewport->repaint();
    if (what == "open") {
        QElapsedTimer timer;
        timer.start();
        window->OpenMap(file);
        QCoreApplication::processEvents();
        viewport->repaint();
        ms = timer.nsecsElapsed() / 1e6;
        if (!editor.State.CurrentMap || editor.State.CurrentMap->RoomCount() == 0) {
            std::fprintf(stderr, "the map did not open\n");
            return 1;
        }
    }
    const double rss = StatusMb("VmRSS");
    const double hwm = StatusMb("VmHWM");
    items = window->Scene()->items().size();
    std::printf("%.3f %.1f %.1f %lld\n", ms, rss, hwm, (long long)items);
    return 0;
}

struct Run
{
    double ms = 0, rss = 0, hwm = 0, items = 0;
};

// The median of five fresh processes, figure by figure.
Run Median5(const QString &what, const QString &file)
{
    std::vector<Run> runs;
    for (int k = 0; k < 5; ++k) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), what, file});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            std::fprintf(stderr, "%s %s failed:\n%s\n", qPrintable(what), qPrintable(file),
                         p.readAllStandardError().constData());
            std::exit(1);
        }
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        runs.push_back({f.value(0).toDouble(), f.value(1).toDouble(), f.value(2).toDouble(), f.value(3).toDouble()});
    }
    auto median = [&](double Run::*field) {
        std::vector<double> v;
        for (const Run &r : runs)
            v.push_back(r.*field);
        std::sort(v.begin(), v.end());
        return v[2];
    };
    return {median(&Run::ms), median(&Run::rss), median(&Run::hwm), median(&Run::items)};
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
        if (what == "model") {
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
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {5000, 50000, 200000};

    const Run empty = Median5(QStringLiteral("empty"), QString());
    std::printf("open through the window, offscreen, a fresh process each, median of 5\n");
    std::printf("editor with no map: RSS %.1f MB, peak %.1f MB\n", empty.rss, empty.hwm);
    std::printf("%7s | %9s %9s %9s | %9s %9s %6s | %8s %8s %8s | %8s %8s %9s\n", "rooms", "model ms", "µs/room",
                "MB", "open ms", "µs/room", "x mdl", "RSS MB", "peak MB", "KB/room", "mdl RSS", "mdl peak", "items");
    for (int rooms : sizes) {
        const QString file = dir.filePath(QStringLiteral("mesh%1.map").arg(rooms));
        if (!SaveMesh(file, rooms))
            return 1;
        const Run model = Median5(QStringLiteral("model"), file);
        const Run open = Median5(QStringLiteral("open"), file);
        std::printf("%7d | %9.2f %9.3f %9.1f | %9.2f %9.3f %6.2f | %8.1f %8.1f %8.2f | %8.1f %8.1f %9.0f\n", rooms,
                    model.ms, model.ms * 1000 / rooms, QFile(file).size() / 1048576.0, open.ms,
                    open.ms * 1000 / rooms, open.ms / model.ms, open.rss, open.hwm,
                    (open.rss - empty.rss) * 1024 / rooms, model.rss, model.hwm, open.items);
        std::fflush(stdout);
        QFile::remove(file);
    }
    return 0;
}
