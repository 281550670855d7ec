// Loading a map: replacing and merging, short, large and garbage files,
// repeated texts, and the failures that must leave the current map as it was.
#include "mapfiletesting.h"
#include "model/deletion.h"
#include "scriptedprompts.h"

#include <QBuffer>

// Each test builds map bytes with Room or RawRecord, feeds them to LoadMap, LoadMapFromDevice or
// OpenMapCommand, and then inspects state.CurrentMap. The state is created afresh for each case,
// so cases share only the folder that Write and Path use. Successful loads are checked for room
// order, links and texts. Failed ones are checked through the address of the current map together
// with its contents, because a merge works inside the existing map and an unchanged address alone
// would prove little.
class TestMapLoad : public MapFileFixture
{
    Q_OBJECT

private slots:
    // QtTest runs this first and starts none of the tests if it fails, so a folder that could not
    // be created shows up once and not as a string of load errors.
    void initTestCase() { QVERIFY(mDir.isValid()); }

    void load_replace_renumbersAndRebuildsLinks()
    {
        // Stored Ids are 777; two explored rooms joined east-west, the east
        // one also with a corridor north, which grows an unexplored room.
        Write("pair.map", Room(400, 300, DirectionBit(3), Komnata)
                              + Room(470, 300, DirectionBit(7) | DirectionBit(1)));
        AppState state;
        NullMapView view;
        // Set beforehand so that the check after loading proves that Replace clears the flag, and
        // does not just see its default.
        state.ArchiveMerged = true;
        QVERIFY(LoadMap(state, view, Path("pair.map"), LoadMode::Replace, {}).ok());
        const TMap &map = *state.CurrentMap;
        QCOMPARE(state.ArchiveMerged, false);
        QCOMPARE(map.RoomCount(), 3);
        // Ids are given out again from 0 in file order, and the grown room follows the stored
        // ones: 0 and 1 come from the file, 2 is the unexplored room, so the next free Id is 3.
        QCOMPARE(map.NextId, 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(map.Rooms[i].Id, i);
            QCOMPARE(map.Rooms[i].FromArchive, false);
            QVERIFY(map.Rooms[i].RoomImage != NoView); // drawn
        }
        QCOMPARE(map.PositionOf(0).x, 400);
        QCOMPARE(map.Rooms[0].Number, QStringLiteral("Комната"));
        // Direction 3 is east, 7 west and 1 north. Room 1 lies 70 to the east of room 0, so the
        // link must be found from both ends.
        QCOMPARE(map.Link(0, 3), 1);
        QCOMPARE(map.Link(1, 7), 0);
        QCOMPARE(map.Link(1, 1), 2);
        QCOMPARE(map.PositionOf(2).x, 470);
        // North is towards smaller y and one step is 70, so the room grown from (470, 300) must
        // stand at (470, 230).
        QCOMPARE(map.PositionOf(2).y, 230);
        QCOMPARE(map.Rooms[2].Unexplored, true);
        QCOMPARE(map.Perexod.size(), 3);
        QCOMPARE(state.PendingCorridors, 0);
    }

    void load_incompleteLastRecord_isIgnored_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("extra");
        // A record takes 808 bytes, so 807 is the longest file that still holds none. Loading it
        // succeeds and gives an empty map.
        QTest::newRow("short of one record") << 0 << 807;
        QTest::newRow("one and a byte") << 1 << 1;
        QTest::newRow("three and most of one") << 3 << 700;
        QTest::newRow("exact") << 2 << 0;
    }
    void load_incompleteLastRecord_isIgnored()
    {
        QFETCH(int, records);
        QFETCH(int, extra);
        QByteArray bytes;
        for (int i = 0; i < records; ++i)
            bytes += Room(1000 * i, 0, 0);
        // The cut-off record has all eight corridor bits set and lies far from the others. If it
        // were taken by mistake, the room count would be wrong by at least one.
        bytes += Room(-9999, -9999, 0xFF).left(extra);
        Write("partial.map", bytes);
        AppState state;
        NullMapView view;
        QVERIFY(LoadMap(state, view, Path("partial.map"), LoadMode::Replace, {}).ok());
        QCOMPARE(state.CurrentMap->RoomCount(), records);
    }

    void load_largeFile_readsEveryRecordAcrossBlocks()
    {
        // More records than one read block holds, with a tail, so records
        // straddle block boundaries.
        const int n = 9000;
        QByteArray bytes;
        bytes.reserve(qsizetype(n) * MapRecordSize + 5);
        // Number holds the record's own index and x is a multiple of it, so a record read from a
        // shifted offset or put in the wrong slot is noticed in either field.
        for (int i = 0; i < n; ++i)
            bytes += Room(i * 1000, 7, 0, QByteArray::number(i));
        bytes += "tail!";
        Write("large.map", bytes);
        AppState state;
        NullMapView view;
        QVERIFY(LoadMap(state, view, Path("large.map"), LoadMode::Replace, {}).ok());
        QCOMPARE(state.CurrentMap->RoomCount(), n);
        // Probes the first and last records and both sides of indices 256 and 4096, where a slip
        // at a block boundary or in growing storage is likely to show.
        for (int i : {0, 255, 256, 257, 4095, 4096, 4097, n - 1}) {
            QCOMPARE(state.CurrentMap->PositionOf(i).x, i * 1000);
            QCOMPARE(state.CurrentMap->Rooms[i].Number, QString::number(i));
        }
    }

    // Texts equal to the previous room's are shared when loading; near
    // misses (same length, same start, clamped lengths, skipped records,
    // block edges) must still read exactly what each record holds.
    void load_repeatedTexts_everyRoomReadsItsOwnRecord()
    {
        // The two long texts fill the field and differ only in their last byte, so a comparison
        // that stops early would take one for the other.
        const QByteArray long1(253, '\xE0'), long2 = long1.left(252) + '\xE1';
        const QList<QPair<QByteArray, int>> texts = {
            {Komnata, -1}, {Komnata, -1}, {Komnata.left(6), -1}, {Komnata.left(6) + 'X', -1},
            {Komnata, -1}, {{}, -1}, {{}, -1}, {long1, -1}, {long2, -1}, {long1, 255},
            {long2, 255}, {long2, 254}, {Yozh, -1}, {Yozh, -1},
        };
        QByteArray bytes;
        QList<QByteArray> records;
        for (int i = 0; i < 600; ++i) {
            const auto &t = texts[i % texts.size()];
            // The first and last texts change with each room while the middle one stays for three
            // rooms, so a field may repeat while its neighbours change. For i = 4 the outer texts
            // are entry 4 and the middle one is entry 1.
            const auto &u = texts[(i / 3) % texts.size()];
            RawRecord r;
            r.bytes = Room(i * 70, 0, 0);
            r.Text(40, t.first, t.second).Text(294, u.first, u.second).Text(552, t.first, t.second);
            records.append(r.bytes);
            bytes += r.bytes;
            // Repeats the record at i = 3, 10, 17 and so on, 86 times, giving 686 records in all.
            // Replace keeps them all, while merge ends with 600 rooms.
            if (i % 7 == 3) { // a record on an occupied place: merge skips it
                records.append(r.bytes);
                bytes += r.bytes;
            }
        }
        Write("repeated.map", bytes);
        for (LoadMode mode : {LoadMode::Replace, LoadMode::Merge}) {
            AppState state;
            NullMapView view;
            QVERIFY(LoadMap(state, view, Path("repeated.map"), mode, AllSwitches(true)).ok());
            const TMap &map = *state.CurrentMap;
            int room = 0;
            for (int k = 0; k < records.size(); ++k) {
                // Different values of i give different x, so equal neighbours are exactly the
                // repeats added above. The room index does not advance for them and from there on
                // lags behind the record index.
                if (mode == LoadMode::Merge && k > 0 && records[k] == records[k - 1])
                    continue;
                // Decoding each record by itself gives the expected texts, independent of whatever
                // the loader shares between neighbouring rooms.
                const TMapFileRecord expected = DecodeMapRecord(records[k].constData());
                QCOMPARE(map.PositionOf(room).x, expected.X);
                // A merge leaves Number empty even with the switches on, while ingredients and
                // comment come through in both modes.
                QCOMPARE(map.Rooms[room].Number, mode == LoadMode::Replace ? expected.Number : QString());
                QCOMPARE(map.Rooms[room].Ingredients, expected.Ingredients);
                QCOMPARE(map.Rooms[room].Comment, expected.Comment);
                ++room;
            }
            QCOMPARE(map.RoomCount(), room);
        }
    }

    void load_merge_skipsOccupiedPositionsAndRebuildsPictures()
    {
        AppState state;
        RecordingView view;
        Grow(state, view); // room 0 at the centre, 1 south of it, 2 east of it
        // This reference is still used after the load, which holds only because a merge fills the
        // existing map and does not put a new one in its place.
        TMap &map = *state.CurrentMap;
        map.Rooms[2].Selected = true; // deleted: its record moves to (0, 0)
        ScriptedPrompts yes;
        yes.Answers.enqueue(true);
        QVERIFY(DeleteSelectedRoom(state, view, yes));
        // Gives room 1 contents that differ from both records placed on it, so the checks below
        // can tell a skipped record from one that overwrote the room.
        map.Rooms[1].Unexplored = false;
        map.Rooms[1].Number = QStringLiteral("юг");
        // A copy of the handles, since the merge rebuilds the list inside the map and the old
        // values are needed to look them up among the destroyed ones.
        const std::vector<ViewHandle> oldPictures = map.Perexod.Pictures;
        QCOMPARE(oldPictures.size(), size_t(2));

        const qint32 cx = CentreX, cy = CentreY;
        Write("merge.map",
              Room(cx, cy + 70, 0xFF, "X")                    // on room 1: skipped
                  + Room(cx + 140, cy, 0, "new")               // accepted as room 3
                  + Room(0, 0, 0, "on deleted")                // the deleted room's place
                  + Room(cx + 140, cy, DirectionBit(1), "dup") // same place as room 3
                  + Room(cx - 70, cy, DirectionBit(3))         // accepted as room 4
                  + Room(cx, cy + 70, 0));                     // last record, skipped
        QVERIFY(LoadMap(state, view, Path("merge.map"), LoadMode::Merge, AllSwitches(true)).ok());

        // Deletion keeps the slot, so the count was still 3. Of the six records two are accepted,
        // which makes 5, and the new rooms get Ids 3 and 4.
        QCOMPARE(map.RoomCount(), 5);
        QCOMPARE(map.NextId, 5);
        QCOMPARE(map.Rooms[1].Corridors, 0);
        QCOMPARE(map.Rooms[1].Number, QStringLiteral("юг"));
        QCOMPARE(map.PositionOf(3).x, cx + 140);
        // The later record on the same place asked for a corridor north. Zero shows that it was
        // dropped whole and its corridors were not added to the room already taken.
        QCOMPARE(map.Rooms[3].Corridors, 0);
        QCOMPARE(map.Rooms[3].Number, QString());
        QCOMPARE(map.PositionOf(4).x, cx - 70);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(map.Rooms[i].Id, i);
            QCOMPARE(map.Rooms[i].FromArchive, i >= 3);
        }
        // Only the record of room 4 names this corridor, going east to the centre. The link back
        // from room 0 to the west must be made as well, across the border between old and merged
        // rooms.
        QCOMPARE(map.Link(4, 3), 0);
        QCOMPARE(map.Link(0, 7), 4);
        QCOMPARE(map.Link(0, 5), 1);
        for (ViewHandle old : oldPictures)
            QVERIFY(view.Destroyed.contains(old));
        QCOMPARE(map.Perexod.size(), 2);
        // Read in pairs, the lists give the corridors 0 to 1 and 4 to 0. Nothing may remain for
        // the deleted room 2.
        QCOMPARE(map.Perexod.RoomA, (std::vector<qint32>{0, 4}));
        QCOMPARE(map.Perexod.RoomB, (std::vector<qint32>{1, 0}));
    }

    void load_missingFile_keepsCurrentMap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::newRow("missing, replace") << "no such.map" << int(LoadMode::Replace);
        QTest::newRow("folder, replace") << "folder" << int(LoadMode::Replace);
        QTest::newRow("missing, merge") << "no such.map" << int(LoadMode::Merge);
        // Not files: one would load as an empty map, the other read forever.
        QTest::newRow("device, replace") << "/dev/null" << int(LoadMode::Replace);
        QTest::newRow("endless device, merge") << "/dev/zero" << int(LoadMode::Merge);
    }
    void load_missingFile_keepsCurrentMap()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        // Runs before each row, which does no harm because mkpath also succeeds when the folder is
        // already there.
        QDir(mDir.path()).mkpath("folder");
        AppState state;
        NullMapView view;
        Grow(state, view);
        const TMap *before = state.CurrentMap.get();
        const int perexod = before->Perexod.size();
        const Outcome outcome = LoadMap(state, view, Path(name), LoadMode(mode), {});
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.Error.startsWith(QStringLiteral("Не удалось открыть файл «")), qPrintable(outcome.Error));
        QVERIFY(outcome.Error.contains(QDir::toNativeSeparators(Path(name))));
        // The same address shows that no new map was installed. The counts after it show that the
        // old one was not changed in place either, which matters for the merge rows.
        QCOMPARE(state.CurrentMap.get(), before);
        QCOMPARE(before->RoomCount(), 3);
        QCOMPARE(before->Perexod.size(), perexod);
    }

    void load_readErrorAfterOpening_isReported()
    {
        // Opening succeeds, reading at offset 0 fails (unmapped memory).
        AppState state;
        NullMapView view;
        Grow(state, view);
        const TMap *before = state.CurrentMap.get();
        const Outcome outcome = LoadMap(state, view, "/proc/self/mem", LoadMode::Replace, {});
        QVERIFY(!outcome.ok());
        // The wording differs from that of a file that cannot be opened, so this also proves that
        // the failure came from reading.
        QVERIFY2(outcome.Error.startsWith(QStringLiteral("Не удалось прочитать файл «/proc/self/mem»")),
                 qPrintable(outcome.Error));
        QCOMPARE(state.CurrentMap.get(), before);
        QCOMPARE(before->RoomCount(), 3);
    }

    void load_failingPartWay_leavesTheMapAsItWas_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("withMap");
        QTest::newRow("replace, at once") << int(LoadMode::Replace) << 0 << true;
        QTest::newRow("replace, after two blocks") << int(LoadMode::Replace) << 600 << true;
        QTest::newRow("merge, after two blocks") << int(LoadMode::Merge) << 600 << true;
        QTest::newRow("merge into no map") << int(LoadMode::Merge) << 600 << false;
    }
    void load_failingPartWay_leavesTheMapAsItWas()
    {
        QFETCH(int, mode);
        QFETCH(int, records);
        QFETCH(bool, withMap);
        // Rooms on free places east of the small map, every seventh on the
        // first row again.
        auto place = [](int i) {
            return QPoint(CentreX + 350 + 70 * (i % 25), i % 7 == 0 ? CentreY : CentreY + 70 * (i / 25));
        };
        QByteArray bytes;
        QSet<QPair<int, int>> places;
        for (int i = 0; i < records; ++i) {
            bytes += Room(place(i).x(), place(i).y(), DirectionBit(3));
            places.insert({place(i).x(), place(i).y()});
        }
        // Hands out its bytes, then fails.
        class FailingDevice : public QIODevice
        {
        public:
            explicit FailingDevice(QByteArray data) : mData(std::move(data)) {}
            // As a sequential device it cannot be sought, so the loader has to find the end by
            // reading and meets the error only after taking what came before.
            bool isSequential() const override { return true; }

        protected:
            // The error comes on the call after the last byte, not together with data. With no
            // bytes at all the very first call fails, which is the "at once" row.
            qint64 readData(char *out, qint64 most) override
            {
                if (mAt == mData.size()) {
                    setErrorString(QStringLiteral("сбой носителя"));
                    return -1;
                }
                const qint64 n = qMin<qint64>(most, mData.size() - mAt);
                std::memcpy(out, mData.constData() + mAt, size_t(n));
                mAt += n;
                return n;
            }
            qint64 writeData(const char *, qint64) override { return -1; }

        private:
            QByteArray mData;
            qsizetype mAt = 0;
        } device(bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));

        AppState state;
        RecordingView view;
        if (withMap)
            Grow(state, view);
        // Growing the small map may itself have destroyed pictures. Clearing the list leaves only
        // what the failed load does.
        view.Destroyed.clear();
        const TMap *before = state.CurrentMap.get();
        // Without a map there is nothing to read through the pointer, so an empty list of the same
        // type stands in.
        const auto pictures = withMap ? before->Perexod.Pictures : decltype(before->Perexod.Pictures)();
        const Outcome outcome = LoadMapFromDevice(state, view, device, "flaky.map", LoadMode(mode), {});
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.Error, QStringLiteral("Не удалось прочитать файл «flaky.map»: сбой носителя"));
        QCOMPARE(state.CurrentMap.get(), before);
        QVERIFY(view.Destroyed.isEmpty());
        if (!withMap)
            return;
        QCOMPARE(before->RoomCount(), 3);
        QCOMPARE(before->NextId, 3);
        QCOMPARE(before->Perexod.Pictures, pictures);
        if (records == 0)
            return;
        // Nothing of the failed read is left in the room search: the same
        // records merged again are all taken.
        QCOMPARE(state.CurrentMap->FindRoomNear(CentreX + 350, CentreY + 70), -1);
        QBuffer again(&bytes);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QVERIFY(LoadMapFromDevice(state, view, again, "again.map", LoadMode::Merge, {}).ok());
        const TMap &map = *state.CurrentMap;
        // Counts only rooms marked as merged, which leaves out the three grown beforehand. The set
        // of places gives the number to expect because repeats are skipped.
        QCOMPARE(int(std::count_if(map.Rooms.begin(), map.Rooms.end(),
                                   [](const RoomBody &r) { return r.FromArchive; })),
                 int(places.size()));
        const int found = map.FindRoomNear(CentreX + 350, CentreY + 70);
        QVERIFY(found >= 3);
        QCOMPARE(QPoint(map.PositionOf(found).x, map.PositionOf(found).y), QPoint(CentreX + 350, CentreY + 70));
        QVERIFY(map.Rooms[found].FromArchive);
    }

    void load_garbage_givesRoomsWithoutCrashing()
    {
        QByteArray junk;
        // The bytes follow a fixed formula, so a failure can be repeated. They begin 13, 252, 235,
        // and any 256 in a row contain each value once. The 17 extra bytes form an incomplete
        // record.
        for (int i = 0; i < 5 * MapRecordSize + 17; ++i)
            junk += char((i * 7919 + 13) & 0xFF);
        Write("junk.map", junk);
        AppState state;
        NullMapView view;
        QVERIFY(LoadMap(state, view, Path("junk.map"), LoadMode::Replace, AllSwitches(true)).ok());
        // Five records give at least five rooms. Corridor bits in the junk may grow more, so the
        // exact number is not fixed.
        QVERIFY(state.CurrentMap->RoomCount() >= 5);
        for (const RoomBody &r : state.CurrentMap->Rooms) {
            QVERIFY(r.Number.size() <= MapTextLimit);
            QVERIFY(r.Comment.size() <= MapTextLimit);
        }
    }

    void openCommand_reportsErrorsAndKeepsTheMap()
    {
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        Grow(state, view);
        const TMap *before = state.CurrentMap.get();
        QVERIFY(!OpenMapCommand(state, view, prompts, Path("mistyped.map"), {}));
        QCOMPARE(state.CurrentMap.get(), before);
        QCOMPARE(prompts.Shown.size(), 1);
        QVERIFY(prompts.Shown.first().contains(QStringLiteral("mistyped.map")));

        Write("cmd2.map", Room(5, 6, 0));
        QVERIFY(OpenMapCommand(state, view, prompts, Path("cmd2.map"), {}));
        QCOMPARE(state.CurrentMap->RoomCount(), 1);
        QCOMPARE(state.CurrentMap->PositionOf(0).x, 5);
        // Still one message, the one from the failed attempt: a successful open shows nothing.
        QCOMPARE(prompts.Shown.size(), 1);
        // Reading shows the busy cursor; the error came after it.
        QCOMPARE(prompts.Works, 2);
        QVERIFY(!prompts.Working);
        QVERIFY(!prompts.PromptedWhileWorking);
    }
};

// Runs with a core application only, so no display is needed. The include below it brings in the
// meta-object code, which a Q_OBJECT class defined in a source file requires.
QTEST_GUILESS_MAIN(TestMapLoad)
#include "tst_mapload.moc"
