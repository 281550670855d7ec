#pragma once

#include "render/mapdrawing.h"
#include "render/mappictures.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QString>

// Whether the map area shows exactly what a drawing of the model made
// afresh shows over the same part, at the same scale: every edit, move,
// deletion, undo and redo since the map came must have reached the
// drawing the map area keeps. The frame and the marks of find and routes
// are no part of the map: the pixels under the frame are not compared.
// Returns an empty string when they agree, otherwise what differs.
inline QString ShownDiffersFromModel(MainWindow &window)
{
    const TMap *map = window.Document().State().CurrentMap.get();
    MapWidget *view = window.View();
    MapScene *scene = window.Scene();
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage fresh(shown.size(), QImage::Format_RGB32);
    fresh.fill(view->backgroundBrush().color());
    if (map) {
        MapPictures pictures(scene->DataDir(), [](const QString &) {});
        MapDrawing drawing(*map, pictures, scene->WindowFont(), QApplication::palette().color(QPalette::WindowText));
        QPainter painter(&fresh);
        drawing.Paint(painter, fresh.rect(), view->ClientAt(QPointF(0, 0)), view->Scale());
    }
    QRectF frame;
    if (scene->Frame().shown) {
        const MapDrawing::FrameMark &mark = scene->Frame();
        frame = QRectF(view->AreaPosOf(mark.corner), QSizeF(mark.picture.size()) * view->Scale()).adjusted(-2, -2, 2, 2);
    }
    // The whole map too, not only the part shown, as the map area's
    // drawing paints it and as a fresh one does (up to a size a test
    // can look at pixel by pixel).
    if (MapDrawing *kept = view->Drawing(); kept && map) {
        scene->FlushChanges();
        MapPictures pictures(scene->DataDir(), [](const QString &) {});
        MapDrawing drawing(*map, pictures, scene->WindowFont(), QApplication::palette().color(QPalette::WindowText));
        const QRectF bounds = drawing.Bounds().adjusted(-60, -60, 60, 60);
        if (kept->Bounds() != drawing.Bounds())
            return QStringLiteral("the map area's drawing holds the rooms in another box than a fresh one");
        if (!bounds.isEmpty() && bounds.width() * bounds.height() <= 4e6) {
            QImage a(bounds.size().toSize(), QImage::Format_RGB32), b(a.size(), QImage::Format_RGB32);
            a.fill(Qt::white);
            b.fill(Qt::white);
            QPainter pa(&a), pb(&b);
            kept->Paint(pa, a.rect(), bounds.topLeft(), 1);
            drawing.Paint(pb, b.rect(), bounds.topLeft(), 1);
            if (a != b)
                return QStringLiteral("the map area's drawing of the whole map differs from a fresh one");
        }
    }
    int differing = 0;
    QPoint first;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != fresh.pixel(x, y) && !frame.contains(QPointF(x, y)) && differing++ == 0)
                first = QPoint(x, y);
    if (differing == 0)
        return QString();
    return QStringLiteral("%1 pixels differ from a fresh drawing of the model, the first at %2,%3")
        .arg(differing)
        .arg(first.x())
        .arg(first.y());
}
