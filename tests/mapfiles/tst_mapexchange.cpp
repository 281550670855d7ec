/*
 * Passes maps between the binary map format and JSON and checks that nothing changes on the way.
 * Random maps are written to a temporary folder, loaded and saved again through LoadMap and
 * SaveMap by both routes, and the resulting files are compared byte for byte. Hand-written JSON
 * then tests the reader: a sound document must be recognised by its content, and a faulty one must
 * be refused with a message naming the place while the loaded map stays as it was. The helpers at
 * the top make the input bytes; the tests share no state, as each has its own temporary folder.
 */
#include "mapfiles/mapexchange.h"
#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An unreadable file gives a marker text rather than no bytes, since a file of zero bytes is a
// valid, empty map.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Earlier contents are dropped: the round trip test rewrites one path a thousand times with maps
// of differing length.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Loads `in` as a new map and saves it as `out`: what velmar-cli convert does.
QString Convert(const QString &in, const QString &out, const Settings &settings)
{
    // A fresh state for each call, so nothing but the file carries over from one conversion to the
    // next.
    AppState state;
    NullMapView view;
    Outcome outcome = LoadMap(state, view, in, LoadMode::Replace, settings);
    // The save is skipped after a failed load, so the text returned belongs to the step that
    // failed. Success gives an empty string, which callers compare with QString().
    if (outcome.ok())
        outcome = SaveMap(state, out, settings);
    return outcome.Error;
}

// Stores v with its lowest byte first: 333 is 0x14D and becomes 4D 01 00 00. The cast to unsigned
// makes the shifts drop the upper bits of negative values in the same way.
void PutInt(QByteArray &b, int at, qint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((quint32(v) >> (8 * i)) & 0xFF);
}

// A map file of a few rooms with every field filled at random: rooms on the
// grid, off it and on one place twice, flags of any byte, masks of any bits,
// texts of any bytes (control characters, the one byte Windows-1251 lacks,
// length bytes past 253), junk in the padding.
QByteArray RandomMap(QRandomGenerator &rng)
{
    // The upper bound is exclusive, so a map has one to eight rooms.
    const int rooms = rng.bounded(1, 9);
    QByteArray file;
    for (int r = 0; r < rooms; ++r) {
        QByteArray rec(MapRecordSize, '\0');
        // Every byte is random first; the steps below overwrite only chosen fields. Padding, and
        // whatever they leave alone, keeps its junk.
        for (char &c : rec)
            c = char(rng.bounded(256));
        // One room in ten on average lies up to five units off the grid, one in ten anywhere
        // within a million, and the rest exactly on the grid.
        const int kind = rng.bounded(10);
        // Steps run from -4 to 4, so x lies between 53 and 613 and y between -5 and 555. With 81
        // grid places, two rooms of one map can land on the same one.
        qint32 x = 333 + 70 * rng.bounded(-4, 5), y = 275 + 70 * rng.bounded(-4, 5);
        if (kind == 0) {
            x += rng.bounded(-5, 6);
            y += rng.bounded(-5, 6);
        } else if (kind == 1) {
            x = rng.bounded(-1000000, 1000000);
            y = rng.bounded(-1000000, 1000000);
        }
        PutInt(rec, MapRecordOffset::X, x);
        PutInt(rec, MapRecordOffset::Y, y);
        // Two times in three the flag is a plain 0 or 1, otherwise any byte, so values such as 200
        // must also come out alike by both routes.
        for (int off : {MapRecordOffset::Unexplored, MapRecordOffset::HasExit})
            rec[off] = char(rng.bounded(3) == 0 ? rng.bounded(256) : rng.bounded(2));
        // Edge values for a 32-bit mask: no bits, all bits, the sign bit alone, and 256, the first
        // bit above the low byte.
        const int masks[] = {0, 255, -1, 256, 0x7FFFFFFF, int(0x80000000), 5, 17};
        PutInt(rec, MapRecordOffset::Corridors,
               rng.bounded(3) == 0 ? masks[rng.bounded(8)] : int(rng.bounded(256)));
        // About half of these fields get a small value from 0 to 5; the others keep the random 32
        // bits of the fill.
        for (int off : {MapRecordOffset::Golems, MapRecordOffset::Fountain, MapRecordOffset::Treasure,
                        MapRecordOffset::Mark})
            if (rng.bounded(2))
                PutInt(rec, off, rng.bounded(6));
        // Only the length byte changes, to a value from 0 to 11. The random bytes after it serve
        // as text, and untouched fields may keep a length byte of 254 or 255.
        for (int off : {MapRecordOffset::Number, MapRecordOffset::Ingredients, MapRecordOffset::Comment})
            if (rng.bounded(3) == 0)
                rec[off] = char(rng.bounded(12)); // short texts as well as long ones
        file += rec;
    }
    // The tail is at least one byte and at most one short of a record, so it never forms a whole
    // room.
    if (rng.bounded(5) == 0)
        file += QByteArray(rng.bounded(1, MapRecordSize), 'z'); // a torn last record
    return file;
}

} // namespace

class TestMapExchange : public QObject
{
    Q_OBJECT

private slots:
    // Takes one map along two routes, map to map and map to JSON to map, and expects equal files.
    // The input itself is no yardstick, because saving already normalises it: padding is zeroed
    // and a torn tail is dropped.
    void convert_throughJson_sameBytesAsMapToMap()
    {
        // Four thousand saves: in memory where the system has a memory
        // folder, as each save waits for its file to reach the disk.
        QTemporaryDir dir(QFileInfo("/dev/shm").isWritable() ? QStringLiteral("/dev/shm/velmar-json-XXXXXX")
                                                             : QDir::tempPath() + "/velmar-json-XXXXXX");
        QVERIFY(dir.isValid());
        // A fixed seed gives the same maps on every run, so the number in a failure message leads
        // back to the same map.
        QRandomGenerator rng(20261218);
        Settings every;
        every.loadinfoingrs = every.loadkomments = every.saveinfoingrs = every.savekomments = true;
        const Settings none;
        const QString a = dir.filePath("a.map"), direct = dir.filePath("direct.map"),
                      json = dir.filePath("a.json"), back = dir.filePath("back.map"),
                      json2 = dir.filePath("again.json");
        for (int n = 0; n < 1000; ++n) {
            // Maps 3, 7, 11 and so on, 250 of the thousand, run with default settings; the others
            // have all four text and ingredient switches on.
            const Settings &settings = n % 4 == 3 ? none : every;
            WriteFile(a, RandomMap(rng));
            QCOMPARE(Convert(a, direct, settings), QString());
            QCOMPARE(Convert(a, json, settings), QString());
            QCOMPARE(Convert(json, back, settings), QString());
            const QByteArray expected = ReadAll(direct);
            // Compared by hand so that the failure names the map number, which a plain QCOMPARE
            // would not show.
            if (ReadAll(back) != expected)
                QFAIL(qPrintable(QStringLiteral("map %1: JSON then map differs from map to map").arg(n)));
            // The second JSON is made from the map that came out of the first, closing the circle
            // in the other direction.
            QCOMPARE(Convert(back, json2, settings), QString());
            if (ReadAll(json2) != ReadAll(json))
                QFAIL(qPrintable(QStringLiteral("map %1: JSON -> map -> JSON differs").arg(n)));
        }
    }

    void saveJson_textsAMapFileCannotHold_writtenAsTheFileWouldHoldThem()
    {
        QTemporaryDir dir;
        Settings every;
        every.loadinfoingrs = every.loadkomments = every.saveinfoingrs = every.savekomments = true;
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        const int room = map.AddRoomRecordAt(333, 275, false);
        map.NextId = 1;
        // The texts are put straight into the model, past any loader. The 300 letters exceed the
        // 253 a map file keeps, and the last character is outside its code page.
        map.Rooms[size_t(room)].Comment = QString(300, QChar(u'ж')) + QStringLiteral("中");
        map.Rooms[size_t(room)].Number = QStringLiteral("7中");
        const QString json = dir.filePath("a.json"), back = dir.filePath("a.map"), again = dir.filePath("b.json");
        QVERIFY(SaveMap(state, json, every).ok());
        QCOMPARE(Convert(json, back, every), QString());
        QCOMPARE(Convert(back, again, every), QString());
        // Equality shows that the first save had already cut and replaced the texts. Had a.json
        // kept all 300 letters, the trip through a.map would have shortened them and b.json would
        // differ.
        QCOMPARE(ReadAll(again), ReadAll(json));
        QVERIFY(ReadAll(json).contains("\"Number\":\"7?\""));
    }

    void read_byContent_whateverTheExtension()
    {
        QTemporaryDir dir;
        // A byte order mark, a space and a line break precede the brace, and there is no "Format"
        // field; the document must still be read as JSON.
        const QByteArray doc = "\xEF\xBB\xBF \n{ \"Version\": 1, \"Rooms\": [{\"Id\":0,\"X\":333,\"Y\":275,"
                               "\"Unexplored\":false,\"Golems\":2,\"Fountain\":3,\"Treasure\":1,\"HasExit\":true,"
                               "\"Mark\":4,\"Corridors\":0,\"Number\":\"№ 7\",\"Ingredients\":\"Мята\","
                               "\"IngredientsCost\":12,\"Comment\":\"тихо\"}]}";
        for (const char *name : {"friend.map", "friend.txt", "friend.JSON"}) {
            WriteFile(dir.filePath(name), doc);
            QVector<TMapFileRecord> records;
            const Outcome read = ReadMapRecords(dir.filePath(name), &records);
            QVERIFY2(read.ok(), qPrintable(read.Error));
            QCOMPARE(records.size(), 1);
            const TMapFileRecord &r = records.first();
            QCOMPARE(r.Golems, 2);
            QCOMPARE(r.Fountain, 3);
            QCOMPARE(r.Treasure, 1);
            QVERIFY(r.HasExit);
            QCOMPARE(r.Mark, 4);
            QCOMPARE(r.Number, QStringLiteral("№ 7"));
            QCOMPARE(r.Ingredients, QStringLiteral("Мята"));
            QCOMPARE(r.IngredientsCost, 12);
            QCOMPARE(r.Comment, QStringLiteral("тихо"));
        }
        // A map file whose first room lies at x = 123 begins with '{' and is still a map file.
        QByteArray rec(MapRecordSize, '\0');
        // Offset 0 holds X, and 123 is 0x7B, the code of '{', so the file starts 7B 00 00 00. The
        // first byte alone therefore cannot decide the format.
        PutInt(rec, 0, 123);
        WriteFile(dir.filePath("brace.map"), rec);
        QVector<TMapFileRecord> records;
        QVERIFY(ReadMapRecords(dir.filePath("brace.map"), &records).ok());
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.first().X, 123);
    }

    // Each row breaks an otherwise valid document in one place and gives the part of the message
    // that must appear.
    void load_badJson_refusedNamingRoomAndField_data()
    {
        QTest::addColumn<QByteArray>("rooms");
        QTest::addColumn<QString>("expected");
        const QByteArray good = "\"X\":1,\"Y\":2,\"Unexplored\":false,\"Golems\":0,\"Fountain\":0,\"Treasure\":0,"
                                "\"HasExit\":false,\"Mark\":0,\"Corridors\":0,\"Number\":\"\",\"Ingredients\":\"\","
                                "\"IngredientsCost\":0,\"Comment\":\"\"";
        // Builds one room object. The optional text is "old=new", split at its first '='; an empty
        // right side removes the field, so "\"Id\":4,=" yields a room without Id.
        auto room = [&](int id, QByteArray fields = QByteArray()) {
            QByteArray r = "{\"Id\":" + QByteArray::number(id) + "," + good + "}";
            if (!fields.isEmpty())
                r.replace(fields.left(fields.indexOf('=')), fields.mid(fields.indexOf('=') + 1));
            return r;
        };
        const QByteArray head = "{\"Format\":\"velmar-map\",\"Version\":1,\"Rooms\":[";
        // Messages count rooms from 1 by their place in the list, not by Id: the third room
        // repeats the first, and both have Id 4.
        QTest::newRow("duplicated room") << head + room(4) + "," + room(5) + "," + room(4) + "]}"
                                         << "комната 3 повторяет комнату 1: поле «Id» у них одно, 4";
        QTest::newRow("missing field") << head + room(4) + "," + room(9, "\"Fountain\":0,=") + "]}"
                                       << "у комнаты 2 (Id 9) нет поля «Fountain»";
        // With no Id to quote, the message gives only the room's place.
        QTest::newRow("missing Id") << head + room(4, "\"Id\":4,=") + "]}" << "у комнаты 1 нет поля «Id»";
        QTest::newRow("text for a number") << head + room(7, "\"Golems\":0=\"Golems\":\"2\"") + "]}"
                                           << "комната 1 (Id 7): поле «Golems» должно быть целым числом";
        QTest::newRow("fraction") << head + room(7, "\"Mark\":0=\"Mark\":1.5") + "]}"
                                  << "комната 1 (Id 7): поле «Mark» должно быть целым числом";
        // 2147483648 is 2^31, one more than a signed 32-bit integer can hold.
        QTest::newRow("beyond 32 bits") << head + room(7, "\"X\":1=\"X\":2147483648") + "]}"
                                        << "комната 1 (Id 7): поле «X» должно быть целым числом";
        QTest::newRow("number for a flag") << head + room(7, "\"HasExit\":false=\"HasExit\":0") + "]}"
                                           << "комната 1 (Id 7): поле «HasExit» должно быть true или false";
        QTest::newRow("null for a text") << head + room(7, "\"Comment\":\"\"=\"Comment\":null") + "]}"
                                         << "комната 1 (Id 7): поле «Comment» должно быть строкой";
        QTest::newRow("unknown field") << head + room(7, "\"Mark\":0=\"Mark\":0,\"Colour\":1") + "]}"
                                       << "комната 1 (Id 7): неизвестное поле «Colour»";
        QTest::newRow("unknown version") << QByteArray("{\"Version\":2,\"Rooms\":[]}")
                                         << "версия формата 2 неизвестна (читается версия 1), поле «Version»";
        QTest::newRow("no version") << QByteArray("{\"Rooms\":[]}") << "нет поля «Version»";
        QTest::newRow("rooms not a list") << QByteArray("{\"Version\":1,\"Rooms\":{}}")
                                          << "поле «Rooms» должно быть списком комнат";
        QTest::newRow("room not an object") << head + "3]}" << "комната 1 списка «Rooms» не объект JSON";
        QTest::newRow("cut short") << head + room(1) << "это не JSON карты";
        // C0 EC would be two Cyrillic letters in Windows-1251, but the byte C0 never occurs in
        // valid UTF-8.
        QTest::newRow("not UTF-8") << head + room(1, "\"Number\":\"\"=\"Number\":\"\xC0\xEC\"") + "]}"
                                   << "это не JSON карты";
    }

    void load_badJson_refusedNamingRoomAndField()
    {
        QFETCH(QByteArray, rooms);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.json");
        WriteFile(path, rooms);
        // The player's map before the load, to see that nothing of it changes.
        AppState state;
        NullMapView view;
        const QString before = dir.filePath("before.map");
        WriteFile(before, RandomMap(*QRandomGenerator::global()));
        QVERIFY(LoadMap(state, view, before, LoadMode::Replace, Settings()).ok());
        const TMap *map = state.CurrentMap.get();
        // Counted after the load, since corridors in the random map can grow more rooms than the
        // file holds.
        const int count = map->RoomCount();
        // The merge runs on the state the refused replace has left, so damage by the first would
        // show in the second as well.
        for (LoadMode mode : {LoadMode::Replace, LoadMode::Merge}) {
            const Outcome outcome = LoadMap(state, view, path, mode, Settings());
            QVERIFY(!outcome.ok());
            QVERIFY2(outcome.Error.contains(expected), qPrintable(outcome.Error));
            QVERIFY(outcome.Error.contains("bad.json"));
            // The same pointer means the map object was not swapped; the count below shows that no
            // rooms were added to it.
            QCOMPARE(state.CurrentMap.get(), map);
            QCOMPARE(map->RoomCount(), count);
        }
    }
};

QTEST_GUILESS_MAIN(TestMapExchange)
#include "tst_mapexchange.moc"
