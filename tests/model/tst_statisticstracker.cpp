#include "scriptedprompts.h"

#include "model/deletion.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "model/statisticstracker.h"

#include <QRandomGenerator>
#include <QtTest>

// The tracker, told only which room each edit worked on, gives after every
// edit the figures a full count gives: edits of contents, growth, one-way
// links, deletions (which cut the reach), rooms appended without a word, as
// a merge appends them.
namespace {

bool Same(const MapStatistics &a, const MapStatistics &b)
{
    return a.Rooms == b.Rooms && a.Explored == b.Explored && a.Unexplored == b.Unexplored && a.Exits == b.Exits
        && a.Fountains == b.Fountains && a.Golems == b.Golems && a.Treasure == b.Treasure && a.Marks == b.Marks
        && a.Corridors == b.Corridors && a.IngredientsCost == b.IngredientsCost
        && a.ReachableFromFirst == b.ReachableFromFirst;
}

QByteArray Show(const MapStatistics &s)
{
    return QStringLiteral("rooms %1/%2/%3 exits %4 corridors %5 cost %6 reach %7 f%8 g%9 t%10 m%11")
        .arg(s.Rooms).arg(s.Explored).arg(s.Unexplored).arg(s.Exits).arg(s.Corridors).arg(s.IngredientsCost)
        .arg(s.ReachableFromFirst).arg(s.Fountains[2]).arg(s.Golems[0]).arg(s.Treasure[1]).arg(s.Marks[3])
        .toUtf8();
}

} // namespace

class TestStatisticsTracker : public QObject
{
    Q_OBJECT

private slots:
    void randomEdits_giveWhatAFullCountGives_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u, 17u, 99u, 2026u})
            QTest::newRow(qPrintable(QString::number(seed))) << seed;
    }

    void randomEdits_giveWhatAFullCountGives()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        view.RedrawMap(map);
        StatisticsTracker tracker;
        QVERIFY(Same(tracker.Update(map), ComputeMapStatistics(map)));
        QVERIFY(tracker.CountedAfresh());

        int afresh = 0;
        for (int step = 0; step < 400; ++step) {
            const int room = int(rng.bounded(map.RoomCount()));
            RoomBody &r = map.Rooms[size_t(room)];
            const bool present = RoomIsPresent(map, room);
            QByteArray what;
            switch (rng.bounded(7)) {
            case 0: // the room dialog: contents, explored, corridors grown
                r.Unexplored = rng.bounded(3) == 0;
                r.Fountain = qint32(rng.bounded(7)); // 6 is out of range
                r.Golems = qint32(rng.bounded(4));
                r.HasExit = rng.bounded(10) == 0;
                r.Mark = qint32(rng.bounded(5));
                r.Treasure = qint32(rng.bounded(3));
                if (present) {
                    state.PendingCorridors = qint32(rng.bounded(256));
                    ApplyCorridors(state, view, room);
                }
                tracker.Touch(room);
                what = "dialog";
                break;
            case 1: // the ingredient cost
                r.IngredientsCost = qint32(rng.bounded(1000));
                tracker.Touch(room);
                what = "cost";
                break;
            case 2: { // deletion of a room that is not the last one
                if (!present || room == 0)
                    continue;
                r.Selected = true;
                prompts.Answers = {true};
                QVERIFY(DeleteSelectedRoom(state, view, prompts));
                tracker.Touch(room);
                what = "delete";
                break;
            }
            case 3: { // a one-way link, touched on its own side
                const int to = int(rng.bounded(map.RoomCount()));
                map.Link(room, 1 + int(rng.bounded(8))) = to;
                tracker.Touch(room);
                what = "one-way link";
                break;
            }
            case 4: // a link taken away on both sides
                for (int d = 1; d <= DirectionCount; ++d) {
                    const qint32 to = map.Link(room, d);
                    if (to >= 0) {
                        map.Link(room, d) = -1;
                        if (map.Link(to, Opposite(d)) == room)
                            map.Link(to, Opposite(d)) = -1;
                        break;
                    }
                }
                tracker.Touch(room);
                what = "unlink";
                break;
            default: // rooms appended and linked, as a merge does: no word
                if (!present)
                    continue;
                CreateNeighbour(map, view, room, 1 + int(rng.bounded(8)));
                what = "appended";
                break;
            }
            view.RedrawMap(map);
            const MapStatistics &kept = tracker.Update(map);
            const MapStatistics full = ComputeMapStatistics(map);
            if (!Same(kept, full))
                QFAIL(qPrintable(QStringLiteral("step %1 (%2): kept %3, full %4")
                                     .arg(step).arg(QString::fromUtf8(what), QString::fromUtf8(Show(kept)),
                                                    QString::fromUtf8(Show(full)))));
            afresh += tracker.CountedAfresh();
        }
        QCOMPARE(afresh, 0); // only the reach is walked again, never the whole count
    }

    // Room 1 is deleted from 0-1, 0-2, 1-3, 1-4, 3-4 plus `extra` links
    // (both ways): 3 and 4 stay reached only if a link leads in from a
    // room that is.
    void deletion_keepsWhatAnotherWayReaches_data()
    {
        QTest::addColumn<QVector<QPoint>>("extra");
        QTest::addColumn<int>("reach");
        QTest::addColumn<bool>("walked");
        QTest::newRow("3 and 4 only reach each other: cut off") << QVector<QPoint>{} << 2 << true;
        QTest::newRow("2 leads to 3 and 4: nothing cut off, nothing walked")
            << QVector<QPoint>{{2, 3}, {2, 4}} << 4 << false;
        QTest::newRow("2 leads to 4 only: 3 through 4, found by a walk") << QVector<QPoint>{{2, 4}} << 4 << true;
    }
    void deletion_keepsWhatAnotherWayReaches()
    {
        QFETCH(QVector<QPoint>, extra);
        QFETCH(int, reach);
        QFETCH(bool, walked);
        TMap map;
        for (int i = 0; i < 5; ++i)
            map.Rooms[size_t(map.AddRoomRecordAt(70 * i, 0, false))].Id = i;
        int slot[5] = {};
        auto link = [&](int a, int b) {
            map.Link(a, ++slot[a]) = b;
            map.Link(b, ++slot[b]) = a;
        };
        for (const QPoint &p : QVector<QPoint>{{0, 1}, {0, 2}, {1, 3}, {1, 4}, {3, 4}} + extra)
            link(p.x(), p.y());
        NullMapView view;
        view.RedrawMap(map);
        StatisticsTracker tracker;
        QCOMPARE(tracker.Update(map).ReachableFromFirst, 5);
        // as a deletion does: the room hidden, the links into it cleared
        map.Forget(1);
        for (LinkRow &row : map.Links)
            for (qint32 &to : row)
                if (to == 1)
                    to = -1;
        tracker.Touch(1);
        QCOMPARE(tracker.Update(map).ReachableFromFirst, reach);
        QCOMPARE(ComputeMapStatistics(map).ReachableFromFirst, reach);
        QCOMPARE(tracker.WalkedReachAgain(), walked);
    }

    void fewerRooms_leaveInPlace_anotherMap_isCountedAfresh()
    {
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        state.PendingCorridors = 1 + 4;
        map.Rooms[0].Unexplored = false;
        ApplyCorridors(state, view, 0);
        StatisticsTracker tracker;
        QCOMPARE(tracker.Update(map).Rooms, 3);
        // Rooms taken back from the end (an undone growth) leave as deleted
        // rooms do, with the room that linked to them counted again.
        map.TruncateRooms(1);
        map.Links[0].fill(-1);
        QCOMPARE(tracker.Update(map).Rooms, 1);
        QVERIFY(!tracker.CountedAfresh());
        QCOMPARE(tracker.Statistics().Corridors, 0);
        QCOMPARE(tracker.Statistics().ReachableFromFirst, 1);
        QCOMPARE(ComputeMapStatistics(map).Corridors, 0);

        TMap other;
        other.AddRoomRecordAt(0, 0, false);
        other.AddRoomRecordAt(70, 0, false);
        other.Rooms[1].HasExit = true;
        QCOMPARE(tracker.Update(other).Exits, 1);
        QVERIFY(tracker.CountedAfresh());

        // A change the tracker was not told of shows after Invalidate.
        other.Rooms[0].HasExit = true;
        QCOMPARE(tracker.Update(other).Exits, 1);
        tracker.Invalidate();
        QCOMPARE(tracker.Update(other).Exits, 2);
    }
};

QTEST_MAIN(TestStatisticsTracker)
#include "tst_statisticstracker.moc"
