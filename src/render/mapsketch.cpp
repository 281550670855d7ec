#include "mapsketch.h"

#include "model/roomrules.h"

#include <algorithm>
#include <cmath>

namespace {

// A cell is at least this wide; a map spread wider than 256 cells of it
// gets wider cells, so the table of cells stays small.
constexpr qint64 SmallestCell = 2048;
constexpr qint64 MostCells = 256;

} // namespace

MapSketch::MapSketch(const TMap &map, QPoint origin)
{
    struct Place
    {
        qint64 x, y;
        quint8 kind, corridors;
    };
    std::vector<Place> places;
    places.reserve(map.Rooms.size());
    qint64 left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < map.RoomCount(); ++i) {
        if (!RoomIsPresent(map, i))
            continue;
        const RoomBody &r = map.Rooms[size_t(i)];
        const RoomGrid::Position at = map.PositionOf(i);
        const qint64 x = qint64(at.x) - origin.x();
        const qint64 y = qint64(at.y) - origin.y();
        if (places.empty()) {
            left = right = x;
            top = bottom = y;
        } else {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        const quint8 kind = r.FromArchive ? Loaded : r.Unexplored ? Unexplored : Known;
        places.push_back({x, y, kind, quint8(r.Corridors & 0xff)});
    }
    if (places.empty())
        return;

    constexpr qreal Half = 25; // half a room's square
    mBounds = QRectF(QPointF(qreal(left) - Half, qreal(top) - Half), QPointF(qreal(right) + Half, qreal(bottom) + Half));
    mLeft = left;
    mTop = top;
    const qint64 extent = std::max(right - left, bottom - top);
    mCellSize = std::max(SmallestCell, extent / MostCells + 1);
    mColumns = int((right - left) / mCellSize) + 1;
    mRows = int((bottom - top) / mCellSize) + 1;

    // Sorted into cells by counting: how many rooms each cell has, where
    // each cell's rooms begin, then every room into its place.
    auto cellOf = [&](const Place &p) {
        return size_t((p.y - top) / mCellSize) * size_t(mColumns) + size_t((p.x - left) / mCellSize);
    };
    mCellStart.assign(size_t(mColumns) * size_t(mRows) + 1, 0);
    for (const Place &p : places)
        ++mCellStart[cellOf(p) + 1];
    for (size_t c = 1; c < mCellStart.size(); ++c)
        mCellStart[c] += mCellStart[c - 1];
    std::vector<quint32> next(mCellStart.begin(), mCellStart.end() - 1);
    mRooms.resize(places.size());
    for (const Place &p : places)
        mRooms[next[cellOf(p)]++] = Room{quint32(p.x - left), quint32(p.y - top), p.kind, p.corridors};
}

int MapSketch::CellColumn(qreal x) const
{
    const qreal c = std::floor((x - qreal(mLeft)) / qreal(mCellSize));
    return int(std::clamp(c, 0.0, qreal(mColumns - 1)));
}

int MapSketch::CellRow(qreal y) const
{
    const qreal c = std::floor((y - qreal(mTop)) / qreal(mCellSize));
    return int(std::clamp(c, 0.0, qreal(mRows - 1)));
}
