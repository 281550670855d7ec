/*
 * Checks walks given as step names, starting either from nothing (--new) or from a room of an
 * existing map (--map with --from). The saved rooms are read back through a second process by
 * DumpedRooms and found by position, then compared with places and corridor sums worked out by
 * hand. One temporary folder serves the whole class, so file names must not clash between tests.
 */
#include "clirun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// velmar-cli walk run as a process: the map it saves, read back with dump,
// and its refusals, after which the output file must not exist.
namespace {

// The dump's status is not checked: a failed dump gives an empty array, which the callers' size
// checks catch.
QJsonArray DumpedRooms(const QString &path)
{
    const Run r = Cli({"dump", path});
    return QJsonDocument::fromJson(r.out).object().value("Rooms").toArray();
}

} // namespace

class TestCliWalk : public QObject
{
    Q_OBJECT
    QTemporaryDir mDir;

private slots:
    void walk_newMap_givesTheFiveRoomsAndEndsInTheLast()
    {
        const QString out = mDir.filePath("walk.map");
        const Run r = Cli({"walk", out, "--new", "N", "N", "NE", "E"});
        QCOMPARE(r.status, 0);
        const QJsonArray rooms = DumpedRooms(out);
        QCOMPARE(rooms.size(), 5);
        // X, Y and corridors along the walk, 70 to a step. N is 1, NE 2, E 4, and the way back is
        // the same bit times 16: S 16, SW 32, W 64. A step marks both its ends, so the third room,
        // entered by N and left by NE, has 16 + 2.
        const int expected[5][3] = {{333, 275, 1}, {333, 205, 1 + 16}, {333, 135, 16 + 2},
                                    {403, 65, 32 + 4}, {473, 65, 64}};
        int last = -1;
        for (const QJsonValue &value : rooms) {
            const QJsonObject room = value.toObject();
            int k = 0;
            // Rooms are looked up by place, so the dump may list them in any order; k reaches 5
            // when none fits.
            while (k < 5 && (room["X"].toInt() != expected[k][0] || room["Y"].toInt() != expected[k][1]))
                ++k;
            QVERIFY2(k < 5, "a room off the walk");
            QCOMPARE(room["Corridors"].toInt(), expected[k][2]);
            QCOMPARE(room["Unexplored"].toBool(), false);
            if (k == 4)
                last = room["Id"].toInt();
        }
        // The Id printed must be that of the room where the walk ends, taken from the dump rather
        // than assumed.
        QCOMPARE(r.out.trimmed(), QByteArray("{\"Room\":") + QByteArray::number(last) + "}");

        // The same in Russian letters gives the same file.
        const QString russian = mDir.filePath("russian.map");
        QCOMPARE(Cli({"walk", russian, "--new", "С", "С", "СВ", "В"}).status, 0);
        QFile a(out), b(russian);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(a.readAll(), b.readAll());
    }

    void walk_lookFromAMap_addsAnUnexploredRoomAndStays()
    {
        const QString start = mDir.filePath("start.map");
        QCOMPARE(Cli({"walk", start, "--new", "N", "N", "NE", "E"}).status, 0);
        const QString out = mDir.filePath("look.map");
        // A step with a plus only looks: the east room appears unexplored and room 0 gains that
        // corridor, 1 + 4, but the walk still ends in room 0.
        const Run r = Cli({"walk", out, "--map", start, "--from", "0", "+E"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out.trimmed(), QByteArray("{\"Room\":0}"));
        const QJsonArray rooms = DumpedRooms(out);
        QCOMPARE(rooms.size(), 6);
        bool east = false;
        for (const QJsonValue &value : rooms) {
            const QJsonObject room = value.toObject();
            if (room["X"].toInt() == 403 && room["Y"].toInt() == 275) {
                east = true;
                QVERIFY(room["Unexplored"].toBool());
            }
            if (room["Id"].toInt() == 0)
                QCOMPARE(room["Corridors"].toInt(), 1 + 4);
        }
        QVERIFY(east);
    }

    // MAP, NOFILE and FOLDER are placeholders that the test replaces with real paths, and in the
    // expected message with bare file names.
    void walk_refusals_exitOneAndWriteNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad step") << QStringList{"--new", "N", "NNE"} << "неверный шаг «NNE»";
        QTest::newRow("no start") << QStringList{"N"} << "укажите либо --new";
        QTest::newRow("missing room") << QStringList{"--map", "MAP", "--from", "99", "N"} << "нет комнаты 99";
        QTest::newRow("room not a number") << QStringList{"--map", "MAP", "--from", "x", "N"} << "«x»";
        QTest::newRow("unreadable map") << QStringList{"--map", "NOFILE", "--from", "0", "N"} << "NOFILE";
        QTest::newRow("map is a folder") << QStringList{"--map", "FOLDER", "--from", "0", "N"} << "FOLDER";
    }
    void walk_refusals_exitOneAndWriteNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString map = mDir.filePath("two.map");
        // Made by the first row that runs and reused by the others.
        if (!QFile::exists(map))
            QCOMPARE(Cli({"walk", map, "--new", "E"}).status, 0);
        QDir(mDir.path()).mkpath("folder");
        args.replaceInStrings("MAP", map);
        args.replaceInStrings("NOFILE", mDir.filePath("absent.map"));
        args.replaceInStrings("FOLDER", mDir.filePath("folder"));
        message.replace("NOFILE", "absent.map").replace("FOLDER", "folder");
        // The rows share this name, so a file wrongly written by one would fail the rows after it
        // too.
        const QString out = mDir.filePath("refused.map");
        const Run r = Cli(QStringList{"walk", out} + args);
        QCOMPARE(r.status, 1);
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        QVERIFY(!QFile::exists(out));
    }
};

QTEST_GUILESS_MAIN(TestCliWalk)
#include "tst_cli_walk.moc"
