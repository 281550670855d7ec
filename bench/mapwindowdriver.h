#pragma once

// Drives the main window's map area as a player does, through events and
// the window's own commands: open a file, paint, zoom with Ctrl+wheel, pan
// with the arrow keys, click, drag in hand mode, ask for a hint. Nothing
// here looks at how the map area paints, so the window benchmarks measure
// whatever painting the editor has.

#include "model/tmap.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapwidget.h"

#include <QAction>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>

#include <sys/mman.h>
#include <sys/resource.h>

#include <QElapsedTimer>

// The map the editor holds (null: none).
inline const TMap *OpenedMap(Editor &editor)
{
    return editor.State.CurrentMap.get();
}

// The widget that receives the map area's mouse events and paints.
inline QWidget *MapArea(MainWindow *window)
{
    return window->View()->viewport();
}

// One paint of the map area, now, all of it.
inline void PaintMap(MainWindow *window)
{
    MapArea(window)->repaint();
}

// Counts the paints of a widget and the pixels they cover.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

// The paint the window has waiting, as the event loop delivers it at the
// next frame after an input event: only the parts of the window marked as
// changed. The frame is not waited for: the events posted are delivered,
// and only when they painted nothing is the window asked for its frame
// now (asked when nothing waits, it would paint all it shows again).
inline void PaintPending(MainWindow *window)
{
    struct Watch : QObject
    {
        bool painted = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            painted = painted || event->type() == QEvent::Paint;
            return false;
        }
    } watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&watch);
    if (watch.painted)
        return;
    QEvent frame(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window->windowHandle(), &frame);
}

// Gives the map area `size` by growing or shrinking the window.
inline void SizeMapArea(MainWindow *window, const QSize &size)
{
    window->resize(window->size() + size - MapArea(window)->size());
    QCoreApplication::processEvents();
}

inline void SendMouse(QWidget *area, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), QPointF(area->mapToGlobal(pos)), button, held, modifiers);
    QCoreApplication::sendEvent(area, &event);
}

// A left click: press and release at `pos`.
inline void ClickMap(MainWindow *window, const QPoint &pos)
{
    QWidget *area = MapArea(window);
    SendMouse(area, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    SendMouse(area, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// The hand tool on or off ("Перемещение карты").
inline void SetHandMode(MainWindow *window, bool on)
{
    window->findChild<QToolButton *>(QStringLiteral("SpeedButton1"))->setChecked(on);
    QCoreApplication::processEvents();
}

// The hint button pressed until the hints show `mode` (0 none, 1 the
// ingredients, 2 the comment, 3 the ingredients' cost); false if they never
// do.
inline bool SetHintMode(MainWindow *window, int mode)
{
    auto *button = window->findChild<QToolButton *>(QStringLiteral("SpeedButton10"));
    for (int i = 0; i < 8 && window->HintMode() != mode; ++i)
        button->click();
    return window->HintMode() == mode;
}

// A left-button drag from `from` to `to` in one move, then the paint.
inline void DragMap(MainWindow *window, const QPoint &from, const QPoint &to)
{
    QWidget *area = MapArea(window);
    SendMouse(area, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    SendMouse(area, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    SendMouse(area, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    PaintPending(window);
}

// The pointer moved to `pos` and resting there: the hint the map area
// shows (empty: none).
inline QString HintAt(MainWindow *window, const QPoint &pos)
{
    QWidget *area = MapArea(window);
    SendMouse(area, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
    QHelpEvent help(QEvent::ToolTip, pos, area->mapToGlobal(pos));
    QCoreApplication::sendEvent(area, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Ctrl+wheel by `notches` (positive: in) at `pos`, then the paint.
inline void WheelZoom(MainWindow *window, const QPoint &pos, int notches)
{
    QWidget *area = MapArea(window);
    QWheelEvent wheel(QPointF(pos), QPointF(area->mapToGlobal(pos)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(area, &wheel);
    area->repaint();
}

// An arrow key pressed over the map area, then the paint.
inline void ArrowKey(MainWindow *window, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window->View(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(window->View(), &release);
    MapArea(window)->repaint();
}

// Triggers the window's action whose menu text, accelerator marks aside,
// is `text`; false when there is none.
inline bool TriggerAction(MainWindow *window, const QString &text)
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text().remove(QLatin1Char('&')) == text) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// The view's scale (1 = 100 %) and the client point at a point of the map
// area, as the status line and the pointer see them.
inline qreal MapScale(MainWindow *window)
{
    return window->View()->Scale();
}
inline QPoint AreaPointOf(MainWindow *window, const QPointF &client)
{
    return window->View()->AreaPosOf(client).toPoint();
}
// Shows client point `client` in the middle of the map area at `scale`.
inline void ShowAt(MainWindow *window, const QPointF &client, qreal scale)
{
    MapWidget *view = window->View();
    const QPointF middle = QRectF(MapArea(window)->rect()).center();
    view->ZoomTo(scale, middle);
    view->ShowClientAt(client, middle);
}

// Page faults this process has taken so far (minor and major).
inline long PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// What one page fault costs on this machine, in µs: fresh memory touched a
// page at a time, as a map's first load touches it.
inline double PageFaultMicroseconds()
{
    constexpr size_t Bytes = size_t(128) << 20;
    void *block = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return -1;
    madvise(block, Bytes, MADV_NOHUGEPAGE);
    const long before = PageFaults();
    QElapsedTimer timer;
    timer.start();
    for (size_t at = 0; at < Bytes; at += 4096)
        static_cast<volatile char *>(block)[at] = 1;
    const double us = timer.nsecsElapsed() / 1e3;
    const long faults = PageFaults() - before;
    munmap(block, Bytes);
    return faults > 0 ? us / double(faults) : -1;
}
