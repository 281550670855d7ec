// The archive window over a generated archive (10,000 maps of 100 rooms by
// default): the time from making the window until its first paint is done,
// with every map listed and the rows in view read and drawn. Median of five
// windows, each on a fresh listing.
//
//   bench_window_archive [maps [rooms]]

#include "randomarchive.h"

#include "dialogs/archivelistmodel.h"
#include "dialogs/archivewindow.h"
#include "model/nullmapview.h"
#include "settings/settings.h"
#include "window/qtprompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int maps = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int rooms = argc > 2 ? QByteArray(argv[2]).toInt() : 100;

    QTemporaryDir dir;
    const QString archive = dir.path() + QLatin1Char('/');
    QRandomGenerator rng(7);
    for (int i = 0; i < maps; ++i) {
        QFile f(archive + QString::number(1600000000 + i * 3600) + QStringLiteral(".map"));
        if (!f.open(QIODevice::WriteOnly) || f.write(Records(RandomMap(rng, rooms))) < 0) {
            std::fprintf(stderr, "cannot write the archive\n");
            return 1;
        }
    }

    AppState state;
    NullMapView view;
    QtPrompts prompts;
    const Settings settings;
    std::vector<double> times;
    int listed = 0, read = 0;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        ArchiveWindow window(state, view, prompts, settings, archive);
        window.show();
        window.grab(); // the first paint, with the rows in view read and drawn
        QCoreApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e6);
        listed = window.Model()->rowCount();
        read = window.Model()->RowsRead();
    }
    std::sort(times.begin(), times.end());
    std::printf("archive window: %d maps of %d rooms listed, %d rows read for the first paint: "
                "median %.0f ms (%.0f-%.0f)\n",
                listed, rooms, read, times[2], times.front(), times.back());
    return listed == maps ? 0 : 1;
}
