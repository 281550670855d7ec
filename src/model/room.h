#pragma once

#include <QString>
#include <QtGlobal>
#include <QTypeInfo>

// A handle of one view object (a room picture, a number label, an icon, a
// corridor picture). The view that created it knows what it stands for;
// the model only stores, hides and destroys handles. NoView means "none".
using ViewHandle = quint32;
constexpr ViewHandle NoView = 0;

// Compass directions 1..8: north, north-east, east, south-east, south,
// south-west, west, north-west. y grows downward.
constexpr int GridStep = 70;
constexpr int DirectionCount = 8;

inline int Opposite(int d) { return d <= 4 ? d + 4 : d - 4; }
inline int DirectionDx(int d)
{
    static const int dx[9] = {0, 0, GridStep, GridStep, GridStep, 0, -GridStep, -GridStep, -GridStep};
    return dx[d];
}
inline int DirectionDy(int d)
{
    static const int dy[9] = {0, -GridStep, -GridStep, 0, GridStep, GridStep, GridStep, 0, -GridStep};
    return dy[d];
}
// Coordinates come from files and may lie anywhere in 32 bits; sums wrap
// around instead of overflowing.
inline qint32 WrapAdd(qint32 a, qint64 b) { return qint32(quint32(a) + quint32(qint32(b))); }

inline qint32 DirectionBit(int d) { return qint32(1) << (d - 1); }

// What a room holds, apart from where it stands. A map keeps its rooms'
// places beside the records (TMap::PositionOf), so that moving the whole map
// changes one base point instead of every record. A freshly appended record
// is all zero.
struct RoomBody
{
    qint32 Id = 0;                   // always equal to the room's index
    qint32 Corridors = 0;            // bit d-1 for a corridor in direction d
    bool Unexplored = false;
    bool HasExit = false;
    bool Selected = false;
    bool FromArchive = false;
    qint32 Golems = 0;               // 0 none, 1 weak, 2 strong, 3 a large group
    qint32 Fountain = 0;             // 0 none, 1..5 kinds
    qint32 Treasure = 0;             // 0 none, 1 valuable, 2 not very valuable
    qint32 Mark = 0;                 // 0 none, 1..4 special marks
    qint32 IngredientsCost = 0;
    ViewHandle RoomImage = NoView;   // hidden for good once the room is deleted
    ViewHandle NumberLabel = NoView;
    ViewHandle GolemIcon = NoView;
    ViewHandle FountainIcon = NoView;
    ViewHandle ExitIcon = NoView;
    ViewHandle MarkIcon = NoView;
    ViewHandle TreasureIcon = NoView;
    QString Number;                  // text read on the room's wall
    QString Ingredients;             // names separated by CR
    QString Comment;
};
// Only values and implicitly shared strings: safe to move with memmove.
Q_DECLARE_TYPEINFO(RoomBody, Q_RELOCATABLE_TYPE);

// One room with its place: what a map file, a snapshot of the history or an
// archived map holds for a room.
struct TRoom : RoomBody
{
    qint32 X = 0;                    // centre, main-window client pixels
    qint32 Y = 0;
};
Q_DECLARE_TYPEINFO(TRoom, Q_RELOCATABLE_TYPE);
