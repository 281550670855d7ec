#pragma once

// A map shape the benchmarks share.

#include "playerrooms.h"

#include "mapfiles/mapfile.h"
#include "model/appstate.h"
#include "model/nullmapview.h"
#include "settings/settings.h"

#include <QPoint>
#include <QRandomGenerator>
#include <QSet>
#include <QVector>

#include <cstdio>

// Rooms grown by a random walk: each new room is the free neighbour, in a
// random direction, of a random room already there; every room has a
// corridor to each of its neighbours (about eight). Rooms are stored in the
// order they grew, so neighbours lie far apart in the file. The rooms carry
// a player's contents (see playerrooms.h) unless `contents` asks for the
// plain map. The first rooms do not depend on `rooms`.
inline void BuildMesh(AppState &state, int rooms, qint32 offsetX, RoomContents contents = RoomContents::Player)
{
    QRandomGenerator rng(20261215);
    QVector<QPoint> places{QPoint(0, 0)};
    QSet<quint64> taken{0};
    auto key = [](QPoint p) { return (quint64(quint32(p.x())) << 32) | quint32(p.y()); };
    while (places.size() < rooms) {
        const QPoint from = places[int(rng.bounded(quint32(places.size())))];
        const int d = int(rng.bounded(8)) + 1;
        const QPoint to(from.x() + DirectionDx(d), from.y() + DirectionDy(d));
        if (!taken.contains(key(to))) {
            taken.insert(key(to));
            places.append(to);
        }
    }
    TMap &map = state.CreateMap();
    QRandomGenerator drawn(20261217);
    for (int i = 0; i < rooms; ++i) {
        const int index = map.AddRoomRecordAt(offsetX + places[i].x(), places[i].y(), false);
        RoomBody &r = map.Rooms[size_t(index)];
        r.Id = index;
        FurnishRoom(r, drawn, i, contents);
        for (int d = 1; d <= DirectionCount; ++d)
            if (taken.contains(key(QPoint(places[i].x() + DirectionDx(d), places[i].y() + DirectionDy(d)))))
                r.Corridors |= DirectionBit(d);
    }
    map.NextId = rooms;
}

// Writes the mesh map of `rooms` rooms to `file`; false, with the reason on
// standard error, when it cannot.
inline bool SaveMesh(const QString &file, int rooms, RoomContents contents = RoomContents::Player)
{
    AppState state;
    BuildMesh(state, rooms, 0, contents);
    NullMapView view;
    // Treasure, ingredients and comments go into the file only with their
    // switch on: a player's map keeps them.
    Settings settings;
    settings.saveinfoingrs = settings.savekomments = true;
    const Outcome saved = SaveMap(state, file, settings);
    if (!saved.ok())
        std::fprintf(stderr, "%s\n", qPrintable(saved.Error));
    return saved.ok();
}
