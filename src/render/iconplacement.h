#pragma once

#include <QtGlobal>

// Which picture an icon code shows, in which of a room's five icon slots,
// and where it stands. The room picture is 50 x 50, centred on the room's
// place; icons stand in two columns over it, each given by the place of
// its right and bottom edges relative to the room's centre, so pictures of
// any size line up along those edges:
//   - fountains (lower) and marks (upper): right of their column 5 px left
//     of the centre;
//   - golems and treasures (lower) and the exit (upper): right 3 px inside
//     the room's right edge;
//   - a fountain sits on the room's bottom edge, golems and treasures 3 px
//     above it, the exit and marks 7 px above the centre.
struct IconPlacement
{
    // The slots, in the order of the room's icon fields.
    enum Slot { GolemSlot, FountainSlot, ExitSlot, MarkSlot, TreasureSlot, SlotCount };

    static constexpr int RoomHalf = 25; // half the side of a room picture
    static constexpr int EdgeInset = 3; // from the room's edge, inwards
    static constexpr int LeftColumnRight = -5;
    static constexpr int RightColumnRight = RoomHalf - EdgeInset;
    static constexpr int FountainBottom = RoomHalf;
    static constexpr int GroundBottom = RoomHalf - EdgeInset;
    static constexpr int UpperBottom = -7;

    const char *file; // in the data folder
    Slot slot;
    int right;    // the picture's right edge, from the room's centre
    int bottom;   // the picture's bottom edge, from the room's centre
    bool toFront; // sent in front of the icons before it when shown

    // The icon of a code 1..15 (fountains, golems, the exit, marks,
    // treasures); null for any other code.
    static const IconPlacement *ForCode(int code);
    // The slot a code -1..-5 empties (fountain, golems, exit, mark,
    // treasure); -1 for any other code.
    static int SlotEmptiedBy(int code);

    // The top-left corner of a picture of `width` x `height` for a room
    // centred at (x, y); in 64 bits, as rooms may lie anywhere in 32.
    struct Corner
    {
        qint64 left;
        qint64 top;
    };
    Corner TopLeft(qint64 x, qint64 y, int width, int height) const
    {
        return {x + right - width, y + bottom - height};
    }
};
