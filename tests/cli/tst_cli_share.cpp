/*
 * Runs the command-line program as a process to test bringing maps in from elsewhere: importing a
 * folder into an archive, merging two maps, and converting between the binary and JSON forms. A
 * test builds rooms in memory with Grid and Room, writes them to a temporary folder of its own,
 * runs commands through Cli, then checks exit statuses, printed reports and the files left behind.
 * Expected contents come from the same MapFileBytes that makes the input, so files are compared
 * byte for byte.
 */
#include "clirun.h"

#include "mapfiles/mapexchange.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Rooms = QVector<TMapFileRecord>;

// Places are 70 apart, counted from (333, 275), and may be negative: Room(-1, 0, 4) lies at (263,
// 275). Number follows from the place, so both maps of a merge agree on it; Id is left to the
// caller.
TMapFileRecord Room(int col, int row, qint32 corridors)
{
    TMapFileRecord r;
    r.X = 333 + 70 * col;
    r.Y = 275 + 70 * row;
    r.Corridors = corridors;
    r.Number = QString::number(10 * row + col);
    return r;
}

// Nine explored rooms, three by three, the first on the centre point, each
// with corridors to its neighbours; `seed` varies the masks of a labyrinth.
Rooms Grid(int seed = 0)
{
    Rooms rooms;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // Corridor bits: 4 to the next column, 16 to the next row, 64 and 1 back again. The
            // middle room has all four, 85; the first has 4 + 16 = 20.
            qint32 mask = (col < 2 ? 4 : 0) | (row < 2 ? 16 : 0) | (col > 0 ? 64 : 0) | (row > 0 ? 1 : 0);
            // Shifts bind tighter than |, so seed 1 flips 4 and 256, seed 2 flips 8 and 512. Seeds
            // 1 and 4 flip the same low bit and differ only from 256 up; the import test archives
            // Grid(1) and still expects Grid(4) to be new.
            if (seed)
                mask ^= 2 << (seed % 3) | seed << 8;
            rooms.append(Room(col, row, mask));
        }
    for (int i = 0; i < rooms.size(); ++i)
        rooms[i].Id = i;
    return rooms;
}

// A failed check here is recorded but returns only from this helper; the calling test goes on.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, just like an empty file.
QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files are included, so a leftover of that kind would upset the counts; subfolders are
// skipped.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files.insert(name, Read(folder + '/' + name));
    return files;
}

// Output that is not a JSON object gives an empty object, whose values then fail the comparisons.
QJsonObject Json(const Run &run)
{
    return QJsonDocument::fromJson(run.out).object();
}

// A set, because the order of rooms in a merged file depends on which map came first. Two rooms at
// one place count once.
QSet<QPair<int, int>> Places(const QString &path)
{
    QVector<TMapFileRecord> rooms;
    ReadMapRecords(path, &rooms);
    QSet<QPair<int, int>> places;
    for (const TMapFileRecord &r : rooms)
        places.insert({r.X, r.Y});
    return places;
}

} // namespace

class TestCliShare : public QObject
{
    Q_OBJECT

private slots:
    // Each source entry stands for one verdict: a-ident is byte-equal to 1000.map, b-known is the
    // same labyrinth with changes, c-new and d-new are unknown, e-short and the folder sub are no
    // maps. The last two are reported, yet the import still ends with status 0.
    void archiveImport_craftedSource_reportsAndAddsOnlyNewMaps()
    {
        QTemporaryDir tmp;
        const QString archive = tmp.filePath("archive"), source = tmp.filePath("friend");
        QVERIFY(QDir().mkpath(archive));
        QVERIFY(QDir().mkpath(source + "/sub"));
        const QByteArray known = MapFileBytes(Grid()), other = MapFileBytes(Grid(1));
        Write(archive + "/1000.map", known);
        Write(archive + "/2000.map", other);
        const QMap<QString, QByteArray> before = Snapshot(archive);

        Write(source + "/a-ident.map", known);
        Rooms changed = Grid();
        // One change in each of two rooms gives the expected Differs of 2. The corridors stay as
        // they are, so the map still counts as the labyrinth of 1000.map.
        changed[4].Fountain = 3;
        changed[7].Comment = QStringLiteral("здесь голем");
        // Seen from elsewhere: the friend's map lies off the centre point.
        for (TMapFileRecord &r : changed)
            r.X += 140;
        Write(source + "/b-known.map", MapFileBytes(changed));
        const QByteArray new1 = MapFileBytes(Grid(2)), new2 = MapFileBytes(Grid(4));
        Write(source + "/c-new.map", new1);
        Write(source + "/d-new.map", new2);
        Write(source + "/e-short.map", QByteArray(100, 'x'));

        const Run run = Cli({"archive-import", source, "--archive", archive});
        QCOMPARE(run.status, 0);
        const QJsonObject report = Json(run);
        // QJsonObject sorts its keys, so the expected text has Differs, File, Of in that order,
        // whatever order the program prints.
        QCOMPARE(QJsonDocument(report.value("Identical").toArray()).toJson(QJsonDocument::Compact),
                 QByteArray(R"([{"File":"a-ident.map","Of":"1000.map"}])"));
        QCOMPARE(QJsonDocument(report.value("Same").toArray()).toJson(QJsonDocument::Compact),
                 QByteArray(R"([{"Differs":2,"File":"b-known.map","Of":"1000.map"}])"));
        QCOMPARE(QJsonDocument(report.value("Problems").toArray()).toJson(QJsonDocument::Compact),
                 QByteArray(R"([{"File":"e-short.map","Problem":"size"},{"File":"sub","Problem":"not-a-file"}])"));
        QVERIFY2(run.out.startsWith("{\"Added\":[\""), run.out.constData());
        const QJsonArray added = report.value("Added").toArray();
        QCOMPARE(added.size(), 2);

        // The archive holds what it held, byte for byte, and the two new maps.
        const QMap<QString, QByteArray> after = Snapshot(archive);
        QCOMPARE(after.size(), before.size() + 2);
        for (auto it = before.begin(); it != before.end(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
        const QString a0 = added[0].toString(), a1 = added[1].toString();
        QVERIFY(QRegularExpression("^\\d+\\.map$").match(a0).hasMatch());
        QVERIFY(!before.contains(a0) && !before.contains(a1) && a0 != a1);
        // Added follows the source names: c-new.map, then d-new.map.
        QCOMPARE(after.value(a0), new1);
        QCOMPARE(after.value(a1), new2);

        // Again, adding known labyrinths too: the new maps are now archived,
        // the changed one is added, nothing else.
        const Run again = Cli({"archive-import", source, "--archive", archive, "--add-same"});
        QCOMPARE(again.status, 0);
        const QJsonObject second = Json(again);
        // a-ident.map, c-new.map and d-new.map; the last two match files the first run added.
        QCOMPARE(second.value("Identical").toArray().size(), 3);
        // With --add-same, b-known.map is still listed under Same, besides being added.
        QCOMPARE(second.value("Same").toArray().size(), 1);
        QCOMPARE(second.value("Added").toArray().size(), 1);
        const QString sameAdded = second.value("Added").toArray().first().toString();
        QVERIFY(!after.contains(sameAdded));
        // The stored copy keeps the friend's shift of 140; alignment serves only the comparison.
        QCOMPARE(Read(archive + '/' + sameAdded), MapFileBytes(changed));
        QCOMPARE(Snapshot(archive).size(), after.size() + 1);
    }

    void archiveImport_takenNames_newNameCollidesWithNothing()
    {
        QTemporaryDir tmp;
        const QString archive = tmp.filePath("archive"), source = tmp.filePath("friend");
        QVERIFY(QDir().mkpath(archive));
        QVERIFY(QDir().mkpath(source));
        // Every name of the next minute is taken (by copies of one map).
        const qint64 now = QDateTime::currentDateTime().toSecsSinceEpoch()
                           + QDateTime::currentDateTime().offsetFromUtc();
        // The names are seconds in local time, hence the UTC offset above. The loop takes 65 of
        // them, now - 5 to now + 59, so the current second is a taken name if the import runs
        // within the minute.
        for (qint64 s = now - 5; s < now + 60; ++s)
            Write(QStringLiteral("%1/%2.map").arg(archive).arg(s), MapFileBytes(Grid(1)));
        // This has to be a labyrinth the archive lacks: a copy of Grid(1) would be identical and
        // need no name.
        Write(source + "/x.map", MapFileBytes(Grid(2)));
        const QMap<QString, QByteArray> before = Snapshot(archive);
        const Run run = Cli({"archive-import", source, "--archive", archive});
        QCOMPARE(run.status, 0);
        const QString name = Json(run).value("Added").toArray().first().toString();
        QVERIFY2(!before.contains(name), qPrintable(name));
        QCOMPARE(Snapshot(archive).size(), before.size() + 1);
        QCOMPARE(Read(archive + '/' + name), MapFileBytes(Grid(2)));
    }

    // Mine has 10 rooms and theirs 11, with nine places in common. Two of theirs are added, giving
    // 12; two of the nine differ, which leaves Same at 7.
    void merge_craftedCopies_countsConflictsAndOutput()
    {
        QTemporaryDir tmp;
        Rooms mine = Grid(), theirs = Grid();
        mine.append(Room(3, 0, 64));          // only mine
        theirs.append(Room(0, -1, 16));       // only theirs
        theirs.append(Room(-1, 0, 4));        // only theirs
        theirs[5].Fountain = 2;               // one side changes a fountain
        mine[1].Corridors |= 2;               // both change one room's corridors
        theirs[1].Corridors |= 8;
        mine[1].Comment = QStringLiteral("моя заметка");
        for (int i = 0; i < theirs.size(); ++i)
            theirs[i].Id = i; // a document's rooms need Ids of their own
        // Their map lies elsewhere on the screen: aligned by its first room.
        for (TMapFileRecord &r : theirs) {
            // Their first room moves to (123, 345), so the merge has to shift by (210, -70) to lay
            // it on (333, 275).
            r.X -= 210;
            r.Y += 70;
        }
        const QString m = tmp.filePath("mine.map"), t = tmp.filePath("theirs.json"), out = tmp.filePath("out.map");
        Write(m, MapFileBytes(mine));
        Write(t, MapJsonFromRecords(theirs));

        const Run run = Cli({"merge", m, t, "-o", out});
        QCOMPARE(run.status, 0);
        // Compared as raw text, so key order and the final newline count too. Conflicts are placed
        // in the first map's coordinates, and a comment that only one side has is still a
        // conflict.
        QCOMPARE(run.out, QByteArray(R"({"Added":2,"Same":7,"Conflicts":[{"X":403,"Y":275,"Fields":["Corridors","Comment"]},{"X":473,"Y":345,"Fields":["Fountain"]}]})"
                                     "\n"));
        QVector<TMapFileRecord> merged;
        QVERIFY(ReadMapRecords(out, &merged).ok());
        QCOMPARE(merged.size(), 12);
        // Room 1 starts at 4 + 16 + 64 = 84; mine adds 2 and theirs 8, so the union is 94.
        QCOMPARE(merged[1].Corridors, mine[1].Corridors | 8); // corridors of both
        QCOMPARE(merged[1].Comment, mine[1].Comment);
        QCOMPARE(merged[5].Fountain, 0);                      // mine preferred
        // Added rooms come after mine in their file's order, shifted: (123, 275) becomes (333,
        // 205).
        QCOMPARE(merged[10].X, 333);
        QCOMPARE(merged[10].Y, 205);
        QCOMPARE(merged[11].X, 263);
        QCOMPARE(merged[11].Y, 275);

        const Run preferTheirs = Cli({"merge", m, t, "-o", out, "--prefer", "theirs"});
        // The preference changes what is written, not what is reported.
        QCOMPARE(preferTheirs.out, run.out);
        QVERIFY(ReadMapRecords(out, &merged).ok());
        QCOMPARE(merged[5].Fountain, 2);
        QCOMPARE(merged[1].Corridors, mine[1].Corridors | 8);
        QCOMPARE(merged[1].Comment, mine[1].Comment); // theirs has none: mine stays
        // Their values win, but not their coordinates: X would be 193 in their map.
        QCOMPARE(merged[1].X, mine[1].X);
    }

    void merge_withItself_changesNothing()
    {
        QTemporaryDir tmp;
        Rooms rooms = Grid(3);
        rooms[2].Comment = QStringLiteral("тайник");
        rooms[3].Mark = 2;
        const QString m = tmp.filePath("m.map"), out = tmp.filePath("out.map");
        Write(m, MapFileBytes(rooms));
        const Run run = Cli({"merge", m, m, "-o", out});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("{\"Added\":0,\"Same\":9,\"Conflicts\":[]}\n"));
        // Byte equality shows that room order and Ids survive as well.
        QCOMPARE(Read(out), Read(m));
    }

    void merge_eitherWay_samePlacesAndConflicts()
    {
        QTemporaryDir tmp;
        Rooms a = Grid(), b = Grid();
        a.append(Room(3, 1, 0));
        b.append(Room(1, 3, 1));
        a[2].Golems = 1;
        b[6].Number = QStringLiteral("VI");
        a[8].Corridors = 255;
        b[8].Corridors = 1;
        const QString pa = tmp.filePath("a.map"), pb = tmp.filePath("b.map");
        Write(pa, MapFileBytes(a));
        Write(pb, MapFileBytes(b));
        const Run ab = Cli({"merge", pa, pb, "-o", tmp.filePath("ab.map")});
        const Run ba = Cli({"merge", pb, pa, "-o", tmp.filePath("ba.map")});
        QCOMPARE(ab.status, 0);
        QCOMPARE(ba.status, 0);
        // Equal arrays: even the order of the conflicts must not depend on which map is named
        // first.
        QCOMPARE(Json(ab).value("Conflicts"), Json(ba).value("Conflicts"));
        QCOMPARE(Json(ab).value("Conflicts").toArray().size(), 3);
        QCOMPARE(Places(tmp.filePath("ab.map")), Places(tmp.filePath("ba.map")));
        // Nine shared places and one extra room from each side.
        QCOMPARE(Places(tmp.filePath("ab.map")).size(), 11);
    }

    void convert_mapJsonMap_sameBytesAsMapToMap()
    {
        QTemporaryDir tmp;
        Rooms rooms = Grid(5);
        // Hard cases for the JSON text: a quote, a backslash, a tab and a bare CR to escape, and
        // below them -1, a negative number with each corridor bit set.
        rooms[0].Comment = QStringLiteral("кавычка \" и \\ и\tтаб");
        rooms[1].Ingredients = QStringLiteral("Мята\rПолынь");
        rooms[1].Treasure = 2;
        rooms[2].Unexplored = true;
        rooms[3].Corridors = -1;
        const QString a = tmp.filePath("a.map");
        Write(a, MapFileBytes(rooms));
        const QStringList all = {"--load-ingredients", "--load-comments", "--save-ingredients", "--save-comments"};
        // The reference is a direct map-to-map conversion under the same flags, not a.map itself,
        // so whatever the flags leave out is missing on both sides.
        for (const QStringList &flags : {QStringList(), all}) {
            QCOMPARE(Cli(QStringList{"convert", a, tmp.filePath("direct.map")} + flags).status, 0);
            QCOMPARE(Cli(QStringList{"convert", a, tmp.filePath("a.json")} + flags).status, 0);
            QCOMPARE(Cli(QStringList{"convert", tmp.filePath("a.json"), tmp.filePath("b.map")} + flags).status, 0);
            QCOMPARE(Read(tmp.filePath("b.map")), Read(tmp.filePath("direct.map")));
            QCOMPARE(Cli(QStringList{"convert", tmp.filePath("b.map"), tmp.filePath("b.json")} + flags).status, 0);
            QCOMPARE(Read(tmp.filePath("b.json")), Read(tmp.filePath("a.json")));
        }
        // Checked on the raw text, since a parsed object would lose this key order.
        QVERIFY(Read(tmp.filePath("a.json")).startsWith("{\"Format\":\"velmar-map\",\"Version\":1,\"Rooms\":["));
    }

    void merge_badInput_refusedWritesNothing()
    {
        QTemporaryDir tmp;
        const QString m = tmp.filePath("m.map"), bad = tmp.filePath("bad.json"), out = tmp.filePath("out.map");
        Write(m, MapFileBytes(Grid()));
        Write(bad, "{\"Version\":7,\"Rooms\":[]}");
        const Run run = Cli({"merge", m, bad, "-o", out});
        // Status 1 means refused input. The two calls at the end fail on the command line itself,
        // with no -o and with an unknown --prefer value, and give 2.
        QCOMPARE(run.status, 1);
        QVERIFY(QString::fromUtf8(run.err).contains("«Version»"));
        QVERIFY(!QFile::exists(out));
        QCOMPARE(Cli({"merge", m, m}).status, 2);
        QCOMPARE(Cli({"merge", m, m, "-o", out, "--prefer", "both"}).status, 2);
    }
};

// The Q_OBJECT class is declared in a .cpp, so the .moc include has to stay below it.
QTEST_GUILESS_MAIN(TestCliShare)
#include "tst_cli_share.moc"
