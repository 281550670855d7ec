#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QString>

// The pictures built into the program: toolbar glyphs, legend pictures, the
// compass, the compass rose and the mark-button glyphs.
namespace windowart {

// An open hand, designed on a 16-pixel box and scaled by s.
QPainterPath handShape(qreal s);
// A tilted eraser, designed on a 16-pixel box and scaled by s; its tip is at
// (1, 11) × s.
void paintEraser(QPainter &p, qreal s, const QColor &outline);

// Writes every PNG into dir; throws std::runtime_error.
void writeAll(const QString &dir);

} // namespace windowart
