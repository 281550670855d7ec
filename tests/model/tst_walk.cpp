/*
 * Checks that going through a map one direction at a time leaves it just as confirming the same
 * rooms in the dialog would. A second map, grown from the same seed, is changed by a plain
 * retelling of the dialog's writes, and the two are compared after every step. A fixed walk pins
 * down positions and corridor masks, and an undo through the change log shows that the changed
 * rooms were noted. The place of the walk is the selected room, and each step starts from the
 * index the one before returned. The remaining tests cover room contents and the reading of typed
 * steps.
 */
#include "model/appstate.h"
#include "model/growth.h"
#include "model/mapchanges.h"
#include "model/roomrules.h"
#include "model/roomcontent.h"
#include "model/nullmapview.h"
#include "model/walk.h"
#include "randommaps.h"

#include <QtTest>

namespace {

// What "Готово" would do on `index` with the direction `tick` pressed, told
// step by step as the room dialog writes a room: the reference a walk is
// compared with.
void ConfirmAsTheDialogWrites(AppState &state, MapView &view, int index, int tick)
{
    TMap &map = *state.CurrentMap;
    RoomBody &r = map.Rooms[size_t(index)];
    // Slots 1 to 4 stand for the marks and slot 0 stays unused. A mark of 3 comes back as 3 from
    // the loop below; one outside 1 to 4 sets no slot and ends as 0.
    bool marks[5] = {};
    if (r.Mark >= 1 && r.Mark <= 4)
        marks[r.Mark] = true;
    // Treasure wins when both are set: golems 2 with treasure 1 are written as golems 0, treasure
    // 1.
    int golems = r.Golems, treasure = r.Treasure;
    if (treasure != 0)
        golems = 0;
    r.Unexplored = false;
    r.FromArchive = false;
    r.Mark = 0;
    for (int k = 1; k <= 4 && r.Mark == 0; ++k)
        if (marks[k])
            r.Mark = k;
    // Built from the links, not from the old Corridors, so a bit without a link is dropped. Links
    // at 1 and 5 with tick 3 give 1 + 16 + 4 = 21. A tick that is already linked is added once,
    // and tick 0 adds nothing.
    qint32 mask = 0;
    for (int d = 1; d <= 8; ++d)
        if (map.Link(index, d) >= 0 || d == tick)
            mask += DirectionBit(d);
    r.Golems = golems;
    r.Treasure = treasure;
    r.Corridors = mask;
    state.PendingCorridors = mask;
    r.Selected = true;
    // Comes last, when the pending mask and the selection are both in place.
    ReapplySelectedRooms(state, view);
}

} // namespace

class TestWalk : public QObject
{
    Q_OBJECT
private slots:
    void walk_fromNewMap_givesTheRoomsOfTheExample()
    {
        AppState state;
        NullMapView view;
        CreateFirstRoom(state.CreateMap(), view);
        int room = 0;
        for (int d : {1, 1, 2, 3})
            room = WalkStep(state, view, room, d, false);
        const TMap &map = *state.CurrentMap;
        QCOMPARE(map.RoomCount(), 5);
        // Each row is x, y and corridors. Rooms lie 70 apart and north lowers y. A room passed
        // through has the bit back and the bit onward: room 1 has 16 for south and 1 for north,
        // while the last has just 64, west.
        const int expected[5][3] = {{333, 275, 1}, {333, 205, 1 + 16}, {333, 135, 16 + 2},
                                    {403, 65, 32 + 4}, {473, 65, 64}};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(map.PositionOf(i).x, expected[i][0]);
            QCOMPARE(map.PositionOf(i).y, expected[i][1]);
            QCOMPARE(map.Rooms[i].Corridors, expected[i][2]);
            QVERIFY(!map.Rooms[i].Unexplored);
            // The selection moves along with the walk, so just the last room has it.
            QCOMPARE(map.Rooms[i].Selected, i == 4);
        }
        QCOMPARE(room, 4);

        // A look east records the corridor and a new unexplored room; the
        // walk stays where it was.
        QCOMPARE(WalkLook(state, view, room, 3, false), 5);
        QCOMPARE(map.Rooms[4].Corridors, 64 + 4);
        QVERIFY(map.Rooms[5].Unexplored);
        QCOMPARE(map.PositionOf(5).x, 543);
        QVERIFY(map.Rooms[4].Selected);
        // The look returned 5, the room seen, yet the current room is still 4.
        QCOMPARE(WalkCurrentRoom(state), 4);
    }

    void walk_onRandomMaps_matchesTheDialogsOperations_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("numbering");
        for (quint32 seed = 1; seed <= 24; ++seed)
            QTest::addRow("seed %u", seed) << seed << (seed % 3 == 0);
    }
    void walk_onRandomMaps_matchesTheDialogsOperations()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, numbering);
        AppState walked, reference;
        NullMapView walkedView, referenceView;
        GrowRandomMap(walked, walkedView, seed, 40);
        GrowRandomMap(reference, referenceView, seed, 40);
        // The moves have their own generator, derived from the seed, so a failing row repeats
        // exactly.
        QRandomGenerator random(seed * 7919u);
        int room = WalkCurrentRoom(walked);
        for (int s = 0; s < 30; ++s) {
            // The upper bound is exclusive: directions run from 1 to 8.
            const int d = int(random.bounded(1, 9));
            const bool look = random.bounded(4) == 0;
            // Kept because a step overwrites `room`, while the reference must first confirm the
            // room that was left.
            const int before = room;
            if (look) {
                WalkLook(walked, walkedView, room, d, numbering);
            } else {
                room = WalkStep(walked, walkedView, room, d, numbering);
            }
            // The same by the dialog: confirm `before` with d pressed, then
            // the room at the corridor's end as it is shown.
            if (numbering) {
                // Numbering fills an empty number before anything else is
                // written; do as the dialog does.
                TMap &map = *reference.CurrentMap;
                const int n = NextRoomNumber(map);
                if (map.Rooms[size_t(before)].Number.isEmpty())
                    map.Rooms[size_t(before)].Number = QString::number(n);
            }
            ConfirmAsTheDialogWrites(reference, referenceView, before, d);
            // Read after the confirmation, since the corridor and the room at its end may not have
            // existed before. A look stops here and leaves that room unconfirmed.
            const int end = reference.CurrentMap->Link(before, d);
            if (!look) {
                if (numbering) {
                    TMap &map = *reference.CurrentMap;
                    // Asked again, not reused: `before` may just have taken the earlier number.
                    const int n = NextRoomNumber(map);
                    if (map.Rooms[size_t(end)].Number.isEmpty())
                        map.Rooms[size_t(end)].Number = QString::number(n);
                }
                // Tick 0 confirms the room with the links it has and opens no further corridor.
                ConfirmAsTheDialogWrites(reference, referenceView, end, 0);
                QCOMPARE(room, end);
            }
            const QString difference = FirstDifference(*walked.CurrentMap, *reference.CurrentMap);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(s).arg(difference)));
            // Holds after a look too, where `room` has not changed.
            QCOMPARE(walked.SelectedRoom(), room);
        }
    }

    void walk_notesEveryRoomItChanges_soOneStepUndoesExactly()
    {
        AppState state;
        NullMapView view;
        GrowRandomMap(state, view, 99, 30);
        TMap &map = *state.CurrentMap;
        const std::unique_ptr<TMap> before = CopyMapData(map);
        ChangeLog log;
        log.Start(&map);
        int room = WalkCurrentRoom(state);
        for (int d : {1, 3, 3, 5, 8})
            room = WalkStep(state, view, room, d, true);
        WalkLook(state, view, room, 6, true);
        const RoomEdit edit = log.Finish();
        // Rules out a walk that changed nothing, for which the comparison after Undo would pass
        // without proving anything.
        QVERIFY(!edit.IsEmpty());
        edit.Undo(state, view);
        QCOMPARE(FirstDifference(*state.CurrentMap, *before), QString());
    }

    void content_golemsAndTreasureExcludeEachOther_andUnexploredResets()
    {
        AppState state;
        NullMapView view;
        CreateFirstRoom(state.CreateMap(), view);
        const int room = WalkLook(state, view, 0, 3, false);
        TMap &map = *state.CurrentMap;
        QVERIFY(map.Rooms[1].Unexplored);
        SetRoomContent(state, view, 1, RoomContent::Golems, 2);
        QVERIFY(!map.Rooms[1].Unexplored);
        SetRoomContent(state, view, 1, RoomContent::Treasure, 1);
        QCOMPARE(map.Rooms[1].Golems, 0);
        QCOMPARE(map.Rooms[1].Treasure, 1);
        SetRoomContent(state, view, 1, RoomContent::Golems, 3);
        QCOMPARE(map.Rooms[1].Treasure, 0);
        // Golems stand at 3, the last value, so the next one wraps round to 0.
        QCOMPARE(NextContentValue(map.Rooms[1], RoomContent::Golems), 0);
        QCOMPARE(NextContentValue(map.Rooms[1], RoomContent::Fountain), 1);
        SetRoomContent(state, view, 1, RoomContent::Mark, 4);
        // With a mark given, the value works as a switch: asking for the 4 already set gives 0,
        // asking for 2 gives 2.
        QCOMPARE(NextContentValue(map.Rooms[1], RoomContent::Mark, 4), 0);
        QCOMPARE(NextContentValue(map.Rooms[1], RoomContent::Mark, 2), 2);
        SetRoomNumber(map, 1, "17");
        SetRoomComment(map, 1, "тут");
        // Written directly, past SetRoomContent, so the golems of 3 stay beside it. The reset
        // below then has both to deal with: it clears the golems, the mark and the number, but
        // keeps treasure, comment and the link back west.
        map.Rooms[1].Treasure = 2;
        SetRoomContent(state, view, 1, RoomContent::Unexplored, 1);
        const RoomBody &r = map.Rooms[1];
        QVERIFY(r.Unexplored);
        QCOMPARE(r.Golems, 0);
        QCOMPARE(r.Mark, 0);
        QCOMPARE(r.Number, QString());
        QCOMPARE(r.Treasure, 2);
        QCOMPARE(r.Comment, QString("тут"));
        QCOMPARE(map.Link(1, 7), 0);
        QCOMPARE(room, 1);
        QCOMPARE(ContentStepName(RoomContent::Fountain, 41), QString("Фонтан: комната 41"));
    }

    void parseWalkStep_readsBothAlphabetsAndLooks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("look");
        QTest::newRow("N") << "N" << 1 << false;
        QTest::newRow("nw") << "nw" << 8 << false;
        QTest::newRow("+E") << "+E" << 3 << true;
        QTest::newRow("СВ") << "СВ" << 2 << false;
        QTest::newRow("+юз") << "+юз" << 6 << true;
        QTest::newRow("З") << "З" << 7 << false;
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("NNE") << "NNE" << 0 << false;
        QTest::newRow("++N") << "++N" << 0 << true;
        // Looks like the Cyrillic letter for south but is no direction in the Latin set, so it
        // gives 0.
        QTest::newRow("Latin C") << "C" << 0 << false;
    }
    void parseWalkStep_readsBothAlphabetsAndLooks()
    {
        QFETCH(QString, text);
        QFETCH(int, direction);
        QFETCH(bool, look);
        bool isLook = false;
        QCOMPARE(ParseWalkStep(text, &isLook), direction);
        // Without a direction the look flag has no meaning, so the `look` column of the rows
        // expecting 0, such as "++N", is not compared.
        if (direction != 0)
            QCOMPARE(isLook, look);
    }
};

QTEST_GUILESS_MAIN(TestWalk)
#include "tst_walk.moc"
