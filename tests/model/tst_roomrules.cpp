/*
 * Checks three rules about rooms on small maps built in memory: which room a pointer hits, what
 * text a room's hint shows and which number comes next. Each rule has a table of rows and a test
 * that builds its own data, calls one function and compares the result. The tests share no state.
 */
#include "model/nullmapview.h"
#include "model/roomrules.h"

#include <QtTest>

class RoomRulesTest : public QObject
{
    Q_OBJECT

private slots:
    // Rooms at (100, 100) and (130, 130), the second one marked; a third,
    // deleted room lies under every point and is never hit.
    void hitTestRooms_strictBoundsLowestIndexShownOnly_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<int>("hit");
        // A room reaches less than 25 from its place on either axis: (125, 100) is exactly 25 from
        // (100, 100) and misses, while (124, 76) is 24 off both ways and hits.
        QTest::newRow("right edge") << QPoint(125, 100) << -1;
        QTest::newRow("top edge") << QPoint(100, 75) << -1;
        QTest::newRow("inside corner") << QPoint(124, 76) << 0;
        QTest::newRow("overlap: lower index") << QPoint(120, 120) << 0;
        QTest::newRow("second room only") << QPoint(140, 140) << 1;
        QTest::newRow("deleted room only") << QPoint(200, 200) << -1;
    }
    void hitTestRooms_strictBoundsLowestIndexShownOnly()
    {
        QFETCH(QPoint, pointer);
        QFETCH(int, hit);
        NullMapView view;
        TMap map;
        for (QPoint p : {QPoint(100, 100), QPoint(130, 130), QPoint(190, 190)}) {
            const int i = map.AddRoomRecordAt(p.x(), p.y(), false);
            map.Rooms[size_t(i)].Id = i;
        }
        map.NextId = map.RoomCount();
        view.RedrawMap(map);
        map.Forget(2);
        // Marked beforehand so that the loop below sees an old mark cleared: only the room hit may
        // be selected, and after a miss none is.
        map.Rooms[1].Selected = true;
        QCOMPARE(HitTestRooms(map, pointer.x(), pointer.y()), hit);
        for (int i = 0; i < map.RoomCount(); ++i)
            QCOMPARE(map.Rooms[size_t(i)].Selected, i == hit);
    }

    void roomHint_followsTheHintMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("hint");
        QTest::newRow("off") << 0 << QString();
        QTest::newRow("ingredients, one a line") << 1 << QStringLiteral("хмель\nгагат\nзола");
        QTest::newRow("comment") << 2 << QStringLiteral("тихо");
        QTest::newRow("cost") << 3 << QStringLiteral("40");
        QTest::newRow("unknown mode") << 7 << QString();
    }
    void roomHint_followsTheHintMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, hint);
        TRoom room;
        // A lone \r and a \r\n each end one ingredient, and both must come out as a single \n.
        room.Ingredients = QStringLiteral("хмель\rгагат\r\nзола");
        room.Comment = QStringLiteral("тихо");
        room.IngredientsCost = 40;
        QCOMPARE(RoomHint(room, mode), hint);
    }

    void nextRoomNumber_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<int>("expected");
        // The result is one more than the largest number that reads whole: 12a does not count as
        // 12, so 3 gives 4. With nothing above 0 it is 1, and 2147483647 is returned unchanged
        // because one more would not fit.
        QTest::newRow("3, 12a, -5, none") << QStringList{"3", "12a", "-5", ""} << 4;
        QTest::newRow("no rooms") << QStringList{} << 1;
        QTest::newRow("only words and negatives") << QStringList{"abc", "-7", "0"} << 1;
        QTest::newRow("leading blanks and plus") << QStringList{"  7", "+9"} << 10;
        QTest::newRow("trailing blank does not read") << QStringList{"7 ", "2"} << 3;
        QTest::newRow("beyond 32 bits does not read") << QStringList{"2147483648", "5"} << 6;
        QTest::newRow("hex does not read") << QStringList{"0x10", "$10", "1"} << 2;
        QTest::newRow("largest stays largest") << QStringList{"2147483647"} << 2147483647;
    }
    void nextRoomNumber()
    {
        QFETCH(QStringList, numbers);
        QFETCH(int, expected);
        TMap map;
        for (const QString &n : numbers)
            map.Rooms[size_t(map.AddRoomRecord(false))].Number = n;
        QCOMPARE(NextRoomNumber(map), expected);
    }
};

QTEST_GUILESS_MAIN(RoomRulesTest)
#include "tst_roomrules.moc"
