// The map document announces each step, undo and redo once, after the map
// changed: which rooms changed or were appended, a move of every room, or a
// map that took another's place; and it keeps the file name and whether
// the map holds unsaved changes. The steps are taken as the history takes
// them: an edit, then Finish; a whole-map command keeps a copy and swaps.

#include "scriptedprompts.h"

#include "model/centring.h"
#include "model/deletion.h"
#include "model/growth.h"
#include "model/mapdocument.h"
#include "model/nullmapview.h"
#include "model/walk.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <variant>

namespace {

// Picks one case of the switch below. Load, New, Clear and Merge go through wholeMap and end up as
// a SwapStep; the other cases change the map in place and become a RoomEdit when Finish closes
// them.
enum class Edit { RoomDialog, Growth, GrowthOfTwo, Deletion, WalkStep, Drag, DragAlongOneAxis, Centring, Load, New, Clear, Merge };

// The side of a whole-map step that is not current. MapDocument::Swap exchanges it with the
// document's own map, merged flag and file name, so the same call with the same object undoes the
// step and then redoes it.
struct SwapStep
{
    std::unique_ptr<TMap> other;
    bool merged = false;
    QString fileName;
};

// What the document announced, in order: "rooms 1,2", "moved 10,-5",
// "replaced".
class Recorder
{
public:
    // The lambdas capture this, so each connection takes mContext as its context object: Qt drops
    // it when the recorder dies, even if the document lives on.
    explicit Recorder(MapDocument &document)
    {
        QObject::connect(&document, &MapDocument::RoomsChanged, &mContext, [this](const QVector<int> &rooms) {
            // The order inside the signal does not matter to the tests, so a copy is sorted.
            // Duplicates stay: a room announced twice would read "rooms 1,1" and fail the
            // comparison.
            QVector<int> sorted = rooms;
            std::sort(sorted.begin(), sorted.end());
            QStringList parts;
            for (int room : sorted)
                parts << QString::number(room);
            Heard << QStringLiteral("rooms ") + parts.join(QLatin1Char(','));
        });
        QObject::connect(&document, &MapDocument::MapMoved, &mContext, [this](int dx, int dy) {
            Heard << QStringLiteral("moved %1,%2").arg(dx).arg(dy);
        });
        QObject::connect(&document, &MapDocument::MapReplaced, &mContext,
                         [this] { Heard << QStringLiteral("replaced"); });
    }
    // Hands over the list and empties it, so each comparison sees just what was announced since
    // the previous one.
    QStringList Take() { return std::exchange(Heard, QStringList()); }
    QStringList Heard;

private:
    // Declared after Heard and therefore destroyed before it: the connections are gone by the time
    // the list they write to goes away.
    QObject mContext;
};

} // namespace

// The data table stores its cells by metatype, which addColumn<Edit> and QFETCH rely on. The macro
// specialises a Qt template, so it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(Edit)

class TestMapDocument : public QObject
{
    Q_OBJECT

    // Rooms 0 and 1, east of it, both explored.
    static void TwoRooms(MapDocument &document, NullMapView &view)
    {
        // ApplyCorridors reads its mask from the state, not from a parameter. Direction 3 is east,
        // so room 0 grows room 1 there. Room 0 is marked explored first, because an unexplored
        // room grows nothing; room 1 is made unexplored and gets its mark afterwards.
        AppState &state = document.State();
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        map.Rooms[0].Unexplored = false;
        state.PendingCorridors = DirectionBit(3);
        ApplyCorridors(state, view, 0);
        map.Rooms[1].Unexplored = false;
        view.RedrawMap(map);
        document.Replaced();
    }

    // The caller owns the map, and its items are hidden because another map may be on view.
    // Whoever adopts it calls ShowWholeMap if it is to be seen, as the Load case does.
    static std::unique_ptr<TMap> OtherMap(NullMapView &view)
    {
        auto map = std::make_unique<TMap>();
        CreateFirstRoom(*map, view);
        HideWholeMap(*map, view);
        return map;
    }

private slots:
    void edits_announceWhatChanged_onceEach_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<QStringList>("undone");
        const QStringList replaced{QStringLiteral("replaced")};
        QTest::newRow("room dialog") << Edit::RoomDialog << QStringList{"rooms 1"} << QStringList{"rooms 1"};
        QTest::newRow("growth by a corridor")
            << Edit::Growth << QStringList{"rooms 1,2"} << QStringList{"rooms 1,2"};
        QTest::newRow("growth by two corridors")
            << Edit::GrowthOfTwo << QStringList{"rooms 1,2,3"} << QStringList{"rooms 1,2,3"};
        // Deleting room 1 changes room 0 as well, which loses its link to it, so both are
        // announced. An undone growth likewise names the rooms that it takes away again.
        QTest::newRow("deletion") << Edit::Deletion << QStringList{"rooms 0,1"} << QStringList{"rooms 0,1"};
        QTest::newRow("walk step") << Edit::WalkStep << QStringList{"rooms 1,2"} << QStringList{"rooms 1,2"};
        QTest::newRow("drag") << Edit::Drag << QStringList{"moved 40,-25"} << QStringList{"moved -40,25"};
        QTest::newRow("drag along one axis")
            << Edit::DragAlongOneAxis << QStringList{"moved 70,0"} << QStringList{"moved -70,0"};
        // Filled in by the test from where the first room went.
        QTest::newRow("centring") << Edit::Centring << QStringList() << QStringList();
        QTest::newRow("load") << Edit::Load << replaced << replaced;
        QTest::newRow("new") << Edit::New << replaced << replaced;
        QTest::newRow("clear") << Edit::Clear << replaced << replaced;
        QTest::newRow("merge") << Edit::Merge << replaced << replaced;
    }

    void edits_announceWhatChanged_onceEach()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, done);
        QFETCH(QStringList, undone);
        MapDocument document;
        NullMapView view;
        ScriptedPrompts prompts;
        TwoRooms(document, view);
        document.Finish();
        AppState &state = document.State();
        Recorder recorder(document);

        std::variant<RoomEdit, SwapStep> step;
        // Does what the history does for a whole-map command. The copy, the merged flag and the
        // file name are taken before the operation, which may destroy the map or rename the
        // document. The log is detached before the change, and Replaced comes after it, when the
        // new map is in place.
        auto wholeMap = [&](auto operation) {
            SwapStep swap;
            swap.other = CopyMapData(*state.CurrentMap);
            swap.merged = state.ArchiveMerged;
            swap.fileName = document.FileName();
            document.DetachLog();
            QVERIFY(operation());
            document.Replaced();
            step = std::move(swap);
        };
        // Where room 0 stood before any edit; the centring case works out its expected offset from
        // this.
        const qint32 firstX = state.CurrentMap->PositionOf(0).x;
        const qint32 firstY = state.CurrentMap->PositionOf(0).y;
        // Good only as long as this map object lives. The whole-map cases may put another map in
        // its place or leave none, so their lambdas go through state.CurrentMap.
        TMap &map = *state.CurrentMap;
        switch (edit) {
        case Edit::RoomDialog:
            // NoteRoom comes before the direct write to the room; the cases that change rooms just
            // through the model functions do without it.
            map.NoteRoom(1);
            map.Rooms[1].Golems = 2;
            SelectOnly(map, 1);
            state.PendingCorridors = map.Rooms[1].Corridors;
            ReapplySelectedRooms(state, view);
            break;
        case Edit::Growth:
            // The room's present corridors stay in the mask and south, direction 5, is added. With
            // two rooms on the map, the new one gets index 2.
            state.PendingCorridors = map.Rooms[1].Corridors | DirectionBit(5);
            ApplyCorridors(state, view, 1);
            break;
        case Edit::GrowthOfTwo:
            state.PendingCorridors = map.Rooms[1].Corridors | DirectionBit(4) | DirectionBit(5);
            ApplyCorridors(state, view, 1);
            break;
        case Edit::Deletion:
            SelectOnly(map, 1);
            prompts.Answers = {true};
            QVERIFY(DeleteSelectedRoom(state, view, prompts));
            break;
        case Edit::WalkStep:
            // Nothing lies south of room 1, so the step makes a room and returns its index, 2.
            QCOMPARE(WalkStep(state, view, 1, 5, false), 2);
            break;
        case Edit::Drag: MoveMap(state, view, 40, -25); break;
        case Edit::DragAlongOneAxis: MoveMap(state, view, 70, 0); break;
        case Edit::Centring:
            // Moves the map away first so that centring has something to do. Finish closes that
            // move as a step of its own and Take drops its announcement, leaving just the centring
            // to compare.
            MoveMap(state, view, 70, 30);
            document.Finish();
            recorder.Take();
            CentreMap(state, view);
            break;
        case Edit::Load:
            wholeMap([&] {
                DisposeMap(state, view);
                state.AdoptMap(OtherMap(view));
                ShowWholeMap(*state.CurrentMap, view);
                document.SetFileName(QStringLiteral("/tmp/другая.map"));
                return true;
            });
            break;
        case Edit::New:
            prompts.Answers = {true};
            wholeMap([&] { return NewMapCommand(state, view, prompts); });
            break;
        case Edit::Clear:
            prompts.Answers = {true};
            wholeMap([&] { return ClearMapCommand(state, view, prompts); });
            break;
        case Edit::Merge:
            // Grows the same map object in place, yet "replaced" is expected and not "rooms 1,2":
            // the log is detached, and Replaced announces the whole map.
            wholeMap([&] {
                state.PendingCorridors = state.CurrentMap->Rooms[1].Corridors | DirectionBit(1);
                ApplyCorridors(state, view, 1);
                state.ArchiveMerged = true;
                return true;
            });
            break;
        }
        // Room 0 stood at first + (70, 30) before the centring, so the rest of the difference is
        // the centring's own move. Had it begun at the centre, this would give "moved -70,-30",
        // and "moved 70,30" for the undo.
        if (edit == Edit::Centring) {
            const qint32 dx = state.CurrentMap->PositionOf(0).x - firstX - 70;
            const qint32 dy = state.CurrentMap->PositionOf(0).y - firstY - 30;
            QVERIFY(dx != 0 || dy != 0);
            done = QStringList{QStringLiteral("moved %1,%2").arg(dx).arg(dy)};
            undone = QStringList{QStringLiteral("moved %1,%2").arg(-dx).arg(-dy)};
        }
        // A default variant holds its first alternative, RoomEdit, so this is true for the cases
        // that did not go through wholeMap. Their edit is still open, and Finish both announces it
        // and returns it for undo and redo.
        if (std::holds_alternative<RoomEdit>(step)) {
            step = document.Finish();
            QVERIFY(!std::get<RoomEdit>(step).IsEmpty());
        }
        QCOMPARE(recorder.Take(), done);
        // A second Finish with nothing new says nothing.
        QVERIFY(document.Finish().IsEmpty());
        QCOMPARE(recorder.Take(), QStringList());

        // The second round starts from what the first undo and redo left behind, so it shows that
        // a step can be used again and announces the same each time.
        for (int round = 0; round < 2; ++round) {
            if (auto *roomEdit = std::get_if<RoomEdit>(&step)) {
                document.Undo(*roomEdit, view);
                QCOMPARE(recorder.Take(), undone);
                document.Redo(*roomEdit, view);
            } else {
                SwapStep &swap = std::get<SwapStep>(step);
                // Swap writes the map it takes out back into swap, which makes the second,
                // identical call the redo.
                document.Swap(swap.other, swap.merged, swap.fileName, view);
                QCOMPARE(recorder.Take(), undone);
                document.Swap(swap.other, swap.merged, swap.fileName, view);
            }
            QCOMPARE(recorder.Take(), done);
        }
    }

    void mapReplacedBehindTheLog_isAnnouncedAtTheNextStep()
    {
        MapDocument document;
        NullMapView view;
        TwoRooms(document, view);
        Recorder recorder(document);
        // The old map stays alive meanwhile, so the new one is at another
        // address.
        std::unique_ptr<TMap> old = std::move(document.State().CurrentMap);
        HideWholeMap(*old, view);
        document.State().AdoptMap(OtherMap(view));
        // The log still belongs to the old map. Finish has no edit to return, but it notices the
        // other map, announces it and attaches the log to it.
        QVERIFY(!document.LogFollowsMap());
        QVERIFY(document.Finish().IsEmpty());
        QCOMPARE(recorder.Take(), QStringList{QStringLiteral("replaced")});
        // The log follows the new map from then on.
        document.State().CurrentMap->NoteRoom(0);
        document.State().CurrentMap->Rooms[0].Mark = 3;
        document.Finish();
        QCOMPARE(recorder.Take(), QStringList{QStringLiteral("rooms 0")});
    }

    void modifiedAndFileName_followTheHistoryAndTheSwaps()
    {
        MapDocument document;
        NullMapView view;
        QSignalSpy modified(&document, &MapDocument::ModifiedChanged);
        QSignalSpy named(&document, &MapDocument::FileNameChanged);
        // Without a map nothing is modified, whatever the history says.
        document.SetUnsaved(true);
        QVERIFY(!document.IsModified());
        QCOMPARE(modified.count(), 0);
        TwoRooms(document, view); // a map appears: now it is
        QVERIFY(document.IsModified());
        // takeFirst empties the spy again, so the counts further down start from zero.
        QCOMPARE(modified.count(), 1);
        QCOMPARE(modified.takeFirst().at(0).toBool(), true);
        document.SetUnsaved(true);
        QCOMPARE(modified.count(), 0);
        document.SetUnsaved(false);
        QCOMPARE(modified.takeFirst().at(0).toBool(), false);

        // Setting the name it already has is silent: two calls, one signal.
        document.SetFileName(QStringLiteral("/карты/первая.map"));
        document.SetFileName(QStringLiteral("/карты/первая.map"));
        QCOMPARE(named.count(), 1);
        QCOMPARE(named.takeFirst().at(0).toString(), QStringLiteral("/карты/первая.map"));

        // A swap brings the other map's file name; with no map there,
        // nothing is modified.
        std::unique_ptr<TMap> none;
        bool merged = false;
        QString otherName;
        // The signal from this call is cleared away so that just the one caused by the swap is
        // counted. The unsaved state outlasts the time without a map: after the swap back the
        // document is modified again with no further SetUnsaved.
        document.SetUnsaved(true);
        modified.clear();
        document.Swap(none, merged, otherName, view);
        QVERIFY(!document.State().CurrentMap);
        QCOMPARE(document.FileName(), QString());
        QCOMPARE(otherName, QStringLiteral("/карты/первая.map"));
        QCOMPARE(named.count(), 1);
        QCOMPARE(modified.count(), 1);
        QCOMPARE(modified.takeFirst().at(0).toBool(), false);
        document.Swap(none, merged, otherName, view);
        QCOMPARE(document.FileName(), QStringLiteral("/карты/первая.map"));
        QVERIFY(document.IsModified());
    }
};

// No widgets or windows are needed, so a core application is enough. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMapDocument)
#include "tst_mapdocument.moc"
