// The whole map in view: a mesh map (see meshmap.h) saved and opened through
// the real main window, offscreen, in a map area of 1280 x 860. Then, each
// the median of 21 repetitions:
//   paint 100 %   one paint of the map area at 100 % (the scene's items)
//   whole map     "Показать всю карту" with its first paint (the sketch of
//                 the map made afresh)
//   repaint       one paint of the whole map in view with nothing changed
//                 (the plain picture is kept and copied)
//   render        the renderer alone painting the whole map in view into an
//                 image of the area's size (squares or dots)
//   zoom step     one step out or in (alternately) around the middle, with
//                 the paint
//   pan           the view moved by 40 pixels (alternately left and right),
//                 with the paint
//   sketch        the sketch made afresh, alone
//   overview 1st  the overview shown, its picture painted
//   overview      a pan with the overview open: the map area and the
//                 overview painted (the overview's picture kept)
// ms, and µs per room for those that grow with the map.
// A second table, at 100 % on the same map, before the whole map is shown:
//   drag          a hand-mode drag of (40, -20) pixels, there and back, with
//                 the paint
//   click         a click on a room (press and release)
//   hover         the pointer moved over a room (the room under it looked
//                 for, its hint made)
//   new ground    the view moved by the area's width onto a part of the map
//                 not shown before (its rooms' items made), with the paint
//   tour          the view moved over 300 areas of the map, row by row,
//                 each painted with the events that follow: the median
//                 step, then the room items made and the resident memory
//                 at the end (items of rooms far away are taken back)
//
//   bench_window_view [rooms...]
//   bench_window_view --save FILE ROOMS   (writes the mesh map and stops)

#include "benchinput.h"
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
#include "window/mapoverview.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <vector>

namespace {

double MedianMs(int repeats, const std::function<void(int)> &work)
{
    std::vector<double> times;
    for (int k = 0; k < repeats; ++k) {
        QElapsedTimer timer;
        timer.start();
        work(k);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct AtFullSize
{
    int rooms = 0;
    double drag = 0, click = 0, hover = 0, newGround = 0, tour = 0, tourRss = 0;
    qsizetype tourItems = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);

    if (argc == 4 && QByteArray(argv[1]) == "--save") {
        return SaveMesh(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt()) ? 0 : 1;
    }
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(QByteArray(argv[i]).toInt());
    if (sizes.isEmpty())
        sizes = {5000, 50000, 200000};
    constexpr int Repeats = 21;

    std::printf("whole map in view, offscreen, map area 1280 x 860; median of %d; ms (µs per room)\n", Repeats);
    std::printf("%7s %7s | %10s | %19s %10s %10s %10s %10s | %19s %19s %10s\n", "rooms", "scale", "paint 100%",
                "whole map", "repaint", "render", "zoom step", "pan", "sketch", "overview 1st", "overview");
    std::vector<AtFullSize> atFullSize;
    for (int rooms : sizes) {
        const QString file = config.filePath(QStringLiteral("mesh%1.map").arg(rooms));
        if (!SaveMesh(file, rooms))
            return 1;
        BenchPrompts prompts;
        SystemClock clock;
        Editor editor(QCoreApplication::applicationDirPath() + QStringLiteral("/data/"), prompts, clock);
        MainWindow *window = editor.Window();
        window->resize(window->size() + QSize(1280, 860) - window->centralWidget()->size());
        QCoreApplication::processEvents();
        window->OpenMap(file);
        MapWidget *view = window->View();
        QWidget *viewport = view->viewport();
        QCoreApplication::processEvents();
        viewport->repaint();

        const double paint100 = MedianMs(Repeats, [&](int) { viewport->repaint(); });

        // At 100 %: a room near the middle of the area.
        const TMap &map = *editor.State.CurrentMap;
        const QRectF area = QRectF(viewport->rect()).adjusted(200, 150, -200, -150);
        QPoint room(-1, -1);
        for (int i = 0; i < map.RoomCount() && room.x() < 0; ++i) {
            const QPointF at = view->AreaPosOf(QPointF(map.Rooms[size_t(i)].X, map.Rooms[size_t(i)].Y));
            if (area.contains(at))
                room = at.toPoint();
        }
        if (room.x() < 0) {
            std::fprintf(stderr, "no room in the middle of the area\n");
            return 1;
        }
        AtFullSize full;
        full.rooms = rooms;
        auto *hand = window->findChild<QToolButton *>(QStringLiteral("SpeedButton1"));
        hand->setChecked(true);
        full.drag = MedianMs(Repeats, [&](int k) {
            const int sign = k % 2 ? -1 : 1;
            Send(viewport, QEvent::MouseButtonPress, room, Qt::LeftButton);
            Send(viewport, QEvent::MouseButtonRelease, room + QPoint(40 * sign, -20 * sign), Qt::LeftButton);
            viewport->repaint();
        });
        hand->setChecked(false);
        QCoreApplication::processEvents();
        full.click = MedianMs(Repeats, [&](int) {
            Send(viewport, QEvent::MouseButtonPress, room, Qt::LeftButton);
            Send(viewport, QEvent::MouseButtonRelease, room, Qt::LeftButton);
        });
        full.hover = MedianMs(Repeats, [&](int k) {
            Send(viewport, QEvent::MouseMove, room + QPoint(k % 2, 0), Qt::NoButton);
            QHelpEvent help(QEvent::ToolTip, room, viewport->mapToGlobal(room));
            QCoreApplication::sendEvent(viewport, &help);
        });
        // From the map's west edge eastwards, an area's width at a time.
        qint64 west = std::numeric_limits<qint64>::max(), sumY = 0;
        for (const TRoom &r : map.Rooms) {
            west = std::min<qint64>(west, r.X);
            sumY += r.Y;
        }
        view->ShowClientAt(QPointF(qreal(west), qreal(sumY / std::max(1, map.RoomCount()))), QPointF(0, 430));
        viewport->repaint();
        full.newGround = MedianMs(Repeats, [&](int) {
            view->ScrollBy(QPointF(viewport->width(), 0));
            viewport->repaint();
        });
        // Row by row over the map, 20 areas a row, westwards and back.
        view->ShowClientAt(QPointF(qreal(west), qreal(sumY / std::max(1, map.RoomCount()))), QPointF(0, 0));
        full.tour = MedianMs(300, [&](int k) {
            const int column = k % 40;
            view->ScrollBy(column == 19 || column == 39 ? QPointF(0, viewport->height())
                                                        : QPointF(column < 20 ? viewport->width() : -viewport->width(), 0));
            viewport->repaint();
            QCoreApplication::processEvents();
        });
        full.tourItems = window->Scene()->MadeRoomItems();
        full.tourRss = StatusMb("VmRSS");
        atFullSize.push_back(full);
        std::vector<double> wholeTimes;
        double whole = 0;
        whole = MedianMs(Repeats, [&](int) {
            view->ZoomToActualSize();
            emit window->Scene()->MapRedrawn(); // the sketch is made again
            QElapsedTimer timer;
            timer.start();
            view->ShowWholeMap();
            viewport->repaint();
            wholeTimes.push_back(timer.nsecsElapsed() / 1e6);
        });
        std::sort(wholeTimes.begin(), wholeTimes.end());
        whole = wholeTimes[wholeTimes.size() / 2];
        const qreal scale = view->Scale();
        const double paint = MedianMs(Repeats, [&](int) { viewport->repaint(); });
        QImage canvas(viewport->size(), QImage::Format_RGB32);
        const QPointF corner = view->mapToScene(QPoint(0, 0));
        const double render = MedianMs(Repeats, [&](int) {
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            view->Renderer().Paint(painter, view->Sketch(), canvas.rect(), corner, view->Scale());
        });
        const QPointF middle = QRectF(viewport->rect()).center();
        const double zoom = MedianMs(Repeats, [&](int k) {
            view->ZoomSteps(k % 2 ? 1 : -1, middle);
            viewport->repaint();
        });
        view->ShowWholeMap();
        const double pan = MedianMs(Repeats, [&](int k) {
            view->ScrollBy(QPointF(k % 2 ? 40 : -40, 0));
            viewport->repaint();
        });
        const double sketch = MedianMs(Repeats, [&](int) {
            emit window->Scene()->MapRedrawn();
            view->Sketch();
        });
        auto *overview = window->findChild<MapOverview *>(QStringLiteral("Overview"));
        window->findChild<QAction *>(QStringLiteral("NOverview"))->trigger();
        const double overviewFirst = MedianMs(Repeats, [&](int) {
            emit window->Scene()->MapRedrawn();
            overview->repaint();
        });
        const double overviewPan = MedianMs(Repeats, [&](int k) {
            view->ScrollBy(QPointF(k % 2 ? 40 : -40, 0));
            viewport->repaint();
            overview->repaint();
        });
        auto perRoom = [&](double ms) {
            char text[32];
            std::snprintf(text, sizeof text, "%8.3f (%7.4f)", ms, ms * 1000 / rooms);
            return QByteArray(text);
        };
        std::printf("%7d %6.1f%% | %10.3f | %19s %10.3f %10.3f %10.3f %10.3f | %19s %19s %10.3f\n", rooms,
                    scale * 100, paint100, perRoom(whole).constData(), paint, render, zoom, pan, perRoom(sketch).constData(),
                    perRoom(overviewFirst).constData(), overviewPan);
        std::fflush(stdout);
    }
    std::printf("\nat 100 %% on the same map, map area 1280 x 860; median of %d; ms\n", Repeats);
    std::printf("%7s | %10s %10s %10s %10s | %10s %10s %10s\n", "rooms", "drag", "click", "hover", "new ground",
                "tour step", "items", "RSS MB");
    for (const AtFullSize &f : atFullSize)
        std::printf("%7d | %10.3f %10.3f %10.3f %10.3f | %10.3f %10lld %10.1f\n", f.rooms, f.drag, f.click, f.hover,
                    f.newGround, f.tour, (long long)f.tourItems, f.tourRss);
    return 0;
}
