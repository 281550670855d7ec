#pragma once

#include "mapsketch.h"

#include <QColor>
#include <QPointF>
#include <QRect>

class QPainter;

// Paints a map plainly: each room a square in the colour of its kind, each
// corridor a line from a room's centre half-way to the next room. It draws
// less the smaller the map is shown: below a few pixels a room is a dot
// and corridors are left out, and only larger squares get an outline. On
// an image of 32 bits a pixel, dots are written straight into its pixels,
// so that a picture of a few hundred thousand rooms takes a few
// milliseconds.
//
// Needs Qt GUI only: it paints on any paint device, for the screen or for
// a file.
class MapRenderer
{
public:
    struct KindColours
    {
        QColor fill;
        QColor edge;
    };
    struct Colours
    {
        KindColours kinds[3]; // by MapSketch::Kind
        QColor corridor;
    };
    static Colours DefaultColours();

    // Room squares on screen smaller than this are dots; corridors are
    // drawn from it up.
    static constexpr qreal DotSide = 3;
    // Room squares from this size up have an outline.
    static constexpr qreal OutlinedSide = 4;

    explicit MapRenderer(const Colours &colours = DefaultColours()) : mColours(colours) {}

    // Paints the rooms and corridors of `sketch` into the device rectangle
    // `target` of the painter (device pixels, before the painter's
    // transform), showing sketch point `topLeft` at the target's top-left
    // corner and `scale` device pixels per map pixel. Paints nothing else:
    // the background is the caller's.
    void Paint(QPainter &painter, const MapSketch &sketch, const QRect &target, QPointF topLeft, qreal scale) const;

private:
    Colours mColours;
};
