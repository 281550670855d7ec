// The history's rows name the room a step changed and what changed in it.

#include "scriptedprompts.h"

#include "model/deletion.h"
#include "model/growth.h"
#include "model/mapchanges.h"
#include "model/nullmapview.h"
#include "model/stepnames.h"

#include <QtTest>

using RoomEditFn = std::function<void(RoomBody &)>;
// Data columns and QFETCH pass values by metatype, so the function type is declared here, before a
// row can carry an edit.
Q_DECLARE_METATYPE(RoomEditFn)

class TestStepNames : public QObject
{
    Q_OBJECT

    AppState mState;
    NullMapView mView;
    ChangeLog mLog;

    // A map of two explored rooms: 0 (numbered 12) and its eastern
    // neighbour 1 (numbered 31); the log starts after it is made.
    TMap &TwoRooms()
    {
        TMap &map = mState.CreateMap();
        CreateFirstRoom(map, mView);
        map.Rooms[0].Unexplored = false;
        map.Rooms[0].Number = QStringLiteral("12");
        // Direction 3 is east. The growth takes its mask from PendingCorridors, and the neighbour
        // it makes gets index 1, which the lines below rely on.
        mState.PendingCorridors = DirectionBit(3);
        map.Rooms[0].Corridors = DirectionBit(3);
        ApplyCorridors(mState, mView, 0);
        map.Rooms[1].Unexplored = false;
        map.Rooms[1].Number = QStringLiteral("31");
        // Started last, so that the numbers and the corridor set up above are not part of the step
        // a test finishes.
        mLog.Start(&map);
        return map;
    }

    // What the room dialog does: the marked room noted, its fields written,
    // then the corridors it asks for made.
    void DialogEdit(TMap &map, int room, const RoomEditFn &edit)
    {
        map.Rooms[size_t(room)].Selected = true;
        // Noted before the fields are written, since the change is told by comparison with what
        // the room held until then.
        map.NoteRoom(room);
        edit(map.Rooms[size_t(room)]);
        // The whole mask is handed on, not just the new bit: in the corridor row room 0 has 4, the
        // edit adds 16, and 20 goes to the growth.
        mState.PendingCorridors = map.Rooms[size_t(room)].Corridors;
        ApplyCorridors(mState, mView, room);
        map.Rooms[size_t(room)].Selected = false;
    }

private slots:
    // QtTest runs this after each data row too. The log lets go of the map first, because the
    // reset then destroys the map whose address it was given.
    void cleanup()
    {
        mLog.Start(nullptr);
        mState.CurrentMap.reset();
    }

    void roomDialogEdits_nameTheRoomAndTheChange_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<RoomEditFn>("edit");
        QTest::addColumn<QString>("name");
        QTest::newRow("fountain") << 1 << RoomEditFn([](RoomBody &r) { r.Fountain = 3; })
                                  << QStringLiteral("Комната 31: фонтан «Удача»");
        // The new neighbour in the south is linked and created: the row is
        // about the room the player edited.
        QTest::newRow("corridor") << 0
                                  << RoomEditFn([](RoomBody &r) { r.Corridors |= DirectionBit(5); })
                                  << QStringLiteral("Комната 12: коридор к Ю");
        // The row is headed by the number the room has after the edit, 777, not by the old 31.
        QTest::newRow("number given") << 1 << RoomEditFn([](RoomBody &r) {
            r.Number = QStringLiteral("777");
            r.Golems = 2;
        }) << QStringLiteral("Комната 777: номер 777, големы: сильные");
        // With no number left after the edit, the heading falls back on the one from before, 12.
        QTest::newRow("number taken away") << 0 << RoomEditFn([](RoomBody &r) {
            r.Number.clear();
            r.HasExit = true;
        }) << QStringLiteral("Комната 12: без номера, выход");
        // Four fields change but three are named; the mark is the one left to the ellipsis.
        QTest::newRow("many") << 1 << RoomEditFn([](RoomBody &r) {
            r.Fountain = 1;
            r.Golems = 1;
            r.Treasure = 2;
            r.Mark = 4;
        }) << QStringLiteral("Комната 31: фонтан «Релаксация», големы: слабые, сокровища: не очень ценные…");
    }

    void roomDialogEdits_nameTheRoomAndTheChange()
    {
        QFETCH(int, room);
        QFETCH(RoomEditFn, edit);
        QFETCH(QString, name);
        TMap &map = TwoRooms();
        DialogEdit(map, room, edit);
        QCOMPARE(DescribeRoomEdit(mLog.Finish(), QStringLiteral("Изменение комнаты")), name);
    }

    void commentOfARoomWithoutNumber()
    {
        TMap &map = TwoRooms();
        map.NoteRoom(1);
        map.Rooms[1].Number.clear();
        // Ends the step that took the number away. In the next one the number is empty both before
        // and after, so there is no old number to fall back on.
        mLog.Finish();
        map.NoteRoom(1);
        map.Rooms[1].Comment = QStringLiteral("у входа");
        QCOMPARE(DescribeRoomEdit(mLog.Finish(), QStringLiteral("Комментарий")),
                 QStringLiteral("Комната без номера: комментарий"));
    }

    void deletion_namesTheRoomThatWent()
    {
        TMap &map = TwoRooms();
        // The deletion finds its room by the selection, and the single true answers its question.
        // The test notes nothing itself: the deletion has to tell the log.
        map.Rooms[1].Selected = true;
        ScriptedPrompts prompts;
        prompts.Answers = {true};
        QVERIFY(DeleteSelectedRoom(mState, mView, prompts));
        QCOMPARE(DescribeRoomEdit(mLog.Finish(), QStringLiteral("Удаление комнаты")),
                 QStringLiteral("Удаление комнаты 31"));
    }

    void onlyLinksOrAShift_keepTheGivenName()
    {
        TMap &map = TwoRooms();
        // Both rooms move but neither changes its contents, so there is no room to name and the
        // given name comes back.
        map.MoveAll(70, 0);
        QCOMPARE(DescribeRoomEdit(mLog.Finish(), QStringLiteral("Центрирование карты")),
                 QStringLiteral("Центрирование карты"));
    }
};

QTEST_GUILESS_MAIN(TestStepNames)
#include "tst_stepnames.moc"
