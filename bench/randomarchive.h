#pragma once

// Archived maps the recognition benchmarks share: random connected maps
// written as records, and the current map made of some of their rooms.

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

// The records of a map as a player's archive holds them: besides place and
// corridors, most rooms with a fountain, some with an exit, golems,
// treasure, marks, numbers and now and then a comment. The contents follow
// from the place, so that a map is written the same way every time.
inline QByteArray Records(const QVector<Cell> &cells)
{
    QByteArray bytes(cells.size() * MapRecordSize, '\0');
    for (int i = 0; i < cells.size(); ++i) {
        QRandomGenerator contents(quint32(cells[i].x) * 7919u ^ quint32(cells[i].y) * 104729u ^ quint32(i));
        TMapFileRecord record;
        record.X = cells[i].x;
        record.Y = cells[i].y;
        record.Corridors = cells[i].corridors;
        record.Id = i;
        record.Fountain = int(contents.bounded(6));
        record.HasExit = contents.bounded(10) == 0;
        record.Golems = int(contents.bounded(4));
        record.Treasure = contents.bounded(3) == 0 ? int(contents.bounded(1, 3)) : 0;
        record.Mark = int(contents.bounded(5));
        record.Number = contents.bounded(4) == 0 ? QString() : QString::number(contents.bounded(1, 100));
        if (contents.bounded(5) == 0)
            record.Comment = QStringLiteral("заметка у комнаты %1").arg(i);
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
