#pragma once

#include "model/tmap.h"

#include <QRect>
#include <QRectF>

#include <vector>

// What a plain picture of a map needs, and nothing more: where each room
// stands that is not deleted, what kind of room it is and where its
// corridors lead. Twelve bytes a room, sorted into square cells, so that a
// picture of part of the map looks only at the cells it shows.
//
// Places are relative to an origin given when the sketch is made (a place
// is the room's centre minus the origin, taken in 64 bits: the map's own
// coordinates may lie anywhere in 32).
class MapSketch
{
public:
    enum Kind : quint8 { Loaded = 0, Unexplored = 1, Known = 2 };

    // A room as the sketch keeps it: its place from the top-left corner of
    // the cells' grid.
    struct Room
    {
        quint32 dx;
        quint32 dy;
        quint8 kind;
        quint8 corridors; // bit d-1 for a corridor in direction d
    };

    MapSketch() = default;
    // A sketch of every room of `map` that is not deleted, with places
    // relative to `origin`.
    MapSketch(const TMap &map, QPoint origin = QPoint());

    int RoomCount() const { return int(mRooms.size()); }
    bool IsEmpty() const { return mRooms.empty(); }
    // The smallest rectangle that holds every room's square (relative to
    // the origin); empty for a sketch of no rooms.
    QRectF Bounds() const { return mBounds; }

    // Calls visit(qreal x, qreal y, const Room &) with the place of every
    // room whose centre may lie in `area` (relative to the origin): all
    // those that do, and some near it. Rooms are visited cell by cell.
    template <class Visit>
    void ForEachRoomNear(const QRectF &area, Visit visit) const
    {
        if (mRooms.empty() || !area.intersects(mBounds))
            return;
        const int cx0 = CellColumn(area.left()), cx1 = CellColumn(area.right());
        const int cy0 = CellRow(area.top()), cy1 = CellRow(area.bottom());
        for (int cy = cy0; cy <= cy1; ++cy) {
            const size_t row = size_t(cy) * size_t(mColumns);
            const quint32 *starts = mCellStart.data() + row;
            for (size_t k = starts[cx0], end = starts[cx1 + 1]; k < end; ++k) {
                const Room &r = mRooms[k];
                visit(qreal(mLeft + qint64(r.dx)), qreal(mTop + qint64(r.dy)), r);
            }
        }
    }

private:
    int CellColumn(qreal x) const;
    int CellRow(qreal y) const;

    std::vector<Room> mRooms; // by cell, row after row
    // The first room of each cell, and one past the last cell's rooms.
    std::vector<quint32> mCellStart;
    QRectF mBounds;
    // The cells' grid: its top-left corner, the side of a cell and how many
    // there are across and down.
    qint64 mLeft = 0;
    qint64 mTop = 0;
    qint64 mCellSize = 1;
    int mColumns = 0;
    int mRows = 0;
};
