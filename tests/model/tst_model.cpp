/*
 * Exercises growing, deleting, replacing, moving and centring a map without a screen, using a view
 * that can report which icon a handle shows and how many items are alive. Small helpers place
 * rooms by coordinates and put a corridor mask into the state before ApplyCorridors reads it; the
 * tests then compare positions, links, masks and pictures. Answers to questions are queued in the
 * prompts before the command that asks. Fixed cases pin down the edges, and long random sequences
 * at the end compare the neighbour search with a plain scan.
 */
#include "model/centring.h"
#include "model/deletion.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "scriptedprompts.h"

#include <QRandomGenerator>
#include <QtTest>

#include <limits>

namespace {

// Appends a room at (x, y) the way loading does: Id = index, NextId = count.
int AddRoomAt(TMap &map, int x, int y, bool unexplored = false)
{
    // AddRoomRecord leaves Id at 0 and NextId as it was, so both are set here; without that
    // CheckInvariants would fail on maps built by this helper.
    const int i = map.AddRoomRecord(false);
    map.SetRoomPosition(i, x, y);
    map.Rooms[i].Id = i;
    map.Rooms[i].Unexplored = unexplored;
    map.NextId = map.RoomCount();
    return i;
}

// The mask travels through the state, and ApplyCorridors sets it back to 0 when done, so it has to
// be given anew for each call. Tests that depend on the room's own Corridors write that field
// themselves.
void Apply(AppState &state, MapView &view, int room, qint32 mask)
{
    state.PendingCorridors = mask;
    ApplyCorridors(state, view, room);
}

// The rule FindNeighbour must follow, written as the plain scan over all
// present rooms in index order.
int ScanNear(const TMap &map, const QVector<bool> &deleted, int x, int y)
{
    // Both distances must be below 4, so 3 px off is a hit and 4 px a miss. The first hit in index
    // order is returned, even if a later room is nearer. Widening to qint64 keeps the subtraction
    // from overflowing for far coordinates.
    for (int i = 0; i < map.RoomCount(); ++i)
        if (!deleted[i] && qAbs(qint64(map.PositionOf(i).x) - x) < 4 && qAbs(qint64(map.PositionOf(i).y) - y) < 4)
            return i;
    return -1;
}

// Holds after each growth, deletion and move: one row of links per record, NextId equal to the
// number of records, and each Id equal to its index. Deleted rooms count too, since their records
// stay in place.
void CheckInvariants(const TMap &map)
{
    QCOMPARE(int(map.Links.size()), map.RoomCount());
    QCOMPARE(map.NextId, map.RoomCount());
    for (int i = 0; i < map.RoomCount(); ++i)
        QCOMPARE(map.Rooms[i].Id, i);
}

} // namespace

// The class has no members: each test builds its own state, map or view, so the tests can run in
// any order.
class ModelTest : public QObject
{
    Q_OBJECT

private slots:
    void newMap_hasOneUnexploredRoomAtTheCentre()
    {
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        // Set beforehand so that the check below shows the command resetting it.
        state.ArchiveMerged = true;
        QVERIFY(NewMapCommand(state, view, prompts));
        // With no map to lose, nothing is asked, which is why no answer was queued.
        QVERIFY(prompts.Asked.isEmpty());
        const TMap &map = *state.CurrentMap;
        QCOMPARE(map.RoomCount(), 1);
        QCOMPARE(map.NextId, 1);
        QCOMPARE(map.PositionOf(0).x, 333);
        QCOMPARE(map.PositionOf(0).y, 275);
        QVERIFY(map.Rooms[0].Unexplored);
        QVERIFY(!state.ArchiveMerged);
        // Directions run clockwise from 1, north, to 8, north-west; -1 means that no room is
        // linked there.
        for (int d = 1; d <= 8; ++d)
            QCOMPARE(map.Link(0, d), -1);
        QVERIFY(map.Rooms[0].RoomImage != NoView);
    }

    void newMap_asksBeforeReplacingAMap()
    {
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        NewMapCommand(state, view, prompts);
        Apply(state, view, 0, 0); // nothing grows from an unexplored room
        // The map is grown to two rooms so that a refusal, which leaves 2, can be told from a
        // replacement, which leaves 1.
        state.CurrentMap->Rooms[0].Unexplored = false;
        Apply(state, view, 0, 4);
        QCOMPARE(state.CurrentMap->RoomCount(), 2);

        prompts.Answers = {false};
        QVERIFY(!NewMapCommand(state, view, prompts));
        QCOMPARE(prompts.Asked, QStringList{"Карта этого лабиринта будет потеряна, продолжить?"});
        QCOMPARE(state.CurrentMap->RoomCount(), 2);

        prompts.Answers = {true};
        QVERIFY(NewMapCommand(state, view, prompts));
        QCOMPARE(state.CurrentMap->RoomCount(), 1);
        QCOMPARE(state.CurrentMap->NextId, 1);
        // every item of the old map was destroyed: one picture and one label remain
        QCOMPARE(view.LiveItemCount(), 2);
    }

    void addRoomRecord_appendsAZeroRecord()
    {
        TMap map;
        AddRoomAt(map, 10, 10);
        map.NextId = 1;
        // The new record has index 1 but Id 0, and NextId does not move: numbering is left to the
        // caller. The argument ends up in FromArchive.
        const int i = map.AddRoomRecord(true);
        QCOMPARE(i, 1);
        QCOMPARE(map.NextId, 1);
        QVERIFY(map.Rooms[i].FromArchive);
        QCOMPARE(map.Rooms[i].Id, 0);
        for (int d = 1; d <= 8; ++d)
            QCOMPARE(map.Link(i, d), -1);
    }

    void resetRoom_keepsTreasureAndComment()
    {
        NullMapView view;
        TRoom room;
        room.Treasure = 2;
        room.Comment = "заметка";
        room.Number = "12";
        room.Golems = 3;
        room.Fountain = 4;
        room.HasExit = true;
        room.Mark = 2;
        room.Ingredients = "хмель";
        room.IngredientsCost = 10;
        room.Corridors = 5;
        // Treasure, Comment and Corridors survive, while the other contents set above are emptied
        // and the room becomes unexplored.
        ResetRoom(room, view);
        QVERIFY(room.Unexplored);
        QCOMPARE(room.Treasure, 2);
        QCOMPARE(room.Comment, QString("заметка"));
        QCOMPARE(room.Corridors, 5);
        QVERIFY(room.Number.isEmpty() && room.Ingredients.isEmpty());
        // The four fields begin as 3 + 4 + 2 + 10 = 19, so a single one left over would show in
        // the sum.
        QCOMPARE(room.Golems + room.Fountain + room.Mark + room.IngredientsCost, 0);
        QVERIFY(!room.HasExit);
    }

    // A room at (300, 300) with a corridor to the east and other rooms placed
    // around (370, 300): which room is linked, and is a new one made.
    void applyCorridors_linksOrCreates_data()
    {
        // The origin is room 0, so the rooms in this column get indexes from 1 on in the order
        // listed.
        QTest::addColumn<QVector<QPoint>>("others");
        QTest::addColumn<int>("linked");   // index linked east, -1: a new room
        QTest::newRow("nothing near") << QVector<QPoint>{} << -1;
        QTest::newRow("3 px off on both axes") << QVector<QPoint>{{373, 297}} << 1;
        QTest::newRow("4 px off") << QVector<QPoint>{{374, 300}} << -1;
        QTest::newRow("-3 px off") << QVector<QPoint>{{367, 303}} << 1;
        // Room 1 is 2 px off and room 2 lies exactly on the target, yet room 1 is linked: the
        // lowest index in range counts, not the smallest distance.
        QTest::newRow("lower index wins") << QVector<QPoint>{{372, 300}, {370, 300}} << 1;
        // Room 1 has the right x but is 70 px off in y; both axes have to be within range, so room
        // 2 is taken.
        QTest::newRow("far room ignored") << QVector<QPoint>{{370, 370}, {371, 301}} << 2;
    }
    void applyCorridors_linksOrCreates()
    {
        QFETCH(QVector<QPoint>, others);
        QFETCH(int, linked);
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        AddRoomAt(map, 300, 300);
        for (const QPoint &p : others)
            AddRoomAt(map, p.x(), p.y());
        const int before = map.RoomCount();

        // Mask 4 is the bit of direction 3, east; the target is therefore (300 + 70, 300).
        Apply(state, view, 0, 4);

        QCOMPARE(state.PendingCorridors, 0);
        // A new room is appended, so its index is the count from before the call.
        const int target = linked == -1 ? before : linked;
        QCOMPARE(map.RoomCount(), linked == -1 ? before + 1 : before);
        // A corridor is linked from both ends: slot 3, east, of the origin and slot 7, west, of
        // the target. One picture entry goes with it, holding the origin as RoomA and the target
        // as RoomB.
        QCOMPARE(map.Link(0, 3), target);
        QCOMPARE(map.Link(target, 7), 0);
        QCOMPARE(map.Perexod.size(), 1);
        QCOMPARE(map.Perexod.RoomA[0], 0);
        QCOMPARE(map.Perexod.RoomB[0], target);
        if (linked == -1) {
            const TRoom made = map.Record(target);
            QCOMPARE(made.X, 370);
            QCOMPARE(made.Y, 300);
            QVERIFY(made.Unexplored);
            QCOMPARE(made.Corridors, 0);
            QCOMPARE(made.Id, before);
        } else {
            QCOMPARE(map.Rooms[target].Corridors, 0); // the back-link sets no bit
        }
        CheckInvariants(map);
    }

    void applyCorridors_decomposesMasks_data()
    {
        QTest::addColumn<qint32>("mask");
        // The results are those of taking each bit's value, from 128 down to 1, off the mask
        // whenever the rest is large enough. 129 gives 8 and, with 1 left, direction 1. 256 leaves
        // 128, then 64 and so on, and realises all eight, as does 1000. A negative mask is too
        // small for the first step and for all later ones. A plain bit test would turn these
        // results round: none for 256, all for -1.
        QTest::addColumn<QVector<int>>("directions"); // in the order rooms are made
        QTest::newRow("north-west and north") << qint32(129) << QVector<int>{8, 1};
        QTest::newRow("all eight") << qint32(255) << QVector<int>{8, 7, 6, 5, 4, 3, 2, 1};
        QTest::newRow("256 realises all eight") << qint32(256) << QVector<int>{8, 7, 6, 5, 4, 3, 2, 1};
        QTest::newRow("1000 too") << qint32(1000) << QVector<int>{8, 7, 6, 5, 4, 3, 2, 1};
        QTest::newRow("negative realises none") << qint32(-1) << QVector<int>{};
        QTest::newRow("zero") << qint32(0) << QVector<int>{};
        QTest::newRow("south-east") << qint32(8) << QVector<int>{4};
    }
    void applyCorridors_decomposesMasks()
    {
        QFETCH(qint32, mask);
        QFETCH(QVector<int>, directions);
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        // With the origin at (0, 0), the position of a new room is simply the offset of its
        // direction. The eight targets are far enough apart that none is taken for another.
        AddRoomAt(map, 0, 0);
        Apply(state, view, 0, mask);
        QCOMPARE(map.RoomCount(), 1 + directions.size());
        // Rooms are appended in the order in which directions are realised, so the k-th direction
        // owns room k + 1. This is what makes the order of the column matter.
        for (int k = 0; k < directions.size(); ++k) {
            const int d = directions[k];
            QCOMPARE(map.PositionOf(k + 1).x, DirectionDx(d));
            QCOMPARE(map.PositionOf(k + 1).y, DirectionDy(d));
            QCOMPARE(map.Link(0, d), k + 1);
            QCOMPARE(map.Link(k + 1, Opposite(d)), 0);
        }
        QCOMPARE(map.Perexod.size(), directions.size());
        CheckInvariants(map);
    }

    void applyCorridors_again_stacksPicturesWithoutNewRooms()
    {
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        AddRoomAt(map, 300, 300);
        Apply(state, view, 0, 4);
        // The second call finds room 1 at the target and links it again instead of making a room,
        // but it does add another picture. Several picture entries for the same pair of rooms are
        // therefore normal.
        Apply(state, view, 0, 4);
        QCOMPARE(map.RoomCount(), 2);
        QCOMPARE(map.Perexod.size(), 2);
        QCOMPARE(map.Perexod.RoomB[1], 1);
        // a zero mask keeps links and pictures and only refreshes the icons
        Apply(state, view, 0, 0);
        QCOMPARE(map.Link(0, 3), 1);
        QCOMPARE(map.Perexod.size(), 2);
    }

    void applyCorridors_slotLinkedElsewhere_doesNothing()
    {
        // The slot already holds a link but nothing is found at the target:
        // no picture and no room.
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        AddRoomAt(map, 300, 300);
        AddRoomAt(map, 500, 500);
        // Written by hand and in one direction only. Room 1 is at (500, 500), far from the
        // corridor's target (370, 300), so the search there finds nothing.
        map.Link(0, 3) = 1;
        Apply(state, view, 0, 4);
        QCOMPARE(map.RoomCount(), 2);
        QCOMPARE(map.Perexod.size(), 0);
    }

    void applyCorridors_unexploredRoom_realisesNothingAndLosesContents()
    {
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        AddRoomAt(map, 300, 300, true);
        // A reference into Rooms, held across Apply; that works here because an unexplored room
        // appends no other.
        RoomBody &r = map.Rooms[0];
        r.Fountain = 2;
        r.Golems = 1;
        r.HasExit = true;
        r.Mark = 3;
        r.Treasure = 1;
        r.Number = "5";
        r.Comment = "c";
        r.Corridors = 255;
        Apply(state, view, 0, 255);
        QCOMPARE(map.RoomCount(), 1);
        QCOMPARE(map.Perexod.size(), 0);
        // The pending mask is used up even though nothing was realised, so it cannot leak into the
        // next call.
        QCOMPARE(state.PendingCorridors, 0);
        QVERIFY(r.Number.isEmpty());
        QCOMPARE(r.Fountain, 0);
        QCOMPARE(r.Treasure, 1);
        QCOMPARE(r.Comment, QString("c"));
        // The room's own mask is not part of the contents that are lost.
        QCOMPARE(r.Corridors, 255);
        // the removed icons come back empty with the next icon call
        QCOMPARE(view.IconShown(r.FountainIcon), 0);
        QCOMPARE(view.IconShown(r.GolemIcon), 0);
        QCOMPARE(view.IconShown(r.ExitIcon), 0);
        QCOMPARE(view.IconShown(r.MarkIcon), 0);
        QCOMPARE(view.IconShown(r.TreasureIcon), 14);
    }

    void applyCorridors_iconCodes_data()
    {
        QTest::addColumn<int>("field");  // 0 fountain, 1 golems, 2 mark, 3 treasure
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("shown"); // IconCode the slot shows afterwards
        // A value is shown as the base of its kind plus the value: fountains from 0, golems from
        // 5, marks from 9, treasure from 13. So golems 3 gives 8 and treasure 2 gives 15. Zero
        // empties the slot, and a value out of range leaves the icon that was there.
        QTest::newRow("fountain 5") << 0 << 5 << 5;
        QTest::newRow("fountain 0") << 0 << 0 << 0;
        QTest::newRow("fountain 6 keeps the old icon") << 0 << 6 << 1;
        QTest::newRow("golems 3") << 1 << 3 << 8;
        QTest::newRow("golems -1 keeps the old icon") << 1 << -1 << 6;
        QTest::newRow("mark 0") << 2 << 0 << 0;
        QTest::newRow("mark 7 keeps the old icon") << 2 << 7 << 10;
        QTest::newRow("treasure 2") << 3 << 2 << 15;
        QTest::newRow("treasure 0") << 3 << 0 << 0;
    }
    void applyCorridors_iconCodes()
    {
        QFETCH(int, field);
        QFETCH(int, value);
        QFETCH(int, shown);
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        AddRoomAt(map, 0, 0);
        RoomBody &r = map.Rooms[0];
        // Both arrays follow the numbering of the field column, so one index picks the value and
        // the slot that shows it.
        ViewHandle *iconSlots[] = {&r.FountainIcon, &r.GolemIcon, &r.MarkIcon, &r.TreasureIcon};
        qint32 *fields[] = {&r.Fountain, &r.Golems, &r.Mark, &r.Treasure};
        // The first pass puts a known icon, 1, 6, 10 or 14, into the slot under test. Without it
        // "keeps the old icon" could not be told from an empty slot.
        const qint32 first[] = {1, 1, 1, 1};
        *fields[field] = first[field];
        Apply(state, view, 0, 0);
        *fields[field] = value;
        Apply(state, view, 0, 0);
        QCOMPARE(view.IconShown(*iconSlots[field]), shown);
    }

    // The headless view refreshes a room's five icons in one pass; what it
    // leaves must be what five single calls leave, from any starting state.
    void setRoomIcons_endsAsFiveSingleCalls()
    {
        // A fixed seed, so a failing round fails again in the next run.
        QRandomGenerator rng(2026);
        const int codes[] = {0, 0, -1, -2, -3, -4, -5, -6, 1, 5, 6, 8, 9, 10, 13, 14, 15, 16};
        for (int round = 0; round < 2000; ++round) {
            NullMapView batched, single;
            TMap a, b;
            a.AddRoomRecord(false);
            b.AddRoomRecord(false);
            // Same starting slots in both: empty, or shown/hidden icons with a picture.
            const int start = int(rng.bounded(3 * 3 * 3 * 3 * 3));
            for (NullMapView *view : {&batched, &single}) {
                TMap &map = view == &batched ? a : b;
                view->SetRoomIcon(map, 0, 99); // all five slots, empty
                ViewHandle *slotsOf[] = {&map.Rooms[0].GolemIcon, &map.Rooms[0].FountainIcon,
                                         &map.Rooms[0].ExitIcon, &map.Rooms[0].MarkIcon,
                                         &map.Rooms[0].TreasureIcon};
                // One code for each slot, in the order of slotsOf, that gives it a picture.
                const int shows[] = {6, 1, 9, 10, 14};
                for (int s = 0, rest = start; s < 5; ++s, rest /= 3) {
                    if (rest % 3 == 0) {
                        // The handle is cleared together with the item, so that the slot does not
                        // go on naming an item that no longer exists.
                        view->DestroyItem(*slotsOf[s]);
                        *slotsOf[s] = NoView;
                    } else {
                        view->SetRoomIcon(map, 0, shows[s]);
                        if (rest % 3 == 2)
                            view->HideItem(*slotsOf[s]);
                    }
                }
            }
            MapView::IconCodes call;
            for (qint8 &c : call)
                c = qint8(codes[rng.bounded(int(std::size(codes)))]);
            batched.SetRoomIcons(a, 0, call);
            // The qualified name bypasses virtual dispatch and runs the base class's version,
            // which is the reference; the call before it runs the headless view's own.
            single.MapView::SetRoomIcons(b, 0, call);

            const RoomBody &x = a.Rooms[0], &y = b.Rooms[0];
            const ViewHandle xs[] = {x.GolemIcon, x.FountainIcon, x.ExitIcon, x.MarkIcon, x.TreasureIcon};
            const ViewHandle ys[] = {y.GolemIcon, y.FountainIcon, y.ExitIcon, y.MarkIcon, y.TreasureIcon};
            for (int s = 0; s < 5; ++s) {
                // Handle values may differ between the two views, so they are not compared with
                // each other. What counts is whether a slot has an item, whether that is shown and
                // with which icon.
                QCOMPARE(xs[s] == NoView, ys[s] == NoView);
                QCOMPARE(batched.IsShown(xs[s]), single.IsShown(ys[s]));
                QCOMPARE(batched.IconShown(xs[s]), single.IconShown(ys[s]));
            }
            // The slots alone would not reveal an item that was replaced without being destroyed;
            // the number of live items does.
            QCOMPARE(batched.LiveItemCount(), single.LiveItemCount());
        }
    }

    void deletion_clearsLinksMaskBitsAndPictures_data()
    {
        QTest::addColumn<bool>("deleteA");
        QTest::addColumn<bool>("bConfirmedWest");
        QTest::addColumn<qint32>("maskA");
        QTest::addColumn<qint32>("maskB");
        QTest::newRow("delete B: A loses its east bit") << false << false << qint32(0) << qint32(0);
        // Link and mask are separate things: A's corridor gave B a link back but no bit, so just
        // the link has to go. The 4 expected for A is the deleted room's own mask, which deletion
        // leaves as it is.
        QTest::newRow("delete A: B's back-link goes, mask stays 0") << true << false << qint32(4) << qint32(0);
        QTest::newRow("delete A: B loses its west bit") << true << true << qint32(4) << qint32(0);
    }
    void deletion_clearsLinksMaskBitsAndPictures()
    {
        QFETCH(bool, deleteA);
        QFETCH(bool, bConfirmedWest);
        QFETCH(qint32, maskA);
        QFETCH(qint32, maskB);
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        TMap &map = state.CreateMap();
        AddRoomAt(map, 300, 300);
        map.Rooms[0].Corridors = 4;
        Apply(state, view, 0, 4);
        // B realises the corridor from its side as well: 64 is the bit of direction 7, west. That
        // finds A, links it again and adds another picture.
        if (bConfirmedWest) {
            map.Rooms[1].Unexplored = false;
            map.Rooms[1].Corridors = 64;
            Apply(state, view, 1, 64);
        }
        view.RedrawMap(map);
        Apply(state, view, 0, 4); // one more copy of the picture
        const int victim = deleteA ? 0 : 1;
        const int other = 1 - victim;
        map.Rooms[victim].Selected = true;
        // Copied before the deletion, to compare the row with later.
        const LinkRow victimLinks = map.Links[size_t(victim)];

        prompts.Answers = {true};
        QVERIFY(DeleteSelectedRoom(state, view, prompts));

        QCOMPARE(prompts.Asked, QStringList{"Удалить комнату?"});
        QCOMPARE(map.Rooms[0].Corridors, maskA);
        QCOMPARE(map.Rooms[1].Corridors, maskB);
        for (int d = 1; d <= 8; ++d)
            QCOMPARE(map.Link(other, d), -1);
        QCOMPARE(map.Links[size_t(victim)], victimLinks); // its own row is kept
        // Deleting does not erase the record, or the indexes in links and pictures would shift.
        // The room keeps its index and Id, is hidden, and is put back to (0, 0), unexplored and
        // unselected.
        const TRoom gone = map.Record(victim);
        QVERIFY(!view.IsShown(gone.RoomImage));
        QVERIFY(!RoomIsPresent(map, victim));
        QVERIFY(RoomIsPresent(map, other));
        QCOMPARE(gone.X, 0);
        QCOMPARE(gone.Y, 0);
        QVERIFY(gone.Unexplored && !gone.Selected);
        QCOMPARE(gone.Id, victim);
        // Two Apply calls give two pictures, three when B confirmed the corridor. All of them have
        // to be hidden, not just the first for that pair of rooms; their entries stay in the list.
        QVERIFY(map.Perexod.size() >= 2);
        for (ViewHandle picture : map.Perexod.Pictures)
            QVERIFY(!view.IsShown(picture));
        QCOMPARE(map.NextId, 2);
    }

    void deletion_answeredNo_changesNothing()
    {
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        TMap &map = state.CreateMap();
        AddRoomAt(map, 300, 300);
        Apply(state, view, 0, 4);
        view.RedrawMap(map);
        map.Rooms[1].Selected = true;
        prompts.Answers = {false};
        // The question comes before any change, so after a no the links, the position, the
        // selection and the picture are as they were.
        QVERIFY(!DeleteSelectedRoom(state, view, prompts));
        QCOMPARE(map.Link(0, 3), 1);
        QCOMPARE(map.PositionOf(1).x, 370);
        QVERIFY(map.Rooms[1].Selected);
        QVERIFY(view.IsShown(map.Perexod.Pictures[0]));
        // Yes with no room selected deletes nothing
        map.Rooms[1].Selected = false;
        prompts.Answers = {true};
        QVERIFY(!DeleteSelectedRoom(state, view, prompts));
        QVERIFY(RoomIsPresent(map, 1));
    }

    void deletedRoom_isNeverLinkedAgain()
    {
        // A deleted room lies at (0, 0) and moves with the map; a corridor
        // that ends there makes a new room instead of linking the hidden one.
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        TMap &map = state.CreateMap();
        AddRoomAt(map, 70, 0);
        AddRoomAt(map, 500, 500);
        view.RedrawMap(map);
        map.Rooms[1].Selected = true;
        prompts.Answers = {true};
        DeleteSelectedRoom(state, view, prompts);
        QCOMPARE(map.PositionOf(1).x, 0);
        // A move by nothing leaves the deleted room at (0, 0), exactly where the next corridor
        // ends.
        MoveMap(state, view, 0, 0);
        Apply(state, view, 0, 64); // west of (70, 0) is (0, 0)
        // Room 2 is the new one. Room 1 has the lower index and the same position and would have
        // been linked if it still took part in the search.
        QCOMPARE(map.RoomCount(), 3);
        QCOMPARE(map.Link(0, 7), 2);
    }

    void clearMap_asksEvenWithoutAMap()
    {
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        prompts.Answers = {true};
        ClearMapCommand(state, view, prompts);
        QCOMPARE(prompts.Asked, QStringList{"Очистить карту?"});
        // The queue needs no new answer here, as there is no map that could be lost.
        NewMapCommand(state, view, prompts);
        prompts.Answers = {false};
        ClearMapCommand(state, view, prompts);
        QVERIFY(state.CurrentMap);
        prompts.Answers = {true};
        ClearMapCommand(state, view, prompts);
        QVERIFY(!state.CurrentMap);
        // Clearing destroys the items of the map and not just the map data, so the view is empty
        // again.
        QCOMPARE(view.LiveItemCount(), 0);
    }

    void centring_movesEveryRoomByTheSameOffset()
    {
        AppState state;
        NullMapView view;
        CentreMap(state, view); // no map: nothing
        TMap &map = state.CreateMap();
        CentreMap(state, view); // no rooms: nothing
        AddRoomAt(map, 10, -20);
        AddRoomAt(map, 80, 50);
        CentreMap(state, view);
        // Room 0 sets the offset: from (10, -20) to (333, 275) is (323, 295). Room 1 takes the
        // same one, from (80, 50) to (403, 345).
        QCOMPARE(map.PositionOf(0).x, 333);
        QCOMPARE(map.PositionOf(0).y, 275);
        QCOMPARE(map.PositionOf(1).x, 403);
        QCOMPARE(map.PositionOf(1).y, 345);
        // the neighbour search follows the move
        Apply(state, view, 0, 8);
        QCOMPARE(map.RoomCount(), 2);
        QCOMPARE(map.Link(0, 4), 1);
    }

    // Long random sequences of growth, deletion and moving: the grid search
    // agrees with the plain scan, and every Id stays equal to its index.
    void randomSequences_keepInvariants()
    {
        QRandomGenerator rng(12345);
        for (int run = 0; run < 20; ++run) {
            AppState state;
            NullMapView view;
            ScriptedPrompts prompts;
            NewMapCommand(state, view, prompts);
            // Stays valid for the whole run, since none of the steps below replaces the map.
            TMap &map = *state.CurrentMap;
            // The test's own record of which rooms are gone, kept apart from the model so that the
            // plain scan does not depend on it.
            QVector<bool> deleted(1, false);
            map.Rooms[0].Unexplored = false;
            for (int step = 0; step < 300; ++step) {
                const int op = rng.bounded(10);
                int i = rng.bounded(map.RoomCount());
                // Draws again until a present room comes up. The loop ends because room 0 is
                // excluded from deletion below.
                while (deleted[i])
                    i = rng.bounded(map.RoomCount());
                if (op < 6) {
                    // About one room in four is unexplored for this step, so calls that realise
                    // nothing are mixed in as well.
                    map.Rooms[i].Unexplored = rng.bounded(4) == 0;
                    // check the search before growing
                    for (int d = 1; d <= 8; ++d) {
                        // Shifts each target by -4 to 4 px per axis, so that the search is tried
                        // on both sides of its 3 px limit.
                        const int x = map.PositionOf(i).x + DirectionDx(d) + rng.bounded(9) - 4;
                        const int y = map.PositionOf(i).y + DirectionDy(d) + rng.bounded(9) - 4;
                        QCOMPARE(map.FindRoomNear(x, y), ScanNear(map, deleted, x, y));
                    }
                    // Masks run from -20 to 299 and so include negative ones and those above 255.
                    Apply(state, view, i, qint32(rng.bounded(-20, 300)));
                    // Growth may have appended rooms; their new entries start as false, that is,
                    // present.
                    deleted.resize(map.RoomCount());
                } else if (op < 8 && i != 0) {
                    // Deletion works on the selected room, so any earlier selection is cleared to
                    // make i the one that goes.
                    for (RoomBody &r : map.Rooms)
                        r.Selected = false;
                    map.Rooms[i].Selected = true;
                    prompts.Answers = {true};
                    view.RedrawMap(map);
                    if (DeleteSelectedRoom(state, view, prompts))
                        deleted[i] = true;
                } else {
                    // Also reached when a deletion was drawn for room 0. Moving shifts the
                    // positions that the searches in later steps have to find.
                    MoveMap(state, view, rng.bounded(-200, 200), rng.bounded(-200, 200));
                }
                CheckInvariants(map);
            }
            for (int i = 0; i < map.RoomCount(); ++i) {
                for (int d = 1; d <= 8; ++d) {
                    const int l = map.Link(i, d);
                    // Rows of deleted rooms are skipped because deletion keeps them as they were,
                    // and they may name rooms that have gone since. A present room must have lost
                    // its links to each deleted one.
                    if (l >= 0 && !deleted[i])
                        QVERIFY2(!deleted[l], "a link points at a deleted room");
                }
            }
        }
    }
};

// A main function for a core application, without windows; the moc output for the class above is
// included after it.
QTEST_GUILESS_MAIN(ModelTest)
#include "tst_model.moc"
