#pragma once

#include "mapdrawing.h"
#include "model/outcome.h"

#include <QColor>
#include <QImage>
#include <QRectF>

#include <functional>

// Writes a picture of a map, or of a part of it, to a file: PNG drawn band
// by band and compressed as it is drawn, or SVG written element by element,
// so that a picture of any size needs little memory. The file appears whole
// or not at all.
struct MapExport
{
    enum Format { Png, Svg };

    // The part of the map, in map coordinates, and device pixels per map
    // pixel.
    QRectF area;
    qreal scale = 1;
    // Drawn under the map at the left when not null.
    QImage legend;
    QColor background = QColor(240, 240, 240);
    // How many pixels one band of a PNG picture holds at most.
    qint64 bandPixels = qint64(1) << 22;
    // Told the share done (0..1) now and then; returning false stops the
    // export and leaves no file.
    std::function<bool(double done)> progress;

    // The most pixels a PNG picture may have: at the pace the picture is
    // drawn and compressed (near a hundred million pixels a second) a few
    // minutes of work, many times a whole map of 200,000 rooms at full
    // size. Rooms far apart make a picture beyond any wait or disk; it is
    // refused before anything is written. An SVG picture is written room
    // by room, whatever the space between them.
    static constexpr qint64 LargestPngPixels = qint64(1) << 34;

    // The margin around the rooms of a whole-map picture.
    static constexpr int Margin = 20;
    // The whole map: every present room's square and a margin around.
    static QRectF WholeMap(const MapDrawing &drawing);

    // The picture's size in pixels, legend included.
    qint64 Width() const;
    qint64 Height() const;

    // Refuses, before anything is written, a path that is a device, a pipe
    // or a socket (never replaced) and a PNG picture beyond its size.
    Outcome Write(MapDrawing &drawing, const QString &path, Format format) const;

    // The format a file name asks for by its extension: SVG for .svg, PNG
    // for anything else.
    static Format FormatOf(const QString &path);

private:
    qint64 MapWidth() const;
    qint64 MapHeight() const;
    Outcome WritePng(MapDrawing &drawing, class QSaveFile &out) const;
    Outcome WriteSvg(MapDrawing &drawing, class QSaveFile &out) const;
};
