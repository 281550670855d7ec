/*
 * Compares FindInArchive with a slower way to the same answer: a map file is loaded by LoadMap and
 * searched by FindRooms. The first test writes random maps of one shape per data row and runs
 * seven queries over them; the second puts the bytes 1 to 255 into the text fields and searches
 * for the characters they decode to. Both also check that something was found, since two empty
 * answers agree as well.
 */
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
    // Far out, the fourth column lands on 2147483647 exactly and a fifth wraps to -2147483579;
    // with sides of 2 to 7 places some maps cross that edge and some stay short of it.
    const qint32 baseX = shape == FarOut ? 2147483647 - 70 * 3 : 33;
    const qint32 baseY = shape == FarOut ? -2147483647 + 70 * 2 : 25;
    QByteArray bytes;
    QVector<QPoint> used;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            if (rng.bounded(10) < 3)
                continue;
            TMapFileRecord r;
            // Far out the places wrap round as the file's 32-bit fields do.
            r.X = qint32(quint32(baseX) + quint32(70 * x));
            r.Y = qint32(quint32(baseY) + quint32(70 * y));
            r.Unexplored = rng.bounded(4) == 0;
            r.Fountain = qint32(rng.bounded(6));
            r.Treasure = qint32(rng.bounded(3));
            r.Corridors = qint32(rng.bounded(256));
            // The index this record will have, taken before it is appended.
            r.Id = bytes.size() / MapRecordSize;
            r.Comment = rng.bounded(3) == 0 ? QStringLiteral("Ключ") : QString();
            r.Ingredients = rng.bounded(3) == 0 ? QStringLiteral("Мандрагора") : QString();
            QByteArray record(MapRecordSize, 0);
            EncodeMapRecord(r, record.data());
            bytes += record;
        }
    // With about three places in ten left out, a small map can come out empty; it has no record to
    // pick from, so it goes to the archive as a file of no bytes.
    if (bytes.isEmpty())
        return bytes;
    const int records = int(bytes.size() / MapRecordSize);
    // Decodes one record, lets the caller change it and encodes it back over the same bytes, so
    // the number and order of the records stay as they were.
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
        // The copy keeps the place and the Id of the picked record and goes to the end of the
        // file, so two records claim one place with corridors drawn apart.
        TMapFileRecord copy = DecodeMapRecord(bytes.constData() + qsizetype(pick) * MapRecordSize);
        copy.Corridors = qint32(rng.bounded(256));
        copy.Unexplored = false;
        QByteArray record(MapRecordSize, 0);
        EncodeMapRecord(copy, record.data());
        bytes += record;
        break;
    }
    case OddMasks:
        // 300 is 256 + 44, so it needs a ninth bit. The three picks may fall on one record, where
        // the last mask written stays.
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
        // A fixed seed per shape, 100 to 104, makes a failing row fail again on the same maps.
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
        // The maps hold «Ключ» and «Мандрагора» while the queries spell them «ключ» and «МАНДР»,
        // so the two ways of searching must also agree on letter case.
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
                // A map without a hit gets no entry, so the two lists can be compared index by
                // index, in name order.
                if (!rooms.empty())
                    expected.push_back(ArchiveHit{name, std::move(rooms)});
            }
            QCOMPARE(found.Maps.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                QCOMPARE(found.Maps[i].File, expected[i].File);
                QCOMPARE(found.Maps[i].Rooms, expected[i].Rooms);
            }
            // Two of the queries, unexplored and noTreasure, must find something, or the
            // comparison above could pass on two empty lists.
            if (query.Unexplored && query.Text.isEmpty())
                QVERIFY(!expected.empty());
        }
    }

    // A text is found in the bytes of the records as in the loaded texts:
    // every byte of the code page in the three fields, every character it
    // decodes to looked for in upper and lower case, and a few longer ones.
    void text_isFoundInTheBytesAsInTheLoadedTexts()
    {
        QTemporaryDir dir;
        QByteArray bytes;
        // A text field is a length byte followed by the characters; the rest of the field stays as
        // the encoded record left it.
        auto field = [](QByteArray &record, int offset, const QByteArray &text) {
            record[offset] = char(text.size());
            std::copy(text.begin(), text.end(), record.begin() + offset + 1);
        };
        // Bytes 1..255 in runs, each run in a number, an ingredient list
        // and a comment of its own record; every fourth record unexplored.
        int index = 0;
        for (int first = 1; first < 256; first += 9, ++index) {
            QByteArray run;
            for (int b = first; b < qMin(first + 9, 256); ++b)
                run += char(b);
            for (int which = 0; which < 3; ++which) {
                QByteArray record(MapRecordSize, 0);
                TMapFileRecord r;
                // Ten columns, and a row of its own for each record, so no two records share a
                // place.
                r.X = 33 + 70 * (index % 10);
                r.Y = 25 + 70 * (3 * index + which);
                r.Unexplored = (3 * index + which) % 4 == 3;
                r.Id = int(bytes.size() / MapRecordSize);
                EncodeMapRecord(r, record.data());
                const int offsets[] = {MapRecordOffset::Number, MapRecordOffset::Ingredients, MapRecordOffset::Comment};
                // The raw run is written after EncodeMapRecord, so it stands in the record byte
                // for byte whatever the encoder put there.
                field(record, offsets[which], run);
                bytes += record;
            }
        }
        QFile f(dir.filePath(QStringLiteral("1700000000.map")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        QStringList needles;
        for (int b = 1; b < 256; ++b) {
            const QChar c(RecordTextChar(uchar(b)));
            needles << QString(c) << QString(c.toUpper()) << QString(c.toLower());
        }
        // Some of these have awkward case rules: «İ» lowers to two characters, «ß» raises to two
        // and «Ǆ» has a title form as well, while «😀» takes two UTF-16 units.
        needles << QStringLiteral("АБВ") << QStringLiteral("ёЖз") << QStringLiteral("\x01\x02") << QStringLiteral("ÿ")
                << QStringLiteral("İ") << QStringLiteral("ß") << QStringLiteral("Ǆ") << QStringLiteral("😀");
        needles.removeDuplicates();
        // Both settings are tried, because the search must see the same texts as a map loaded
        // under the same settings. The map is loaded once per setting and serves all the needles.
        for (const bool texts : {true, false}) {
            Settings settings;
            settings.loadinfoingrs = settings.loadkomments = texts;
            AppState state;
            NullMapView view;
            QVERIFY(LoadMap(state, view, f.fileName(), LoadMode::Replace, settings).ok());
            int found = 0;
            for (const QString &needle : needles) {
                const RoomQuery query{needle};
                const ArchiveFindResult result = FindInArchive(dir.path(), query, settings);
                QVERIFY(result.ok());
                const std::vector<qint32> expected = FindRooms(*state.CurrentMap, query);
                // The archive holds one file, so there is one entry or none; none stands for no
                // rooms.
                const std::vector<qint32> got = result.Maps.empty() ? std::vector<qint32>() : result.Maps[0].Rooms;
                // Fails by hand to name the needle, its first UTF-16 unit and both counts, as a
                // bare comparison would not tell which character differs.
                if (got != expected)
                    QFAIL(qPrintable(QStringLiteral("«%1» (U+%2): %3 rooms found, %4 expected")
                                         .arg(needle).arg(needle.at(0).unicode(), 4, 16, QLatin1Char('0'))
                                         .arg(got.size()).arg(expected.size())));
                found += !got.empty();
            }
            QVERIFY(found > 200);
        }
    }
};

QTEST_MAIN(TestArchiveFind)
#include "tst_archivefind.moc"
