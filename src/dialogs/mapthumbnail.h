#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QPoint>
#include <QRectF>
#include <QSize>

#include <optional>

// How far from the centre point (where the archive centres room 0) the
// rooms of a map file's bytes reach, in pixels; at least one grid step.
qint64 MapReach(const QByteArray &bytes);

// A small picture of a map file's bytes: its rooms as squares around the
// centre point, explored ones brown and unexplored ones grey, at the scale
// that fits `reach` into `size`. Pictures drawn with the same reach
// compare room for room. A `mark` (a place in map coordinates) is ringed
// in red.
QPixmap MapThumbnail(const QByteArray &bytes, qint64 reach, QSize size = QSize(96, 72),
                     std::optional<QPoint> mark = std::nullopt);

// The rectangle the rooms' centres of a map file's bytes span (empty
// without rooms), and a united one of several files.
QRectF MapBounds(const QByteArray &bytes);

// A picture of a map file's bytes in which `bounds` (map coordinates,
// rooms' centres) fills `size` less half a room's step at each side, so
// that one room more or less shows; pictures drawn with the same bounds
// compare room for room. A `mark` is ringed in red.
QPixmap MapThumbnail(const QByteArray &bytes, const QRectF &bounds, QSize size,
                     std::optional<QPoint> mark = std::nullopt);

// The picture of the map file at `path` at its own reach; a blank one
// when the file cannot be read.
QPixmap MapFileThumbnail(const QString &path, QSize size = QSize(96, 72));
