// Long runs of random edits, moves, deletions and whole-map hides and shows
// (as undo makes them), and a big map opened in the window: the map area
// shows exactly the model wherever the view goes, and a click anywhere
// meets what a search of every room finds.

#include "windowfixture.h"

#include "mapfiles/mapfile.h"
#include "model/centring.h"
#include "model/deletion.h"
#include "model/mapchanges.h"
#include "model/walk.h"
#include "settings/settings.h"

#include <QRandomGenerator>
#include <QtTest>

class MapSequencesTest : public QObject, public WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitCase(); }
    void init() { Init(this); }
    void cleanup() { Cleanup(); }

    // Now and then, and at the end, a look at a random part of the map and
    // clicks over it.
    void randomEdits_areShownAndClickedAsTheModelHasThem_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {1u, 2u, 3u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void randomEdits_areShownAndClickedAsTheModelHasThem()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        mPrompts.Answers = {true};
        mWindow->NewMap();
        TMap &map = Map();
        const QStringList numbers = {"", "7", "42", "123", "12345", "1234567", "очень длинный номер комнаты",
                                     "две\nстроки"};
        auto liveRoom = [&] {
            for (int tries = 0; tries < 50; ++tries) {
                const int i = int(rng.bounded(quint32(map.RoomCount())));
                if (RoomIsPresent(map, i))
                    return i;
            }
            return -1;
        };
        auto look = [&](const QPointF &at, int step) {
            const qreal scales[] = {1.0, 0.5, 2.5, 0.2};
            const qreal scale = scales[rng.bounded(4u)];
            if (scale < MapDrawing::DetailScale)
                Scene()->DestroySelectionMarker(); // the small view rings it its own way
            const QString differs = ShownDiffersAround(*View(), *Scene(), map, at, scale);
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(differs)));
        };
        auto clicks = [&](const QPointF &around, int count, int step) {
            View()->ZoomTo(1, QPointF(0, 0));
            View()->ShowClientAt(around, QPointF(330, 250));
            FreshDrawing fresh(*Scene(), map);
            for (int k = 0; k < count; ++k) {
                const QPointF at = around + QPointF(int(rng.bounded(300u)) - 150, int(rng.bounded(200u)) - 100);
                const MapDrawing::Hit expected = ExpectedHit(fresh, map, Scene()->Frame(), at);
                const MapDrawing::Hit found = fresh.drawing.HitAt(at, Scene()->Frame());
                QVERIFY2(found == expected, qPrintable(QStringLiteral("step %1 at %2,%3: %4, not %5")
                                                            .arg(step).arg(at.x()).arg(at.y())
                                                            .arg(Describe(found), Describe(expected))));
                QCOMPARE(mPointer->RoomAt(at), expected.room);
            }
        };
        for (int step = 0; step < 400; ++step) {
            const quint32 op = rng.bounded(100u);
            const int room = liveRoom();
            if (room < 0)
                break;
            const quint32 corridors = rng.bounded(256u);
            const int dx = int(rng.bounded(400u)) - 200, dy = int(rng.bounded(400u)) - 200;
            RoomBody &r = map.Rooms[size_t(room)];
            if (op < 55) { // a room recorded, growing the map
                r.Fountain = int(rng.bounded(4u));
                r.Golems = int(rng.bounded(4u));
                r.Mark = int(rng.bounded(5u));
                r.HasExit = rng.bounded(2u);
                r.Number = numbers[int(rng.bounded(quint32(numbers.size())))];
                Grow(room, qint32(corridors));
            } else if (op < 65) { // made unexplored
                r.Unexplored = true;
                State().PendingCorridors = 0;
                ApplyCorridors(State(), *Scene(), room);
            } else if (op < 75 && map.RoomCount() > 2) { // deleted, and drawn again as the window does
                SelectOnly(map, room);
                mPrompts.Answers = {true};
                DeleteSelectedRoom(State(), *Scene(), mPrompts);
                Scene()->RedrawMap(map);
            } else if (op < 85) { // renumbered
                r.Number = numbers[int(rng.bounded(quint32(numbers.size())))];
            } else if (op < 92) { // the map moved
                MoveMap(State(), *Scene(), dx, dy);
            } else { // hidden and shown whole, as undo does
                HideWholeMap(map, *Scene());
                ShowWholeMap(map, *Scene());
            }
            if (rng.bounded(3u) != 0)
                Scene()->RedrawMap(map);
            const quint32 poke = rng.bounded(12u);
            const TRoom near = map.Record(room);
            const QPointF at(near.X + dx, near.Y + dy);
            if (poke == 0) {
                Scene()->RedrawMap(map); // what is not redrawn yet need not show yet
                look(at, step);
            } else if (poke == 1) {
                clicks(at, 20, step);
            } else if (poke == 2) {
                ClickAt(at); // a click frames a room, or nothing
            }
            if (QTest::currentTestFailed())
                return;
        }
        Scene()->RedrawMap(map);
        QVERIFY(map.RoomCount() > 50);
        for (int k = 0; k < 10; ++k) {
            const int room = liveRoom();
            const QPointF at(map.PositionOf(room).x, map.PositionOf(room).y);
            look(at, 400 + k);
            clicks(at, 100, 400 + k);
        }
    }

    // A big map opened in the window: views across the map at every scale
    // show what a fresh drawing shows, and a click anywhere frames its room.
    void bigMap_isShownAndClickedWhereverTheViewGoes()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big.map"));
        constexpr int Side = 120;
        {
            AppState state;
            TMap &map = state.CreateMap();
            for (int i = 0; i < Side * Side; ++i) {
                const int k = map.AddRoomRecord(false);
                map.SetRoomPosition(k, (i % Side) * GridStep, (i / Side) * GridStep);
                RoomBody &room = map.Rooms[size_t(k)];
                room.Id = k;
                room.Unexplored = i % 7 == 0;
                room.Number = QString::number(i);
                room.Fountain = i % 11 == 0 ? 1 : 0;
                room.Corridors = (i % Side + 1 < Side ? DirectionBit(3) : 0) | (i % Side ? DirectionBit(7) : 0)
                    | (i / Side ? DirectionBit(1) : 0) | (i / Side + 1 < Side ? DirectionBit(5) : 0);
            }
            map.NextId = map.RoomCount();
            QVERIFY(SaveMap(state, file, Settings()).ok());
        }
        mWindow->OpenMap(file);
        QCOMPARE(Map().RoomCount(), Side * Side);
        struct Look
        {
            qreal scale;
            QPointF client; // shown at the area's top-left corner
        };
        const QList<Look> looks = {{1.0, {980, 980}},  {0.4, {-200, 2500}}, {2.5, {3060, 1010}},
                                   {1.0, {7000, 7000}}, {0.3, {2000, 5000}}, {1.0, {8200, 100}},
                                   {0.05, {-100, -100}}};
        for (const Look &look : looks) {
            View()->ZoomTo(look.scale, QPointF(0, 0));
            View()->ShowClientAt(look.client, QPointF(0, 0));
            QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
        }
        View()->ZoomTo(1, QPointF(0, 0));
        for (int room : {Side * Side - 1, Side * (Side / 2) + 3, Side - 2}) {
            const QPointF centre(Map().PositionOf(room).x, Map().PositionOf(room).y);
            View()->ShowClientAt(centre, QPointF(300, 250));
            Click(View()->AreaPosOf(centre + QPointF(-18, 15)).toPoint());
            QCOMPARE(Scene()->FramedRoom(), room);
        }
    }
};

QTEST_MAIN(MapSequencesTest)
#include "tst_mapsequences.moc"
