#include "mapfiles/mapfile.h"
#include "mapfiles/maprecord.h"
#include "model/nullmapview.h"
#include "recognition/archivefind.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// Find in the archive gives, map by map, the rooms that loading the map as
// a new one and finding in it gives, also for queries that rooms made by
// loading can meet, whose answer is worked out without building the map:
// maps on the grid and off it, rooms on one place, corridor masks beyond
// the eight bits and below zero, places near the ends of the coordinates.
namespace {

enum Shape { OnGrid, OneOffGrid, SharedPlace, OddMasks, FarOut };

QByteArray RandomMap(QRandomGenerator &rng, Shape shape)
{
    const int side = 2 + int(rng.bounded(6));
    const qint32 baseX = shape == FarOut ? 2147483647 - 70 * 3 : 33;
    const qint32 baseY = shape == FarOut ? -2147483647 + 70 * 2 : 25;
    QByteArray bytes;
    QVector<QPoint> used;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (rng.bounded(10) < 3)
                continue;
            TMapFileRecord r;
            r.X = baseX + 70 * x;
            r.Y = baseY + 70 * y;
            r.Unexplored = rng.bounded(4) == 0;
            r.Fountain = qint32(rng.bounded(6));
            r.Treasure = qint32(rng.bounded(3));
            r.Corridors = qint32(rng.bounded(256));
            r.Id = bytes.size() / MapRecordSize;
            r.Comment = rng.bounded(3) == 0 ? QStringLiteral("Ключ") : QString();
            r.Ingredients = rng.bounded(3) == 0 ? QStringLiteral("Мандрагора") : QString();
            QByteArray record(MapRecordSize, 0);
            EncodeMapRecord(r, record.data());
            bytes += record;
        }
    if (bytes.isEmpty())
        return bytes;
    const int records = int(bytes.size() / MapRecordSize);
    auto patch = [&](int index, auto change) {
        TMapFileRecord r = DecodeMapRecord(bytes.constData() + qsizetype(index) * MapRecordSize);
        change(r);
        EncodeMapRecord(r, bytes.data() + qsizetype(index) * MapRecordSize);
    };
    const int pick = int(rng.bounded(records));
    switch (shape) {
    case OneOffGrid:
        patch(pick, [&](TMapFileRecord &r) { r.X += 1 + qint32(rng.bounded(3)); });
        break;
    case SharedPlace: {
        TMapFileRecord copy = DecodeMapRecord(bytes.constData() + qsizetype(pick) * MapRecordSize);
        copy.Corridors = qint32(rng.bounded(256));
        copy.Unexplored = false;
        QByteArray record(MapRecordSize, 0);
        EncodeMapRecord(copy, record.data());
        bytes += record;
        break;
    }
    case OddMasks:
        patch(pick, [](TMapFileRecord &r) { r.Corridors = 300; r.Unexplored = false; });
        patch(int(rng.bounded(records)), [](TMapFileRecord &r) { r.Corridors = -5; r.Unexplored = false; });
        patch(int(rng.bounded(records)), [](TMapFileRecord &r) { r.Corridors = 0x7fffffff; r.Unexplored = false; });
        break;
    default:
        break;
    }
    return bytes;
}

} // namespace

class TestArchiveFind : public QObject
{
    Q_OBJECT

private slots:
    void eachMap_givesWhatLoadingItAndFindingGives_data()
    {
        QTest::addColumn<int>("shape");
        QTest::newRow("on the grid") << int(OnGrid);
        QTest::newRow("one room off the grid") << int(OneOffGrid);
        QTest::newRow("two rooms on one place") << int(SharedPlace);
        QTest::newRow("masks beyond eight bits and below zero") << int(OddMasks);
        QTest::newRow("near the ends of the coordinates") << int(FarOut);
    }
    void eachMap_givesWhatLoadingItAndFindingGives()
    {
        QFETCH(int, shape);
        QTemporaryDir dir;
        QRandomGenerator rng(quint32(100 + shape));
        const int maps = 12;
        for (int m = 0; m < maps; ++m) {
            QFile f(dir.filePath(QStringLiteral("%1.map").arg(1700000000 + m)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(RandomMap(rng, Shape(shape)));
        }
        Settings settings;
        settings.loadinfoingrs = settings.loadkomments = true;
        RoomQuery unexplored;
        unexplored.Unexplored = true;
        RoomQuery unexploredWithText = unexplored;
        unexploredWithText.Text = QStringLiteral("ключ");
        RoomQuery fountain;
        fountain.Fountain = 2;
        RoomQuery noTreasure; // rooms made by loading hold none: matches them
        noTreasure.Treasure = 0;
        noTreasure.Unexplored = true;
        RoomQuery treasure;
        treasure.Treasure = 1;
        const QList<RoomQuery> queries = {unexplored, unexploredWithText, fountain, noTreasure, treasure,
                                          RoomQuery{QStringLiteral("МАНДР")}, RoomQuery()};
        for (const RoomQuery &query : queries) {
            const ArchiveFindResult found = FindInArchive(dir.path(), query, settings);
            QVERIFY(found.ok());
            std::vector<ArchiveHit> expected;
            for (const QString &name : QDir(dir.path()).entryList(QDir::Files, QDir::Name)) {
                AppState state;
                NullMapView view;
                QVERIFY(LoadMap(state, view, dir.filePath(name), LoadMode::Replace, settings).ok());
                std::vector<qint32> rooms = FindRooms(*state.CurrentMap, query);
                if (!rooms.empty())
                    expected.push_back(ArchiveHit{name, std::move(rooms)});
            }
            QCOMPARE(found.Maps.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                QCOMPARE(found.Maps[i].File, expected[i].File);
                QCOMPARE(found.Maps[i].Rooms, expected[i].Rooms);
            }
            if (query.Unexplored && query.Text.isEmpty())
                QVERIFY(!expected.empty());
        }
    }
};

QTEST_MAIN(TestArchiveFind)
#include "tst_archivefind.moc"
