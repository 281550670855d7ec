// Saving a map: what the switches keep, deleted rooms, an empty map, the
// failures that must leave the old file whole, and the save command.
#include "mapfiletesting.h"
#include "model/deletion.h"
#include "scriptedprompts.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

// Every test writes into the one folder mDir of the fixture, so each uses file names of its own.
// Grow leaves a map of three rooms, which is why a full save is expected to be three records long.
class TestMapSave : public MapFileFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(mDir.isValid()); }

    void saveThenLoad_switchesDecideWhatSurvives_data()
    {
        QTest::addColumn<bool>("saveIngr");
        QTest::addColumn<bool>("loadIngr");
        QTest::addColumn<bool>("saveComm");
        QTest::addColumn<bool>("loadComm");
        // Each bit of the number is one switch, so 0 to 15 covers every combination. For 6 (binary
        // 0110) ingredients are loaded but were not saved, and comments are saved but not loaded,
        // so neither survives.
        for (int bits = 0; bits < 16; ++bits)
            QTest::addRow("save ingr %d, load ingr %d, save comm %d, load comm %d", bits & 1,
                          (bits >> 1) & 1, (bits >> 2) & 1, (bits >> 3) & 1)
                << bool(bits & 1) << bool(bits & 2) << bool(bits & 4) << bool(bits & 8);
    }
    void saveThenLoad_switchesDecideWhatSurvives()
    {
        QFETCH(bool, saveIngr);
        QFETCH(bool, loadIngr);
        QFETCH(bool, saveComm);
        QFETCH(bool, loadComm);
        AppState state;
        NullMapView view;
        Grow(state, view);
        RoomBody &r = state.CurrentMap->Rooms[0];
        r.Golems = 2;
        r.Fountain = 4;
        r.HasExit = true;
        r.Mark = 3;
        r.Treasure = 1;
        // The carriage return between the ingredients and the quotes in the comment are part of
        // the text and must come back unchanged.
        r.Ingredients = QStringLiteral("Мандрагора\rЖабья икра");
        r.IngredientsCost = 120;
        r.Comment = QStringLiteral("Тут \"злой\" голем");
        r.Number = QStringLiteral("№ 17");

        Settings save;
        save.saveinfoingrs = saveIngr;
        save.savekomments = saveComm;
        QVERIFY(SaveMap(state, Path("switches.map"), save).ok());
        // The length is the same under every switch: a text left out does not shorten its record.
        QCOMPARE(Read("switches.map").size(), 3 * MapRecordSize);

        Settings load;
        load.loadinfoingrs = loadIngr;
        load.loadkomments = loadComm;
        AppState loaded;
        QVERIFY(LoadMap(loaded, view, Path("switches.map"), LoadMode::Replace, load).ok());
        const RoomBody &l = loaded.CurrentMap->Rooms[0];
        QCOMPARE(l.Golems, 2);
        QCOMPARE(l.Fountain, 4);
        QCOMPARE(l.HasExit, true);
        QCOMPARE(l.Mark, 3);
        QCOMPARE(l.Number, QStringLiteral("№ 17")); // '№' is 0xB9 in the code page
        // Something survives only if it was both saved and loaded. The ingredient switch governs
        // the treasure, the ingredient list and the cost together; comments have a switch of their
        // own.
        const bool ingr = saveIngr && loadIngr;
        QCOMPARE(l.Treasure, ingr ? 1 : 0);
        QCOMPARE(l.Ingredients, ingr ? r.Ingredients : QString());
        QCOMPARE(l.IngredientsCost, ingr ? 120 : 0);
        QCOMPARE(l.Comment, saveComm && loadComm ? r.Comment : QString());
    }

    void saveThenLoad_deletedRoomsGoneAndNegativePositionsKept()
    {
        AppState state;
        NullMapView view;
        Grow(state, view);
        TMap &map = *state.CurrentMap;
        map.MoveAll(-500, -400);
        map.Rooms[1].Selected = true;
        ScriptedPrompts yes;
        yes.Answers.enqueue(true);
        QVERIFY(DeleteSelectedRoom(state, view, yes));
        QVERIFY(SaveMap(state, Path("deleted.map"), {}).ok());
        QCOMPARE(Read("deleted.map").size(), 2 * MapRecordSize);

        AppState loaded;
        QVERIFY(LoadMap(loaded, view, Path("deleted.map"), LoadMode::Replace, {}).ok());
        const TMap &l = *loaded.CurrentMap;
        QCOMPARE(l.PositionOf(0).x, CentreX - 500);
        QCOMPARE(l.PositionOf(0).y, CentreY - 400);
        // The deleted room keeps its place in the model's list but gets no record in the file. So
        // the old room 2 is still at index 2 in map, while in the loaded map it is room 1, with Id
        // 1 to match its new index.
        QCOMPARE(l.PositionOf(1).x, map.PositionOf(2).x);
        QCOMPARE(l.PositionOf(1).y, map.PositionOf(2).y);
        QCOMPARE(l.Rooms[1].Id, 1);
    }

    void save_allRoomsDeleted_writesEmptyFileThatLoadsAsEmptyMap()
    {
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        view.RedrawMap(map);
        map.Forget(0);
        // Something is put in the file first, so that a length of 0 shows the save really replaced
        // it.
        Write("empty.map", "old contents");
        QVERIFY(SaveMap(state, Path("empty.map"), {}).ok());
        QCOMPARE(Read("empty.map").size(), 0);

        QVERIFY(LoadMap(state, view, Path("empty.map"), LoadMode::Replace, {}).ok());
        // An empty file loads as a map with no rooms, not as the absence of a map.
        QVERIFY(state.CurrentMap);
        QCOMPARE(state.CurrentMap->RoomCount(), 0);
        QCOMPARE(state.CurrentMap->NextId, 0);
    }

    void save_failures_leaveTheOldFileWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder as target") << "folder" << "на месте файла находится папка";
        QTest::newRow("missing folder") << "no folder/x.map" << "папка не найдена";
        QTest::newRow("pipe") << "pipe" << "это не файл";
    }
    void save_failures_leaveTheOldFileWhole()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QDir(mDir.path()).mkpath("folder");
        // The rows share one folder, and mkfifo fails if the name is taken, so only the first row
        // creates the pipe.
        if (!QFileInfo::exists(Path("pipe")))
            QCOMPARE(mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
        AppState state;
        NullMapView view;
        Grow(state, view);
        const Outcome outcome = SaveMap(state, Path(name), {});
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.Error.startsWith(QStringLiteral("Не удалось сохранить файл «")), qPrintable(outcome.Error));
        QVERIFY(outcome.Error.contains(QDir::toNativeSeparators(Path(name))));
        QVERIFY2(outcome.Error.contains("»: " + reason), qPrintable(outcome.Error));
        QVERIFY(QFileInfo(Path("folder")).isDir());
        // A save that renamed a finished file over the pipe would leave a regular file here.
        QVERIFY(QFileInfo(Path("pipe")).exists() && !QFileInfo(Path("pipe")).isFile());
    }

    void save_overFileWithLongestNames_writesIt_data()
    {
        // QSaveFile's temporary name adds 7 bytes to the file's own name.
        QTest::addColumn<int>("bytes");
        // 248 + 7 = 255 bytes, the usual limit for one file name on Linux. From 249 on the
        // temporary name no longer fits, and the save has to succeed another way.
        QTest::newRow("248, the last with room for it") << 248;
        QTest::newRow("249") << 249;
        QTest::newRow("255, the longest") << 255;
    }
    void save_overFileWithLongestNames_writesIt()
    {
        QFETCH(int, bytes);
        QTemporaryDir journal;
        // The letters are ASCII, one byte each, so bytes - 4 of them plus ".map" give exactly the
        // wanted length.
        const QString name = QString(bytes - 4, QLatin1Char('d')) + QStringLiteral(".map");
        Write(name, Room(1, 2, 3));
        AppState state;
        NullMapView view;
        Grow(state, view);
        const Outcome outcome = SaveMap(state, Path(name), {}, journal.path());
        QVERIFY2(outcome.ok(), qPrintable(outcome.Error));
        QCOMPARE(Read(name).size(), 3 * MapRecordSize);
        // The journal folder passed to SaveMap must be left empty after a successful save.
        QCOMPARE(QDir(journal.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QFile::remove(Path(name));
    }

    void save_failingPartWay_leavesTheOldFileWhole()
    {
        // A file size limit makes the writes fail after 16 records.
        Write("big.map", Room(1, 2, 3));
        const QByteArray old = Read("big.map");
        AppState state;
        NullMapView view;
        // 20000 rooms make a file far beyond the 16 records allowed below, so the limit is sure to
        // be hit during writing.
        TMap &map = state.CreateMap();
        for (int i = 0; i < 20000; ++i)
            map.SetRoomPosition(map.AddRoomRecord(false), i * 70, 0);

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process. While it is ignored, a write past the limit returns
        // an error instead, which is what SaveMap has to handle.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered; an unprivileged process could not raise the hard one
        // again.
        small.rlim_cur = 16 * MapRecordSize;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const Outcome outcome = SaveMap(state, Path("big.map"), {});
        // The limit and the handler are put back before the outcome is checked, because a failing
        // check returns at once and would leave the limit on for the rest of the process.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.Error.contains(QStringLiteral("big.map")), qPrintable(outcome.Error));
        // The first write is cut short, the next one is refused: the reason is
        // the system's, not a bare input-output error.
        QVERIFY2(outcome.Error.contains(QStringLiteral("»: файл слишком велик (")), qPrintable(outcome.Error));
        QCOMPARE(Read("big.map"), old);
        // The old file must be the only match, hidden files included, so no partly written
        // temporary file may remain beside it.
        QCOMPARE(QDir(mDir.path()).entryList({"big.map*"}, QDir::Files | QDir::Hidden),
                 QStringList{"big.map"});
    }

    void saveCommand_withoutMap_says_soAndCancelDoesNothing()
    {
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        SaveMapCommand(state, view, prompts, {});
        QCOMPARE(prompts.Shown, QStringList{QStringLiteral("Нет карты для сохранения")});
        QCOMPARE(prompts.FileDialogs, 0);

        Grow(state, view);
        // No file name is queued, which the scripted prompts treat as a cancelled dialog: the
        // dialog count rises, but no message is added.
        SaveMapCommand(state, view, prompts, {}); // cancelled
        QCOMPARE(prompts.FileDialogs, 1);
        QCOMPARE(prompts.Shown.size(), 1);

        prompts.FileNames.enqueue(Path("cmd.map"));
        SaveMapCommand(state, view, prompts, {});
        QCOMPARE(Read("cmd.map").size(), 3 * MapRecordSize);
        prompts.FileNames.enqueue(Path("no folder/cmd.map"));
        SaveMapCommand(state, view, prompts, {});
        QCOMPARE(prompts.Shown.size(), 2);
        QVERIFY(prompts.Shown.last().startsWith(QStringLiteral("Не удалось сохранить файл")));
        // Writing shows the busy cursor; no message or dialog comes up under it.
        QCOMPARE(prompts.Works, 2);
        QVERIFY(!prompts.Working);
        QVERIFY(!prompts.PromptedWhileWorking);
    }
};

QTEST_GUILESS_MAIN(TestMapSave)
#include "tst_mapsave.moc"
