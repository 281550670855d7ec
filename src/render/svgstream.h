#pragma once

#include "mapdrawing.h"

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <functional>

class QIODevice;

// Writes a map as an SVG document, element by element, to a device: each
// picture the part shows once, as an embedded PNG among the definitions,
// then the corridor pictures, a <use> of its picture for each room, its
// icons and its number as text. Only the text of a few thousand elements
// is held at a time.
class SvgStream
{
public:
    SvgStream(QIODevice &out, MapDrawing &drawing, const QColor &background);

    // Writes the part `area` of the map (map coordinates) at `scale`, into
    // a picture of mapWidth x mapHeight, widened to `width` and with the
    // legend under it when there is one. False when `progress` stopped it.
    bool Write(const QRectF &area, qreal scale, qint64 mapWidth, qint64 mapHeight, qint64 width,
               const QImage &legend, const std::function<bool(double)> &progress);

    bool Failed() const { return mFailed; }

private:
    void Put(const QByteArray &text);
    void Flush();
    void Picture(const QByteArray &id, const QImage &image);

    QIODevice &mOut;
    MapDrawing &mDrawing;
    QColor mBackground;
    QByteArray mBuffer;
    bool mFailed = false;
};
