#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

// Windows cursor files (.cur): one 32 × 32 image with its hotspot.
namespace cursorfile {

// Writes argb (32 × 32) as a cursor with the given hotspot: an ICONDIR of
// type 2 whose single entry keeps the hotspot in its planes and bit-count
// fields, then a DIB with a 32-bit BGRA colour bitmap and a 1-bit AND mask.
// Pixels less than half covered become transparent. Throws on failure.
void write(const QImage &argb, QPoint hotspot, const QString &path);

// The hotspot stored in a cursor file's first directory entry, or (-1, -1).
QPoint readHotspot(const QString &path);

// Paints the two cursors of the program into dir.
void writeAll(const QString &dir);

} // namespace cursorfile
