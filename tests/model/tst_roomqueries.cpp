#include "model/nullmapview.h"
#include "model/roomqueries.h"

#include <QtTest>

// Find, routes and statistics on small maps built link by link, where the
// command-line tests cannot reach: deleted rooms, one-way links, directions.
namespace {

// Rooms on a row of a grid, Ids = indices; links are set by the tests.
TMap Row(int rooms)
{
    TMap map;
    for (int i = 0; i < rooms; ++i) {
        const int r = map.AddRoomRecordAt(33 + GridStep * i, 25, false);
        map.Rooms[size_t(r)].Id = r;
    }
    map.NextId = map.RoomCount();
    return map;
}

void LinkBoth(TMap &map, int a, int d, int b)
{
    map.Link(a, d) = b;
    map.Link(b, Opposite(d)) = a;
}

} // namespace

class TestRoomQueries : public QObject
{
    Q_OBJECT

private slots:
    // 0 - 1 - 2 along the row, and 0 - 3 - 4 - 2 around it; room 1 deleted.
    void deletedRoom_isNeitherFoundWalkedNorCounted()
    {
        TMap map = Row(5);
        LinkBoth(map, 0, 3, 1);
        LinkBoth(map, 1, 3, 2);
        LinkBoth(map, 0, 5, 3);
        LinkBoth(map, 3, 3, 4);
        LinkBoth(map, 4, 1, 2);
        for (RoomBody &room : map.Rooms) {
            room.Comment = QStringLiteral("Ключ");
            room.IngredientsCost = 10;
            room.Fountain = 2;
        }
        const RouteTarget toTwo{RouteTarget::Room, 2};
        QCOMPARE(FindRoute(map, 0, toTwo), (std::vector<qint32>{0, 1, 2}));

        map.Forget(1);  // as a deletion does; the links stay
        QCOMPARE(FindRooms(map, RoomQuery{QStringLiteral("КЛЮЧ")}), (std::vector<qint32>{0, 2, 3, 4}));
        QCOMPARE(FindRoute(map, 0, toTwo), (std::vector<qint32>{0, 3, 4, 2}));
        QVERIFY(FindRoute(map, 1, toTwo).empty());
        QVERIFY(FindRoute(map, 0, RouteTarget{RouteTarget::Room, 1}).empty());
        const MapStatistics s = ComputeMapStatistics(map);
        QCOMPARE(s.Rooms, 4);
        QCOMPARE(s.Corridors, 3);
        QCOMPARE(s.IngredientsCost, 40);
        QCOMPARE(s.Fountains[1], 4);
        QCOMPARE(s.ReachableFromFirst, 4);
        // Given back (an undo of the deletion), it counts again.
        map.Remember(1);
        QCOMPARE(ComputeMapStatistics(map).Corridors, 5);
        QCOMPARE(FindRoute(map, 0, toTwo), (std::vector<qint32>{0, 1, 2}));
        map.Forget(1);

        // With the first room deleted, the first present one is where reaching starts.
        map.Forget(0);
        QCOMPARE(ComputeMapStatistics(map).ReachableFromFirst, 3);
    }

    void corridors_countEachLinkedPairOnce()
    {
        TMap map = Row(4);
        LinkBoth(map, 0, 3, 1);   // both ways: once
        map.Link(2, 7) = 1;       // only the higher room links: once
        map.Link(1, 1) = 3;       // two slots of one room to the same room: once
        map.Link(1, 2) = 3;
        map.Link(3, 3) = 3;       // a room linked to itself: no corridor
        const MapStatistics s = ComputeMapStatistics(map);
        QCOMPARE(s.Corridors, 3);
        QCOMPARE(s.ReachableFromFirst, 3);  // 2 links to 1, not 1 to 2
    }

    void emptyMap_hasNothing()
    {
        TMap map;
        const MapStatistics s = ComputeMapStatistics(map);
        QCOMPARE(s.Rooms, 0);
        QCOMPARE(s.ReachableFromFirst, 0);
        QVERIFY(FindRoute(map, 0, RouteTarget{RouteTarget::Exit}).empty());
        QVERIFY(FindRooms(map, RoomQuery{}).empty());
    }

    void routeDirections_nameTheSlotOfEachStep()
    {
        TMap map = Row(3);
        LinkBoth(map, 0, 3, 1);
        LinkBoth(map, 1, 4, 2);   // not where room 2 stands: the link decides
        map.Rooms[2].HasExit = true;
        const std::vector<qint32> route = FindRoute(map, 0, RouteTarget{RouteTarget::Exit});
        QCOMPARE(route, (std::vector<qint32>{0, 1, 2}));
        QCOMPARE(RouteDirections(map, route), (std::vector<int>{3, 4}));
        QCOMPARE(RouteDirections(map, {2, 0}), (std::vector<int>{0}));
        QVERIFY(RouteDirections(map, {}).empty());
    }
};

QTEST_GUILESS_MAIN(TestRoomQueries)
#include "tst_roomqueries.moc"
