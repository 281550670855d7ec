// What the map file tests share: records built byte by byte, a small grown
// map, and a scratch folder to write map files in.
#pragma once

#include "mapfiles/mapfile.h"
#include "model/growth.h"
#include "model/nullmapview.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

// Bytes of one record built by hand, field by field, so the tests do not
// lean on the encoder they check.
struct RawRecord
{
    QByteArray bytes = QByteArray(MapRecordSize, '\xAB'); // padding filled with junk

    RawRecord &Int(int offset, qint32 v)
    {
        const quint32 u = quint32(v);
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = char((u >> (8 * i)) & 0xFF);
        return *this;
    }
    RawRecord &Byte(int offset, uchar b)
    {
        bytes[offset] = char(b);
        return *this;
    }
    // Length byte as given, then the text bytes; the field's tail stays junk.
    RawRecord &Text(int offset, const QByteArray &cp1251, int lengthByte = -1)
    {
        bytes[offset] = char(uchar(lengthByte < 0 ? cp1251.size() : lengthByte));
        for (int i = 0; i < cp1251.size(); ++i)
            bytes[offset + 1 + i] = cp1251[i];
        return *this;
    }
};

// A plain explored room at (x, y) with the given corridors and number.
inline QByteArray Room(qint32 x, qint32 y, qint32 corridors, const QByteArray &number = {},
                       bool unexplored = false)
{
    return RawRecord()
        .Int(0, x).Int(4, y).Byte(8, unexplored).Int(12, 0).Int(16, 0).Int(20, 0)
        .Byte(24, 0).Int(28, 0).Int(32, corridors).Int(36, 777)
        .Text(40, number).Text(294, {}).Int(548, 0).Text(552, {})
        .bytes;
}

inline const QByteArray Komnata("\xCA\xEE\xEC\xED\xE0\xF2\xE0", 7); // "Комната"
inline const QByteArray Yozh("\xA8\xE6", 2);                        // "Ёж"

inline Settings AllSwitches(bool on)
{
    Settings s;
    s.saveinfoingrs = s.loadinfoingrs = s.savekomments = s.loadkomments = on;
    return s;
}

// A null view that remembers what it destroyed.
class RecordingView : public NullMapView
{
public:
    QSet<ViewHandle> Destroyed;
    void DestroyItem(ViewHandle item) override
    {
        Destroyed.insert(item);
        NullMapView::DestroyItem(item);
    }
};

// A scratch folder for map files, and the small map most tests start from.
class MapFileFixture : public QObject
{
protected:
    QTemporaryDir mDir;

    QString Path(const QString &name) const
    {
        return QDir::isAbsolutePath(name) ? name : mDir.filePath(name);
    }

    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(Path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    QByteArray Read(const QString &name)
    {
        QFile f(Path(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

    // A small map: room 0 at the centre with corridors east and south, and
    // the two rooms growth makes for them (1 south, 2 east).
    static void Grow(AppState &state, NullMapView &view)
    {
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        map.Rooms[0].Unexplored = false;
        map.Rooms[0].Corridors = DirectionBit(3) | DirectionBit(5);
        state.PendingCorridors = map.Rooms[0].Corridors;
        ApplyCorridors(state, view, 0);
        view.RedrawMap(map);
    }
};
