#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

// The pictures of the data folder: rooms, corridors, the selection frame, the
// room icons, the hint-mode glyphs.
namespace mapart {

enum class RoomKind { Known, Unknown, Loaded };
QImage room(RoomKind kind);

// Corridor 1: north-south, 2: north-east/south-west, 3: east-west,
// 4: south-east/north-west.
QImage corridor(int direction);
QImage selectionFrame();

// Fountain kinds 1..5: relaxation, recovery, luck, excitement, attention.
void paintFountain(QPainter &p, const QRectF &box, int kind);
void paintExit(QPainter &p, const QRectF &box);
// Special marks 1..4: green tick, red cross, red exclamation mark, blue plus.
void paintMark(QPainter &p, const QRectF &box, int kind);

// Writes every data-folder picture into dir; throws std::runtime_error.
void writeAll(const QString &dir);

} // namespace mapart
