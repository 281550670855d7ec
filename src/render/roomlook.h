#pragma once

#include "model/room.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <array>

class QTextLayout;

// How a room looks on the map: the sizes of its pictures, the text and the
// font of its number, the order of its icons and the scale from which it
// is drawn in detail. The drawing that paints the map and the hit test
// that finds what a click meets both take it from here, so what is hit is
// what is painted.
namespace RoomLook {

// From this scale up pictures, icons and numbers are drawn; below it
// squares and lines.
constexpr qreal DetailScale = 0.3;
// The side of a room picture, centred on the room's place.
constexpr int RoomSize = 50;
// The side of the box a corridor picture is centred in and cut to.
constexpr int CorridorBoxSize = 50;
// How far a room's picture, its icons or a number of a few lines may reach
// from the room's centre.
constexpr qreal Reach = 128;
// How far up and left of a room's centre the selection frame's corner
// lies: two pixels beyond the room picture's, so that the frame rings it.
constexpr int FrameReach = RoomSize / 2 + 2;

// The text a room's number label shows.
inline QString LabelText(const RoomBody &room) { return room.Number.left(10); }

// The icon codes a room shows, in the order they are painted, each in
// front of the ones before: the exit and the mark, then the fountain, the
// golems and the treasure. 0 where a field shows nothing.
std::array<int, 5> IconCodes(const RoomBody &room);

// The fonts of the numbers: the window's font for numbers of up to two
// and of more than 200 characters, it at 8 points for 3 to 5 and at 7
// points for 6 to 200.
class LabelFonts
{
public:
    explicit LabelFonts(const QFont &windowFont);
    const QFont &For(qsizetype length) const;
    const QFont &Window() const { return mWindow; }

private:
    QFont mWindow;
    QFont mFont8;
    QFont mFont7;
};

// Lays a label's text out, one line under the other, in `layout` (made
// with the text and its font) and returns where the text lies relative to
// the room's centre: centred on it, the corner in whole pixels.
QRectF LayOutLabel(QTextLayout &layout);

} // namespace RoomLook
