#pragma once

// Helpers for the archive and recognition tests: maps built record by record
// and map files written byte by byte, independently of the program's writer.

#include "model/appstate.h"

#include <QByteArray>
#include <QFile>
#include <QMetaType>
#include <QPair>
#include <QVector>
#include <QtEndian>

struct RoomSpec
{
    qint32 x = 0;
    qint32 y = 0;
    qint32 corridors = 0;
    bool unexplored = false;
    bool exit = false;
};

// Makes a new current map holding exactly `rooms`, in order, Ids = indices.
Q_DECLARE_METATYPE(RoomSpec)

inline TMap &BuildMap(AppState &state, const QVector<RoomSpec> &rooms)
{
    TMap &map = state.CreateMap();
    for (const RoomSpec &spec : rooms) {
        const int i = map.AddRoomRecord(false);
        map.SetRoomPosition(i, spec.x, spec.y);
        map.Rooms[i].Corridors = spec.corridors;
        map.Rooms[i].Unexplored = spec.unexplored;
        map.Rooms[i].HasExit = spec.exit;
        map.Rooms[i].Id = i;
    }
    map.NextId = map.RoomCount();
    return map;
}

// One 808-byte record: X at 0, Y at 4, Unexplored at 8, Corridors at 32,
// little-endian; `fill` goes into every other byte.
inline QByteArray FileRecord(qint32 x, qint32 y, qint32 corridors, bool unexplored = false,
                             char fill = 0)
{
    QByteArray r(808, fill);
    qToLittleEndian<qint32>(x, r.data());
    qToLittleEndian<qint32>(y, r.data() + 4);
    r[8] = unexplored ? 1 : 0;
    qToLittleEndian<qint32>(corridors, r.data() + 32);
    return r;
}

inline QByteArray FileRecords(const QVector<RoomSpec> &rooms)
{
    QByteArray bytes;
    for (const RoomSpec &r : rooms)
        bytes += FileRecord(r.x, r.y, r.corridors, r.unexplored);
    return bytes;
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// (X, Y) of record i of a map file's bytes.
inline QPair<qint32, qint32> RecordPosition(const QByteArray &bytes, int i)
{
    const char *r = bytes.constData() + i * 808;
    return {qFromLittleEndian<qint32>(r), qFromLittleEndian<qint32>(r + 4)};
}
