#pragma once

// Archived maps the recognition benchmarks share: random connected maps
// written as records, and the current map made of some of their rooms.

#include "playerrooms.h"

#include "mapfiles/maprecord.h"
#include "model/appstate.h"
#include "model/room.h"

#include <QByteArray>
#include <QPair>
#include <QRandomGenerator>
#include <QSet>
#include <QVector>
#include <QtEndian>

struct Cell
{
    qint32 x, y, corridors;
};

// A random connected walk of `rooms` distinct grid cells from the centre.
inline QVector<Cell> RandomMap(QRandomGenerator &rng, int rooms)
{
    QVector<Cell> cells{{CentreX, CentreY, 0}};
    QSet<QPair<qint32, qint32>> taken{{CentreX, CentreY}};
    while (cells.size() < rooms) {
        const Cell from = cells.at(rng.bounded(cells.size()));
        const int d = 1 + rng.bounded(8);
        const QPair<qint32, qint32> at{from.x + DirectionDx(d), from.y + DirectionDy(d)};
        if (taken.contains(at))
            continue;
        taken.insert(at);
        cells.append({at.first, at.second, 0});
    }
    for (Cell &c : cells)
        c.corridors = qint32(rng.bounded(256));
    return cells;
}

// The map's records; its rooms carry a player's contents (see
// playerrooms.h), drawn from the map's last place and first corridors, or
// none with `plain`.
inline QByteArray Records(const QVector<Cell> &cells, bool plain = false)
{
    QByteArray bytes(cells.size() * MapRecordSize, '\0');
    QRandomGenerator drawn(cells.isEmpty() ? 0u
                                            : quint32(cells.back().x) * 31u + quint32(cells.back().y) * 7u
                                                  + quint32(cells[0].corridors));
    for (int i = 0; i < cells.size(); ++i) {
        TMapFileRecord record;
        if (!plain)
            FurnishRoom(record, drawn, i);
        record.X = cells[i].x;
        record.Y = cells[i].y;
        record.Corridors = cells[i].corridors;
        record.Id = i;
        EncodeMapRecord(record, bytes.data() + i * MapRecordSize);
    }
    return bytes;
}

inline void MakeCurrent(AppState &state, const QVector<Cell> &cells, int explored)
{
    TMap &map = state.CreateMap();
    for (int i = 0; i < cells.size(); ++i) {
        const int r = map.AddRoomRecord(false);
        map.SetRoomPosition(r, cells[i].x, cells[i].y);
        map.Rooms[r].Corridors = cells[i].corridors;
        map.Rooms[r].Unexplored = i >= explored;
        map.Rooms[r].Id = r;
    }
    map.NextId = map.RoomCount();
}
