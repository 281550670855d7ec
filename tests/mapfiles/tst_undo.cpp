// Undo and redo on the model alone, without a window: long random sequences
// of the player's actions, each a step, undone and redone in full. At every
// point the map (every record, deleted ones included, the links, the
// corridor list) and the file it saves are exactly those of the same point
// on the way there, and the view shows what the model holds.

#include "scriptedprompts.h"

#include "mapfiles/mapfile.h"
#include "model/centring.h"
#include "model/deletion.h"
#include "model/growth.h"
#include "model/mapchanges.h"
#include "model/nullmapview.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <variant>

namespace {

// Everything the model holds that undo must give back.
QByteArray Fingerprint(const AppState &state)
{
    // Rooms are written with their links in every direction and with the forgotten flag, so a
    // deleted room that comes back slightly different is noticed too. Pictures and selection are
    // left out; VerifyViewFollowsModel looks at the pictures.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << bool(state.CurrentMap) << state.ArchiveMerged;
    // Without a map the print is just the two flags, which still tells "no map" from a map without
    // rooms.
    if (!state.CurrentMap)
        return bytes;
    const TMap &map = *state.CurrentMap;
    out << map.NextId << map.RoomCount();
    for (int i = 0; i < map.RoomCount(); ++i) {
        const TRoom r = map.Record(i);
        out << r.X << r.Y << r.Id << r.Corridors << r.Unexplored << r.HasExit << r.FromArchive << r.Golems
            << r.Fountain << r.Treasure << r.Mark << r.IngredientsCost << r.Number << r.Ingredients << r.Comment
            << map.IsForgotten(i);
        for (int d = 1; d <= DirectionCount; ++d)
            out << map.Link(i, d);
    }
    // The corridors are written in list order, so undo must restore their order as well as their
    // set.
    for (int k = 0; k < map.Perexod.size(); ++k)
        out << map.Perexod.RoomA[size_t(k)] << map.Perexod.RoomB[size_t(k)];
    return bytes;
}

// A step that replaces the whole map. It holds the map and the merged flag from the other side of
// the step, and SwapMaps exchanges them with the state, so one call serves both undo and redo. A
// null map means there was none.
struct Swap
{
    std::unique_ptr<TMap> other;
    bool merged = false;
};
using Step = std::variant<RoomEdit, Swap>;

} // namespace

// mLog records changes to one particular map, so it is pointed at the current map again whenever a
// step may have put another in its place. The model, view, log and steps are members shared by the
// helpers, and the random test resets the model and steps for each seed.
class TestUndo : public QObject
{
    Q_OBJECT

    // Thousands of saves: in memory where the system offers a folder there.
    QTemporaryDir mDir{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/velmar-undo-XXXXXX")
                                                               : QDir::tempPath() + QStringLiteral("/velmar-undo-XXXXXX")};
    Settings mSettings;
    AppState mState;
    NullMapView mView;
    ScriptedPrompts mPrompts;
    ChangeLog mLog;
    // Step k leads from state k to state k + 1, so there is always one more recorded state than
    // there are steps.
    std::vector<Step> mSteps;
    QString mMergeFile;

    // Overwrites the same file on each call and returns its bytes. A map without rooms saves as an
    // empty file, so having no map returns a marker text to stay distinct from it.
    QByteArray SavedFile()
    {
        if (!mState.CurrentMap)
            return QByteArray("<no map>");
        const QString path = mDir.filePath(QStringLiteral("saved.map"));
        if (!SaveMap(mState, path, mSettings).ok())
            return QByteArray("<not saved>");
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    // Turns what the log has noted since the last step into a new one, or into nothing if no room
    // really changed. No Start follows, so the log must go on recording the same map after Finish.
    void Commit()
    {
        RoomEdit edit = mLog.Finish();
        if (!edit.IsEmpty())
            mSteps.emplace_back(std::move(edit));
    }

    // Runs a whole-map action; a step when it changed the map.
    template <class Action>
    void WholeMap(Action action)
    {
        // Changes still in the log come before this action, so they must become a step first to
        // keep the order.
        Commit();
        Swap swap;
        // Copied before the action runs, since afterwards the old map may be gone.
        swap.other = mState.CurrentMap ? CopyMapData(*mState.CurrentMap) : nullptr;
        swap.merged = mState.ArchiveMerged;
        // The log lets go of the map because the action may replace it, and the copy already holds
        // everything undo needs.
        mLog.Start(nullptr);
        if (action())
            mSteps.emplace_back(std::move(swap));
        mLog.Start(mState.CurrentMap.get());
    }

    void Apply(Step &step, bool redo)
    {
        if (auto *edit = std::get_if<RoomEdit>(&step)) {
            if (redo)
                edit->Redo(mState, mView);
            else
                edit->Undo(mState, mView);
        } else {
            Swap &swap = std::get<Swap>(step);
            SwapMaps(mState, mView, swap.other, swap.merged);
        }
        // Restarted after either kind of step: a swap changes which map is current, and the
        // changes made by undo or redo itself must not turn into a new step.
        mLog.Start(mState.CurrentMap.get());
    }

    // Draws up to 50 times and gives -1 if each draw hit a deleted room. So -1 does not prove that
    // no room is left, and the caller then skips actions that need one.
    int RandomPresentRoom(QRandomGenerator &rng)
    {
        const TMap &map = *mState.CurrentMap;
        for (int tries = 0; tries < 50; ++tries) {
            const int i = int(rng.bounded(map.RoomCount()));
            if (!map.IsForgotten(i))
                return i;
        }
        return -1;
    }

    // Clears the other selections first, because the commands that follow act on whatever is
    // selected. The room must be a valid index.
    void Select(int room)
    {
        for (RoomBody &r : mState.CurrentMap->Rooms)
            r.Selected = false;
        mState.CurrentMap->Rooms[size_t(room)].Selected = true;
    }

    // One random action of the player's, as the window carries it out.
    void RandomAction(QRandomGenerator &rng)
    {
        // The limits below are percentages: 2 new map, 2 clear, 3 merge, 5 move, 2 centre, 8
        // delete, 10 texts and the remaining 68 the room dialog. Without a map the action is
        // always a new one.
        const int kind = int(rng.bounded(100));
        if (!mState.CurrentMap || kind < 2) {
            // Assigning replaces the queue, so an answer left unused by an earlier action cannot
            // reach this question.
            mPrompts.Answers = {true};
            WholeMap([&] { return NewMapCommand(mState, mView, mPrompts); });
            return;
        }
        TMap &map = *mState.CurrentMap;
        const int room = RandomPresentRoom(rng);
        if (kind < 4) {
            mPrompts.Answers = {true};
            WholeMap([&] { return ClearMapCommand(mState, mView, mPrompts); });
        } else if (kind < 7) {
            WholeMap([&] {
                const bool ok = LoadMap(mState, mView, mMergeFile, LoadMode::Merge, mSettings).ok();
                // Once set, the flag stays set through later merges, even failed ones. WholeMap
                // noted its earlier value, so undo can take it back.
                mState.ArchiveMerged = mState.ArchiveMerged || ok;
                return ok;
            });
        } else if (kind < 12) {
            MoveMap(mState, mView, int(rng.bounded(-300, 300)), int(rng.bounded(-300, 300)));
            Commit();
        } else if (kind < 14) {
            CentreMap(mState, mView);
            Commit();
        } else if (room < 0) {
            return;
        } else if (kind < 22 && room > 0) {
            // Room 0 is never deleted here: when it is drawn with such a kind, the condition fails
            // and the texts branch below runs instead.
            Select(room);
            mPrompts.Answers = {true};
            DeleteSelectedRoom(mState, mView, mPrompts);
            Commit();
        } else if (kind < 32) {
            // The comment dialog, the ingredient dialogs: texts and cost.
            map.NoteRoom(room);
            // NoteRoom has to come before the first write, while the old values are still there to
            // be kept for undo.
            RoomBody &r = map.Rooms[size_t(room)];
            r.Comment = QStringLiteral("заметка %1").arg(rng.bounded(1000));
            r.Ingredients = rng.bounded(2) ? QStringLiteral("хмель\rгагат") : QString();
            r.IngredientsCost = int(rng.bounded(100));
            r.Treasure = 1;
            // ApplyCorridors takes its request from this shared field, so bits left by an earlier
            // action must be cleared first.
            mState.PendingCorridors = 0;
            ApplyCorridors(mState, mView, room);
            Commit();
        } else {
            // "Готово" in the room dialog and the re-apply after it.
            map.NoteRoom(room);
            RoomBody &r = map.Rooms[size_t(room)];
            r.Unexplored = rng.bounded(8) == 0;
            r.Golems = int(rng.bounded(4));
            r.Fountain = int(rng.bounded(6));
            // A room with golems gets no treasure; otherwise the value is 0 to 2.
            r.Treasure = r.Golems ? 0 : int(rng.bounded(3));
            r.Mark = int(rng.bounded(5));
            r.HasExit = rng.bounded(10) == 0;
            r.Number = QString::number(rng.bounded(500));
            r.Corridors = qint32(rng.bounded(256));
            mState.PendingCorridors = r.Corridors;
            Select(room);
            ReapplySelectedRooms(mState, mView);
            Commit();
        }
    }

    // The view shows what the model holds: deleted rooms and their
    // corridors hidden, everything else shown, one picture per entry.
    void VerifyViewFollowsModel()
    {
        if (!mState.CurrentMap)
            return;
        const TMap &map = *mState.CurrentMap;
        for (int i = 0; i < map.RoomCount(); ++i) {
            const RoomBody &r = map.Rooms[size_t(i)];
            QVERIFY(r.RoomImage != NoView);
            QCOMPARE(mView.IsShown(r.RoomImage), !map.IsForgotten(i));
            QCOMPARE(r.Id, i);
        }
        QCOMPARE(map.NextId, map.RoomCount());
        for (int k = 0; k < map.Perexod.size(); ++k) {
            // A corridor is shown only while both of its rooms are present; deleting either end
            // hides it.
            const bool live = !map.IsForgotten(map.Perexod.RoomA[size_t(k)]) && !map.IsForgotten(map.Perexod.RoomB[size_t(k)]);
            QCOMPARE(mView.IsShown(map.Perexod.Pictures[size_t(k)]), live);
        }
        // Links of present rooms go both ways.
        for (int i = 0; i < map.RoomCount(); ++i) {
            if (map.IsForgotten(i))
                continue;
            for (int d = 1; d <= DirectionCount; ++d) {
                // A negative link means there is no neighbour in that direction.
                const int j = map.Link(i, d);
                if (j < 0)
                    continue;
                QVERIFY(j < map.RoomCount());
                // If room i leads to j in direction d, j must lead back to i in the opposite one.
                // The rule is not applied to a deleted neighbour.
                if (!map.IsForgotten(j))
                    QCOMPARE(map.Link(j, Opposite(d)), i);
            }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        // All the switches are on, so the saved files compared later hold the ingredients and
        // comments as well.
        mSettings.saveinfoingrs = mSettings.loadinfoingrs = true;
        mSettings.savekomments = mSettings.loadkomments = true;
        // The map merged in: a few explored rooms around the centre.
        AppState other;
        NullMapView view;
        TMap &map = other.CreateMap();
        CreateFirstRoom(map, view);
        map.Rooms[0].Unexplored = false;
        other.PendingCorridors = DirectionBit(1) | DirectionBit(3) | DirectionBit(6);
        ApplyCorridors(other, view, 0);
        // Room 1 exists only once ApplyCorridors has grown it from room 0, so the order of these
        // calls matters.
        map.Rooms[1].Unexplored = false;
        map.Rooms[1].Comment = QStringLiteral("из архива");
        other.PendingCorridors = DirectionBit(2);
        ApplyCorridors(other, view, 1);
        view.RedrawMap(map);
        mMergeFile = mDir.filePath(QStringLiteral("archived.map"));
        QVERIFY(SaveMap(other, mMergeFile, mSettings).ok());
    }

    void randomSequence_undoneAndRedoneInFull_givesTheSameMapAtEveryStep_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("actions");
        for (quint32 seed : {1u, 2u, 3u, 17u, 2024u})
            QTest::addRow("seed %u", seed) << seed << 1000;
    }
    void randomSequence_undoneAndRedoneInFull_givesTheSameMapAtEveryStep()
    {
        QFETCH(quint32, seed);
        QFETCH(int, actions);
        QRandomGenerator rng(seed);
        // The rows run on the same object, so state and steps from the previous seed are dropped.
        // The first new map is the starting point and not a step: it becomes entry 0 of both
        // lists.
        mState = AppState();
        mSteps.clear();
        mLog.Start(nullptr);
        mPrompts.Answers = {true};
        NewMapCommand(mState, mView, mPrompts);
        mLog.Start(mState.CurrentMap.get());

        std::vector<QByteArray> prints{Fingerprint(mState)};
        std::vector<QByteArray> files{SavedFile()};
        for (int a = 0; a < actions; ++a) {
            const size_t before = mSteps.size();
            RandomAction(rng);
            if (mSteps.size() != before) {
                prints.push_back(Fingerprint(mState));
                files.push_back(SavedFile());
            }
            // An action may add one step at most; two at once would leave the lists a state short
            // and fail here.
            QCOMPARE(mSteps.size() + 1, prints.size());
        }
        // With 1000 actions, more than 750 must have become steps. Otherwise the walk back and
        // forth would prove little.
        QVERIFY2(mSteps.size() > size_t(actions) * 3 / 4, "most actions change the map");

        // The test and decrement in one keep the unsigned index from wrapping below 0. Undoing
        // step k must lead to state k, and redoing it below to state k + 1.
        for (size_t k = mSteps.size(); k-- > 0;) {
            Apply(mSteps[k], false);
            QVERIFY2(Fingerprint(mState) == prints[k], qPrintable(QStringLiteral("undo to step %1").arg(k)));
            QVERIFY2(SavedFile() == files[k], qPrintable(QStringLiteral("file after undo to step %1").arg(k)));
            VerifyViewFollowsModel();
        }
        for (size_t k = 0; k < mSteps.size(); ++k) {
            Apply(mSteps[k], true);
            QVERIFY2(Fingerprint(mState) == prints[k + 1], qPrintable(QStringLiteral("redo of step %1").arg(k)));
            QVERIFY2(SavedFile() == files[k + 1], qPrintable(QStringLiteral("file after redo of step %1").arg(k)));
            VerifyViewFollowsModel();
        }
    }

    // A one-room edit on a big map keeps the room, not the map.
    void oneRoomEdit_onBigMap_keepsOnlyThatRoom()
    {
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        for (int i = 0; i < 20000; ++i) {
            // Lays the rooms out in rows of 200: room 205 goes to column 5 of row 1.
            const int k = map.AddRoomRecordAt((i % 200) * GridStep, (i / 200) * GridStep, false);
            map.Rooms[size_t(k)].Id = k;
        }
        map.NextId = map.RoomCount();
        view.RedrawMap(map);
        ChangeLog log;
        log.Start(&map);
        map.NoteRoom(5);
        map.Rooms[5].Comment = QStringLiteral("здесь");
        const RoomEdit edit = log.Finish();
        QVERIFY(!edit.IsEmpty());
        // The bound is far below what a copy of 20000 rooms would take, so an edit that kept the
        // whole map would fail here.
        QVERIFY2(edit.Bytes() < 4096, qPrintable(QString::number(edit.Bytes())));
        edit.Undo(state, view);
        QCOMPARE(map.Rooms[5].Comment, QString());
        edit.Redo(state, view);
        QCOMPARE(map.Rooms[5].Comment, QStringLiteral("здесь"));
        // Noting a room and leaving it as it was is no step.
        log.Start(&map);
        map.NoteRoom(7);
        QVERIFY(log.Finish().IsEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
