// Start-up of the whole editor: the stored settings reach the toolbar, the
// compass, the autosave timer and the room dialog, and a catalogue that
// cannot be read is reported without stopping the start.

#include "fixedclock.h"
#include "scriptedprompts.h"
#include "nonregularfiles.h"

#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"

#include "dialogs/roominfodialog.h"
#include "dialogs/settingsdialog.h"
#include "model/savejournal.h"
#include "mapfiles/archive.h"
#include "recognition/recognitioncache.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The tests share a settings folder, a prompt script and a stopped clock, while each builds its
// own Editor. Whatever the start is to find, such as stored settings, files or answers, must be in
// place before the Editor is constructed, since it reads the store and may ask questions in its
// constructor. Afterwards Asked and Shown hold what the player was asked and told.
class StartupTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;
    // A test fills Answers beforehand and reads Asked and Shown back from this same object, so it
    // has to outlive the Editor.
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    // Grows with each store written and is not reset by init, so two stores of equal size written
    // within the same second still differ in time.
    int mStamp = 0;

    static QString ShippedData()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
    }
    // init removes this whole folder, so a test that puts something here without WriteStore has to
    // make the folder first.
    QString StoreFolder() const { return mConfig.filePath(QStringLiteral("вельмарь")); }
    QString StoreFile() const { return StoreFolder() + QStringLiteral("/settings.conf"); }

    // A failed check here leaves just this helper; the calling test is marked failed and runs on.
    void WriteStore(const QByteArray &contents)
    {
        QVERIFY(QDir().mkpath(StoreFolder()));
        QFile f(StoreFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contents);
        // Flushed before the time is set: bytes written out later, on closing, would put the
        // current time back.
        QVERIFY(f.flush());
        // QSettings serves a file from its cache while size and time match.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(++mStamp),
                              QFileDevice::FileModificationTime));
    }

private slots:
    void initTestCase()
    {
        // An invalid temporary folder has an empty path, and an empty XDG variable counts as
        // unset: the store would then be the real one in the home folder.
        QVERIFY(mConfig.isValid());
        // Before anything opens the settings store: it then lives in mConfig.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
        // Recovery files of interrupted saves live there too.
        qputenv("XDG_DATA_HOME", QFile::encodeName(mConfig.path()));
    }

    // Runs before each data row too, so no row sees the messages, answers or store of the one
    // before.
    void init()
    {
        mPrompts = ScriptedPrompts();
        QDir(StoreFolder()).removeRecursively();
    }

    void startup_putsTheStoredSettingsIntoForce_data()
    {
        QTest::addColumn<QByteArray>("store");     // empty: no store at all
        QTest::addColumn<bool>("compass");
        QTest::addColumn<bool>("numbering");
        QTest::addColumn<int>("hintMode");
        QTest::addColumn<int>("autosaveMs");       // 0: timer stopped
        QTest::addColumn<bool>("numberField");

        QTest::newRow("first start") << QByteArray() << false << false << 0 << 0 << true;
        // The interval is in minutes: 10 × 60 × 1000 = 600000 ms. autonumeration=1 presses the
        // numbering button and also disables the room dialog's number field, hence the last false.
        QTest::newRow("stored")
            << QByteArray("[General]\nautosave=1\nsaveinterval=10\nshowkompas=1\n"
                          "autonumeration=1\nroomhelp=2\n")
            << true << true << 2 << 600000 << false;
    }
    void startup_putsTheStoredSettingsIntoForce()
    {
        QFETCH(QByteArray, store);
        QFETCH(bool, compass);
        QFETCH(bool, numbering);
        QFETCH(int, hintMode);
        QFETCH(int, autosaveMs);
        QFETCH(bool, numberField);
        // The first start row writes nothing, and init has removed any earlier store, so the
        // Editor finds none.
        if (!store.isEmpty())
            WriteStore(store);

        Editor editor(ShippedData(), mPrompts, mClock);
        MainWindow *window = editor.Window();
        // A child counts as visible only when its window is shown, so the compass is checked after
        // this wait.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY2(mPrompts.Shown.isEmpty(), qPrintable(mPrompts.Shown.join('|')));
        QVERIFY(!editor.State.CurrentMap);

        auto *image = window->findChild<QLabel *>(QStringLiteral("Image7"));
        QVERIFY(image);
        QCOMPARE(image->isVisible(), compass);
        if (compass) {
            // QRect's right and bottom name the last pixel inside, so one is added to get the
            // edge: 662 and 427 here.
            QCOMPARE(image->geometry().right() + 1, 667 - 5);
            QCOMPARE(image->geometry().bottom() + 1, 432 - 5);
        }
        QCOMPARE(window->findChild<QToolButton *>(QStringLiteral("SpeedButton8"))->isChecked(), numbering);
        QCOMPARE(window->findChild<QToolButton *>(QStringLiteral("SpeedButton9"))->isChecked(), compass);
        QCOMPARE(window->HintMode(), hintMode);
        QCOMPARE(editor.CurrentSettings.roomhelp, hintMode);

        auto *timer = editor.SettingsWindow()->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QCOMPARE(timer->isActive(), autosaveMs != 0);
        if (autosaveMs)
            QCOMPARE(timer->interval(), autosaveMs);

        auto *number = editor.RoomDialog()->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QVERIFY(number);
        QCOMPARE(number->isEnabled(), numberField);

        // the dialogs are made hidden, and starting writes no store
        for (QWidget *dialog : {static_cast<QWidget *>(editor.RoomDialog()),
                                static_cast<QWidget *>(editor.SettingsWindow())})
            QVERIFY(dialog->isHidden());
        QCOMPARE(QFileInfo::exists(StoreFile()), !store.isEmpty());
    }

    void startup_offersAnInterruptedSaveBack()
    {
        // What a save killed while writing over the map in place leaves.
        const QString journal = SaveJournal::DefaultFolder();
        const QString target = mConfig.filePath("cut.map");
        QVERIFY(QDir().mkpath(journal));
        // Gives its result back, so the QVERIFY around each call ends the test itself; inside this
        // lambda it could not be used, as it expands to a plain return without a value.
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QVERIFY(write(target, "NE"));
        // The three journal files share the stem f6: the new contents, the old contents, and a
        // note with the target's path on its first line. The target holds NE, the first two bytes
        // of NEW MAP, as if the write had stopped there.
        QVERIFY(write(journal + "/f6.new", "NEW MAP"));
        QVERIFY(write(journal + "/f6.old", "OLD MAP"));
        QVERIFY(write(journal + "/f6.save", target.toUtf8() + "\nold\n"));
        // Set before the Editor is made, because the question comes from its constructor: Asked is
        // checked with no call in between.
        mPrompts.Answers = {true};

        Editor editor(ShippedData(), mPrompts, mClock);
        QCOMPARE(mPrompts.Asked.size(), 1);
        QVERIFY2(mPrompts.Asked[0].startsWith(QStringLiteral("Сохранение файла «%1» было прервано")
                                                  .arg(QDir::toNativeSeparators(target))),
                 qPrintable(mPrompts.Asked[0]));
        QFile finished(target);
        QVERIFY(finished.open(QIODevice::ReadOnly));
        // Answering yes completes the save from the .new file, after which all three journal files
        // must be gone.
        QCOMPARE(finished.readAll(), QByteArray("NEW MAP"));
        QCOMPARE(QDir(journal).entryList(QDir::Files), QStringList());
    }

    // A file named at the start never replaces a map just restored: it is
    // that map's own file (nothing to open), or it opens in another editor,
    // or the player is told.
    void openAtStart_afterARestore_keepsTheRestoredMap_data()
    {
        QTest::addColumn<bool>("restore");      // the player answers Да
        QTest::addColumn<bool>("ownFile");      // the file is the restored map's
        QTest::addColumn<bool>("elsewhereOk");  // another editor can be started
        QTest::addColumn<int>("rooms");         // rooms of the map shown after
        QTest::addColumn<int>("opensElsewhere");
        QTest::addColumn<int>("told");
        QTest::newRow("nothing restored: the file opens") << false << false << true << 1 << 0 << 0;
        QTest::newRow("the restored map's own file") << true << true << true << 3 << 0 << 0;
        QTest::newRow("another file: another editor") << true << false << true << 3 << 1 << 0;
        // The hook notes the path before it answers false, so the attempt still counts as one; the
        // player then gets one message naming the file.
        QTest::newRow("another file, no editor started") << true << false << false << 3 << 1 << 1;
    }
    void openAtStart_afterARestore_keepsTheRestoredMap()
    {
        QFETCH(bool, restore);
        QFETCH(bool, ownFile);
        QFETCH(bool, elsewhereOk);
        QFETCH(int, rooms);
        QFETCH(int, opensElsewhere);
        QFETCH(int, told);
        QTemporaryDir dir;
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        const QString file = dir.filePath("named.map");
        // other.map is never written; its name in the recovery note is enough to make the restored
        // map a different one from the named file.
        const QString other = dir.filePath("other.map");
        // 808 zero bytes load as one room and three times as many as three, so RoomCount tells the
        // named file from the recovered map.
        QVERIFY(write(file, QByteArray(808, '\0')));
        const QString recovery = dir.filePath("unsaved");
        QVERIFY(QDir().mkpath(recovery));
        QVERIFY(write(recovery + "/unsaved.map", QByteArray(3 * 808, '\0')));
        QVERIFY(write(recovery + "/unsaved.name", ((ownFile ? file : other) + "\n3\n").toUtf8()));
        mPrompts.Answers = {restore};

        Editor editor(ShippedData(), mPrompts, mClock);
        QStringList elsewhere;
        // Takes the place of starting a second editor, and must be set before OpenAtStart can need
        // it.
        editor.OpenFileElsewhere = [&](const QString &path) {
            elsewhere << path;
            return elsewhereOk;
        };
        // Recovery comes first, since what OpenAtStart does depends on whether a map was restored.
        // The question is asked in every row, also where the answer is no.
        editor.StartRecovery(recovery);
        QCOMPARE(mPrompts.Asked.size(), 1);
        editor.OpenAtStart(file);
        QVERIFY(editor.State.CurrentMap);
        QCOMPARE(editor.State.CurrentMap->RoomCount(), rooms);
        QCOMPARE(elsewhere.size(), opensElsewhere);
        if (opensElsewhere)
            QCOMPARE(elsewhere.first(), file);
        QCOMPARE(mPrompts.Shown.size(), told);
        if (told)
            QVERIFY2(mPrompts.Shown.first().contains(QDir::toNativeSeparators(file)), qPrintable(mPrompts.Shown.first()));
    }

    void startup_opensTheWindowCentredOnTheDesktop()
    {
        Editor editor(ShippedData(), mPrompts, mClock);
        MainWindow *window = editor.Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // The window manager's frame is there once the window is on screen, hence the wait above.
        // Centres are whole pixels, so an even width or height rounds, and a difference of one is
        // accepted.
        const QPoint offset = window->frameGeometry().center() - window->screen()->availableGeometry().center();
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("centre off by %1, %2").arg(offset.x()).arg(offset.y())));
    }

    void startup_withoutIngredientFile_reportsItAndGoesOn()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QDir shipped(ShippedData());
        // QDir::Files leaves out subfolders, so the maps folder is not copied.
        for (const QString &file : shipped.entryList(QDir::Files))
            if (file != QLatin1String("ingrs.txt"))
                QVERIFY(QFile::copy(shipped.filePath(file), data.filePath(file)));

        Editor editor(data.path() + QLatin1Char('/'), mPrompts, mClock);
        MainWindow *window = editor.Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(mPrompts.Shown.size(), 1);
        QVERIFY2(mPrompts.Shown[0].contains(QLatin1String("ingrs.txt")), qPrintable(mPrompts.Shown[0]));
        QVERIFY(editor.Ingredients.Entries.isEmpty());
        // everything after the catalogue was still made and wired
        QVERIFY(editor.CatalogueWindow());
        QVERIFY(editor.IngredientView());
        // the room dialog opens when the window asks for it
        QDialog *opened = nullptr;
        // The room dialog is modal, so the emit below does not return until it is closed. The
        // timer fires inside the dialog's own event loop, notes the dialog and rejects it. If no
        // dialog is open by then, opened stays null and the check after the emit fails.
        QTimer::singleShot(0, window, [&] {
            opened = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (opened)
                opened->reject();
        });
        emit window->RoomDialogRequested();
        QVERIFY(opened);
        QCOMPARE(opened->objectName(), QStringLiteral("TForm2"));
        // Making a one-room map with this button must work without the ingredient list, and the
        // message count after it stays at one.
        QTest::mouseClick(window->findChild<QToolButton *>(QStringLiteral("SpeedButton3")), Qt::LeftButton);
        QVERIFY(editor.State.CurrentMap);
        QCOMPARE(editor.State.CurrentMap->RoomCount(), 1);
        QCOMPARE(mPrompts.Shown.size(), 1);
    }

    void startup_catalogueThatIsNoFile_reportsItAndGoesOn_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");   // "fifo", or the device linked to
        // Opening a pipe for reading waits for a writer, and /dev/zero never comes to an end, so a
        // start that simply read the path would hang.
        QTest::newRow("pipe as ingrs.txt") << "ingrs.txt" << "fifo";
        QTest::newRow("pipe as cast.txt") << "cast.txt" << "fifo";
        QTest::newRow("ingrs.txt linked to /dev/zero") << "ingrs.txt" << "/dev/zero";
    }
    void startup_catalogueThatIsNoFile_reportsItAndGoesOn()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QDir shipped(ShippedData());
        for (const QString &name : shipped.entryList(QDir::Files))
            if (name != file)
                QVERIFY(QFile::copy(shipped.filePath(name), data.filePath(name)));
        // A non-empty result is the reason the special file could not be made, and the test is
        // then skipped instead of failed.
        const QString skip = MakeSpecial(kind, data.filePath(file));
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));

        Editor editor(data.path() + QLatin1Char('/'), mPrompts, mClock);
        QVERIFY(QTest::qWaitForWindowExposed(editor.Window()));
        QCOMPARE(mPrompts.Shown.size(), 1);
        QVERIFY2(mPrompts.Shown[0].contains(file) && mPrompts.Shown[0].contains(QStringLiteral("это не файл")),
                 qPrintable(mPrompts.Shown[0]));
        // Also expected when cast.txt is the odd one: a catalogue with one unreadable part stays
        // empty as a whole.
        QVERIFY(editor.Ingredients.Entries.isEmpty());
        QVERIFY(editor.CatalogueWindow());
    }

    // Installed: the pictures come from the shipped folder, and the
    // catalogue, the archive and the default autosave folder are the
    // player's, made on the first start.
    void installedRun_keepsWhatThePlayerWritesInThePlayersFolder()
    {
        QTemporaryDir home;
        // Not created here: the start has to make it. The closing slash matters, as file names are
        // appended directly.
        const QString player = home.filePath(QStringLiteral("игрок/"));
        // Listed before the run, to show at the end that archiving added nothing to the shipped
        // folder.
        const QStringList shippedMaps = QDir(ShippedData() + "maps").entryList(QDir::Files);
        Editor editor(DataFolders{ShippedData(), player, true}, mPrompts, mClock);
        QVERIFY2(mPrompts.Shown.isEmpty(), qPrintable(mPrompts.Shown.join('\n')));
        QVERIFY(QFile::exists(player + "ingrs.txt") && QFile::exists(player + "cast.txt"));
        Catalogue shipped;
        QVERIFY(LoadCatalogue(shipped, ShippedData()).ok());
        QCOMPARE(editor.Ingredients.Names(), shipped.Names());
        QCOMPARE(editor.CurrentSettings.ASPath, player);
        QCOMPARE(editor.Window()->DataDir(), ShippedData());

        editor.Window()->NewMap();
        mPrompts.Answers = {true}; // archive the map though it is not fully explored
        editor.Window()->ArchiveSave();
        // The name is the stopped clock's time in seconds. That it is the only file also shows the
        // new archive began empty.
        QCOMPARE(QDir(player + "maps").entryList(QDir::Files),
                 QStringList{QString::number(ArchiveSeconds(mClock.Now())) + ".map"});
        QCOMPARE(QDir(ShippedData() + "maps").entryList(QDir::Files), shippedMaps);
    }

    // A player who keeps the archive elsewhere: archiving, recognition and
    // the archive window use that folder, the usual one stays untouched.
    void archiveKeptElsewhere_isWhereTheEditorArchives()
    {
        QTemporaryDir home;
        const QString player = home.filePath(QStringLiteral("игрок/"));
        const QString elsewhere = home.filePath(QStringLiteral("старый архив"));
        QVERIFY(QDir().mkpath(elsewhere));
        // Stored without a closing slash, while ArchiveDir returns it with one. It has to be on
        // disk before the Editor reads the store.
        WriteStore("[General]\narchivepath=" + elsewhere.toUtf8() + "\n");
        Editor editor(DataFolders{ShippedData(), player, true}, mPrompts, mClock);
        QCOMPARE(editor.Window()->ArchiveDir(), elsewhere + '/');
        editor.Window()->NewMap();
        mPrompts.Answers = {true};
        editor.Window()->ArchiveSave();
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files),
                 QStringList{QString::number(ArchiveSeconds(mClock.Now())) + ".map"});
        // An absent folder gives an empty list as well, so this asks just that no file landed
        // there.
        QVERIFY(QDir(player + "maps").entryList(QDir::Files).isEmpty());
        // Back to the usual folder without a restart.
        editor.SettingsOwner.SetArchivePath(QString());
        QCOMPARE(editor.Window()->ArchiveDir(), player + "maps/");
    }

    void installedRun_thatCannotMakeThePlayersFolder_saysSoAndGoesOn()
    {
        QTemporaryDir home;
        // A plain file takes the name, so no folder can be made under it.
        QFile blocker(home.filePath("blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Editor editor(DataFolders{ShippedData(), home.filePath("blocked/"), true}, mPrompts, mClock);
        QVERIFY(mPrompts.Shown.size() >= 1);
        QVERIFY2(mPrompts.Shown[0].contains(home.filePath("blocked/maps")), qPrintable(mPrompts.Shown[0]));
        QVERIFY(editor.CatalogueWindow());
    }

    // The program's own files with something else in their place: the
    // editor starts at once with the defaults and tells what it refused.
    void startup_ownFileThatIsNoFile_isToldAndTheStartGoesOn_data()
    {
        QTest::addColumn<QString>("file"); // "store", "name" (the recovery note) or "map" (the recovery map)
        QTest::addColumn<QString>("kind");
        QTest::newRow("the settings store is a pipe") << "store" << "fifo";
        QTest::newRow("the settings store is a link to /dev/zero") << "store" << "/dev/zero";
        QTest::newRow("the recovery note is a pipe") << "name" << "fifo";
        QTest::newRow("the recovery note is a link to /dev/zero") << "name" << "/dev/zero";
        QTest::newRow("the recovery map is a pipe") << "map" << "fifo";
    }
    void startup_ownFileThatIsNoFile_isToldAndTheStartGoesOn()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QTemporaryDir recovery;
        // The path where the special file goes. In the recovery rows, the other one of map and
        // note is written as an ordinary file.
        QString odd;
        if (file == "store") {
            QVERIFY(QDir().mkpath(StoreFolder()));
            odd = StoreFile();
        } else {
            // A map of one room left by a killed run, beside its note.
            QFile map(recovery.filePath("unsaved.map"));
            QFile name(recovery.filePath("unsaved.name"));
            if (file == "name") {
                QByteArray record(808, '\0');
                // Low byte first: 333 = 1 × 256 + 77, so byte 0 is 77 and byte 1 is 1.
                record[0] = char(333 & 0xFF);
                record[1] = char(333 >> 8);
                record[4] = char(275);
                QVERIFY(map.open(QIODevice::WriteOnly) && map.write(record) == 808);
                map.close();
            } else {
                QVERIFY(name.open(QIODevice::WriteOnly) && name.write("/x.map\n") == 7);
                name.close();
            }
            odd = file == "name" ? name.fileName() : map.fileName();
        }
        const QString skip = MakeSpecial(kind, odd);
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        mPrompts.Answers = {true};

        QElapsedTimer clock;
        clock.start();
        {
            // The inner block ends the Editor before the special file is examined, so its shutdown
            // is covered too.
            Editor editor(ShippedData(), mPrompts, mClock);
            if (file != "store")
                editor.StartRecovery(recovery.path());
            QVERIFY2(clock.elapsed() < 30000, "the start waited on a file");
            QCOMPARE(mPrompts.Shown.size(), 1);
            QVERIFY2(mPrompts.Shown[0].contains(QDir::toNativeSeparators(odd))
                         && mPrompts.Shown[0].contains(QStringLiteral("это не файл")),
                     qPrintable(mPrompts.Shown[0]));
            if (file == "store") {
                QCOMPARE(editor.CurrentSettings.ASPath, ShippedData());
                QVERIFY(editor.CurrentSettings.loadinfoingrs == DefaultSettings(ShippedData()).loadinfoingrs);
            }
            // A whole map is restored without its note; with no whole map
            // nothing is asked.
            QCOMPARE(mPrompts.Asked.size(), file == "name" ? 1 : 0);
            QCOMPARE(bool(editor.State.CurrentMap), file == "name");
        }
        // A pipe is never replaced by a file. A note goes with the map it
        // belonged to once that map is restored; anything else stays.
        if (kind == "fifo") {
            // isFile is false for a pipe and also for nothing at all, so the exists check on the
            // next line is needed to tell them apart: just the note may be gone.
            QVERIFY(!QFileInfo(odd).isFile());
            QCOMPARE(QFileInfo::exists(odd), file != "name");
        }
        QFile::remove(odd);
    }

    // A pipe where the recognition cache is kept: the analyse button
    // answers as without a cache, and the pipe is told once a run.
    void recognition_withACachePipe_answersAndTellsItOnce()
    {
        QTemporaryDir cache;
        const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
        // Set before DefaultFile is asked for its path, so the pipe lands in the temporary folder
        // and not in the user's cache.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        Editor editor(ShippedData(), mPrompts, mClock);
        MainWindow *window = editor.Window();
        const QString file = RecognitionCache::DefaultFile(window->ArchiveDir());
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        const QString skip = MakeFifo(file);
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        mPrompts.Answers = {true};
        window->NewMap();
        TMap &map = *editor.State.CurrentMap;
        // Room 0 comes from NewMap; two more, 70 and 140 to its right, make a row of three. The
        // records are changed directly, so the Ids, NextId (3 afterwards) and the drawing are
        // brought up to date by hand.
        for (int i = 1; i < 3; ++i) {
            const int k = map.AddRoomRecord(false);
            map.SetRoomPosition(k, map.PositionOf(0).x + 70 * i, map.PositionOf(0).y);
            map.Rooms[k].Id = k;
        }
        map.NextId = map.RoomCount();
        window->Scene()->RedrawMap(map);
        auto *analyse = window->findChild<QToolButton *>(QStringLiteral("SpeedButton6"));
        QVERIFY(analyse && analyse->isEnabled());
        QElapsedTimer clock;
        clock.start();
        analyse->click();
        // The second click tells once a run from once a click: two answers are expected below, but
        // one message about the cache.
        analyse->click();
        QVERIFY2(clock.elapsed() < 20000, "the cache pipe was waited on");
        // The variable holds for the whole process, so the saved value goes back once the clicks
        // are done.
        qputenv("XDG_CACHE_HOME", oldCache);
        QVERIFY(!mPrompts.Shown.isEmpty());
        QVERIFY2(mPrompts.Shown[0].contains(QDir::toNativeSeparators(file))
                     && mPrompts.Shown[0].contains(QStringLiteral("это не файл")),
                 qPrintable(mPrompts.Shown[0]));
        QCOMPARE(mPrompts.Shown.filter(QStringLiteral("кэша распознавания")).size(), 1);
        QCOMPARE(mPrompts.Shown.filter(QStringLiteral("В архиве эта карта не найдена.")).size(), 2);
        QVERIFY(QFileInfo::exists(file) && !QFileInfo(file).isFile());
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
