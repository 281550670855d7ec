/*
 * Turns icon codes into what to draw or clear: a positive code picks a row of a fixed table, a
 * negative one names the slot it empties, and codes outside both ranges give null or -1.
 */
#include "iconplacement.h"

const IconPlacement *IconPlacement::ForCode(int code)
{
    constexpr int Left = LeftColumnRight;
    constexpr int Right = RightColumnRight;
    // A row's position is its code less one, so rows must not be reordered.
    static const IconPlacement icons[] = {
        {"relax.bmp", FountainSlot, Left, FountainBottom, true},
        {"vost.bmp", FountainSlot, Left, FountainBottom, true},
        {"luck.bmp", FountainSlot, Left, FountainBottom, true},
        {"vozb.bmp", FountainSlot, Left, FountainBottom, true},
        {"vnim.bmp", FountainSlot, Left, FountainBottom, true},
        {"weakgolem.bmp", GolemSlot, Right, GroundBottom, true},
        {"stronggolem.bmp", GolemSlot, Right, GroundBottom, true},
        {"bggolem.bmp", GolemSlot, Right, GroundBottom, true},
        {"exit.bmp", ExitSlot, Right, UpperBottom, false},
        {"spec1.bmp", MarkSlot, Left, UpperBottom, false},
        {"spec2.bmp", MarkSlot, Left, UpperBottom, false},
        {"spec3.bmp", MarkSlot, Left, UpperBottom, false},
        {"spec4.bmp", MarkSlot, Left, UpperBottom, false},
        {"ingrs_good.bmp", TreasureSlot, Right, GroundBottom, true},
        {"ingrs_bad.bmp", TreasureSlot, Right, GroundBottom, true},
    };
    // Code 6 gives icons[5], weakgolem.bmp; the table is static, so the pointer stays valid.
    return code >= 1 && code <= 15 ? &icons[code - 1] : nullptr;
}

int IconPlacement::SlotEmptiedBy(int code)
{
    // In code order, which differs from the enum's: -1 gives FountainSlot, -2 GolemSlot.
    static const Slot emptied[] = {FountainSlot, GolemSlot, ExitSlot, MarkSlot, TreasureSlot};
    return code >= -5 && code <= -1 ? emptied[-code - 1] : -1;
}
