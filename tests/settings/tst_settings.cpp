/*
 * Runs the load and save functions for settings and window geometry against a real store file in a
 * temporary folder. The config location is redirected once, before the first test, and the store
 * folder is wiped before each test function and data row. Tests plant raw bytes, or a folder, pipe
 * or link, at the store's path, then judge the result by the loaded values and by what is left on
 * disk.
 */
#include "settings/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QElapsedTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// Passed to LoadSettings as the data folder. A loaded ASPath equal to this means the defaults were
// used; an empty one means a store was read that had no ASPath.
const QString DataDir = QStringLiteral("/opt/velmar/data/");
}

class TestSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;
    // Not reset between tests: QtTest runs them all on one object, so each rewritten store gets a
    // later time than the one before.
    int mStamp = 0;

    // Must match the path the settings code derives from XDG_CONFIG_HOME, or planted stores would
    // go unseen.
    QString StoreFolder() const { return mConfig.filePath(QStringLiteral("вельмарь")); }
    QString StoreFile() const { return StoreFolder() + QStringLiteral("/settings.conf"); }

    // A failed QVERIFY in here returns only from this helper; the test is marked failed, but its
    // caller runs on.
    void WriteStore(const QByteArray &contents)
    {
        QDir().mkpath(StoreFolder());
        QFile f(StoreFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contents);
        // Flushed before the time is set; bytes written out later, on close, would replace that
        // time with the current one.
        QVERIFY(f.flush());
        // QSettings keeps parsed files in a cache checked by size and
        // modification time; a store rewritten within the same millisecond
        // with the same size would be served from it.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(++mStamp),
                              QFileDevice::FileModificationTime));
    }

    // Gives the same empty array for a missing store as for an empty one.
    QByteArray ReadStore() const
    {
        QFile f(StoreFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        // Before the first QSettings: the per-user store then lives in mConfig.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
    }

    // QtTest calls this before every test function and every data row, so it also clears what a
    // test that stopped at a failed check left behind.
    void init()
    {
        // Undoes unreadableStore_givesDefaults, which takes all permissions away. With no store
        // the call fails and the result is ignored.
        QFile::setPermissions(StoreFile(), QFile::ReadOwner | QFile::WriteOwner);
        QDir(StoreFolder()).removeRecursively();
    }

    void load_noStore_givesDefaultsAndWritesNothing()
    {
        const Settings s = LoadSettings(DataDir);
        QCOMPARE(s.autosave, false);
        QCOMPARE(s.saveinterval, QStringLiteral("5"));
        QCOMPARE(s.SaveIntervalMinutes(), 5);
        QCOMPARE(s.ASPath, DataDir);
        QCOMPARE(s.showkompas || s.autonumeration || s.saveinfoingrs || s.loadinfoingrs
                     || s.savekomments || s.loadkomments,
                 false);
        QCOMPARE(s.roomhelp, 0);
        QVERIFY(!QFileInfo::exists(StoreFolder()));
    }

    void save_writesAllTenValuesAsText_andLoadReadsThemBack()
    {
        Settings s;
        s.autosave = true;
        s.saveinterval = QStringLiteral("каждые 5");
        // The comma matters: in an INI file QSettings reads an unquoted comma as a list separator,
        // so the path must survive as one string.
        s.ASPath = QStringLiteral("/home/игрок/карты, автосохранение/");
        s.showkompas = true;
        s.autonumeration = false;
        s.saveinfoingrs = true;
        s.loadinfoingrs = false;
        s.savekomments = true;
        s.loadkomments = true;
        s.roomhelp = 3;
        QVERIFY(SaveSettings(s));

        const QString stored = QString::fromUtf8(ReadStore());
        // Checks the raw text because flags have to be stored as 1 and 0: a stored "true" loads as
        // off, as a row below shows.
        for (const char *line : {"autosave=1", "showkompas=1", "autonumeration=0", "loadinfoingrs=0",
                                 "roomhelp=3"})
            QVERIFY2(stored.contains(QLatin1String(line)), qPrintable(stored));

        const Settings l = LoadSettings(DataDir);
        QCOMPARE(l.autosave, true);
        QCOMPARE(l.saveinterval, s.saveinterval);
        QCOMPARE(l.SaveIntervalMinutes(), 1);
        QCOMPARE(l.ASPath, s.ASPath);
        QCOMPARE(l.showkompas, true);
        QCOMPARE(l.autonumeration, false);
        QCOMPARE(l.saveinfoingrs, true);
        QCOMPARE(l.loadinfoingrs, false);
        QCOMPARE(l.savekomments, true);
        QCOMPARE(l.loadkomments, true);
        QCOMPARE(l.roomhelp, 3);
    }

    // Two kinds of fallback are expected. Once the store holds one of the known keys, the absent
    // ones load as empty, zero or off, so a missing interval is "" and counts as 1 minute. With
    // none of them present, the defaults apply: "5" and the data folder.
    void load_storedValues_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<bool>("autosave");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("roomhelp");

        const QString data = DataDir;
        QTest::newRow("autosave every 10")
            << QByteArray("[General]\nautosave=1\nsaveinterval=10\nASPath=/x/\nroomhelp=2\n")
            << true << "10" << 10 << "/x/" << 2;
        QTest::newRow("flag written as true") << QByteArray("[General]\nautosave=true\n")
                                              << false << "" << 1 << "" << 0;
        // Quoted because the INI reader trims blanks around an unquoted value. Only the exact text
        // 1 turns the flag on.
        QTest::newRow("flag with a blank before the 1") << QByteArray("[General]\nautosave=\" 1\"\n")
                                                         << false << "" << 1 << "" << 0;
        QTest::newRow("interval a word, folder missing")
            << QByteArray("[General]\nsaveinterval=often\n") << false << "often" << 1 << "" << 0;
        // The text is kept with its blanks and sign, while the minutes are parsed from it as 15.
        QTest::newRow("interval with leading blanks and sign")
            << QByteArray("[General]\nsaveinterval=\"  +15\"\n") << false << "  +15" << 15 << "" << 0;
        // The whole text has to be a number: 15m gives the minimum of 1, not 15.
        QTest::newRow("interval with trailing junk") << QByteArray("[General]\nsaveinterval=15m\n")
                                                     << false << "15m" << 1 << "" << 0;
        QTest::newRow("interval above 360") << QByteArray("[General]\nsaveinterval=999\n")
                                            << false << "999" << 360 << "" << 0;
        QTest::newRow("interval zero") << QByteArray("[General]\nsaveinterval=0\n")
                                       << false << "0" << 1 << "" << 0;
        // 4294967301 is 2^32 + 5, so a conversion that cut it to 32 bits would yield 5. It counts
        // as no number and gives 1, not the upper limit of 360.
        QTest::newRow("interval past 32 bits") << QByteArray("[General]\nsaveinterval=4294967301\n")
                                               << false << "4294967301" << 1 << "" << 0;
        QTest::newRow("hint mode out of range") << QByteArray("[General]\nroomhelp=7\n")
                                                << false << "" << 1 << "" << 0;
        QTest::newRow("hint mode not a number") << QByteArray("[General]\nroomhelp=two\n")
                                                << false << "" << 1 << "" << 0;
        // The unquoted comma makes QSettings return a list of two strings, which must give 0 and
        // not its first item.
        QTest::newRow("hint mode a list") << QByteArray("[General]\nroomhelp=1, 2\n")
                                          << false << "" << 1 << "" << 0;
        QTest::newRow("empty store") << QByteArray() << false << "5" << 5 << data << 0;
        // The length is spelled out because the first byte is NUL, where construction from a plain
        // C string would stop and leave the store empty.
        QTest::newRow("junk") << QByteArray("\x00\xFF\x01[[[=\n\n==\\\\\"\xD0\n@Variant(\x7F", 25)
                              << false << "5" << 5 << data << 0;
        // The autosave here belongs to section x, so it is not the known key and the defaults
        // still apply.
        QTest::newRow("unknown values only") << QByteArray("[General]\ncolour=red\n[x]\nautosave=1\n")
                                             << false << "5" << 5 << data << 0;
    }
    void load_storedValues()
    {
        QFETCH(QByteArray, store);
        QFETCH(bool, autosave);
        QFETCH(QString, interval);
        QFETCH(int, minutes);
        QFETCH(QString, folder);
        QFETCH(int, roomhelp);
        WriteStore(store);
        const Settings s = LoadSettings(DataDir);
        QCOMPARE(s.autosave, autosave);
        QCOMPARE(s.saveinterval, interval);
        QCOMPARE(s.SaveIntervalMinutes(), minutes);
        QCOMPARE(s.ASPath, folder);
        QCOMPARE(s.roomhelp, roomhelp);
    }

    void save_intervalWordIsWrittenBackUnchanged()
    {
        WriteStore("[General]\nsaveinterval=often\nautosave=1\n");
        Settings s = LoadSettings(DataDir);
        s.autonumeration = true;
        QVERIFY(SaveSettings(s));
        const Settings l = LoadSettings(DataDir);
        QCOMPARE(l.saveinterval, QStringLiteral("often"));
        QCOMPARE(l.autonumeration, true);
        // The planted store had no ASPath, so it loaded as empty; saving and loading again must
        // not turn that into the data folder.
        QCOMPARE(l.ASPath, QString());
    }

    // The window's geometry has a name of its own in the same store: the
    // ten values keep theirs, and saving either leaves the other as it is.
    void windowGeometry_isKeptBesideTheTenSettings()
    {
        Settings s = LoadSettings(DataDir);
        s.autonumeration = true;
        s.roomhelp = 2;
        QVERIFY(SaveSettings(s));
        QByteArray geometry;
        // Every byte value once, NUL and line breaks included, so the stored form has to carry
        // arbitrary binary data.
        for (int i = 0; i < 256; ++i)
            geometry += char(i);
        QVERIFY(SaveWindowGeometry(geometry));
        QCOMPARE(LoadWindowGeometry(), geometry);
        const Settings l = LoadSettings(DataDir);
        QCOMPARE(l.autonumeration, true);
        QCOMPARE(l.roomhelp, 2);

        s.roomhelp = 1;
        QVERIFY(SaveSettings(s));
        QCOMPARE(LoadWindowGeometry(), geometry);
        const QString stored = QString::fromUtf8(ReadStore());
        // The leading line break ties the match to the start of a line, so a longer key ending in
        // the same word does not pass.
        QVERIFY2(stored.contains(QLatin1String("\nwindowgeometry=")), qPrintable(stored));
        QVERIFY2(stored.contains(QLatin1String("\nroomhelp=1\n")), qPrintable(stored));
        QCOMPARE(LoadSettings(DataDir).roomhelp, 1);
    }

    void windowGeometry_noneWhenNoneCanBeRead_data()
    {
        QTest::addColumn<QByteArray>("store"); // empty: no store at all
        QTest::newRow("no store") << QByteArray();
        QTest::newRow("only the ten") << QByteArray("[General]\nautosave=1\n");
        QTest::newRow("not base64") << QByteArray("[General]\nwindowgeometry=not!base64!\n");
    }
    void windowGeometry_noneWhenNoneCanBeRead()
    {
        QFETCH(QByteArray, store);
        if (!store.isEmpty())
            WriteStore(store);
        QCOMPARE(LoadWindowGeometry(), QByteArray());
        // Loading must not alter the store. This holds for the row without one too, as ReadStore
        // then returns an empty array.
        QCOMPARE(ReadStore(), store);
    }

    void folderWhereTheStoreShouldBe_defaultsAndNoWrite()
    {
        // Creates a folder at the path of the settings file itself.
        QVERIFY(QDir().mkpath(StoreFile()));
        const Settings s = LoadSettings(DataDir);
        QCOMPARE(s.ASPath, DataDir);
        QCOMPARE(s.saveinterval, QStringLiteral("5"));
        QVERIFY(!SaveSettings(s));
        QCOMPARE(LoadWindowGeometry(), QByteArray());
        QVERIFY(!SaveWindowGeometry("geometry"));
        QVERIFY(QFileInfo(StoreFile()).isDir());
        QDir(StoreFile()).removeRecursively();
    }

    // A store that is no store is told, naming its file; a good one, or
    // none, is not.
    void storeProblem_namesTheFileAndWhy_data()
    {
        QTest::addColumn<QString>("kind"); // "store" (the contents), "fifo", a device, "folder"
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason"); // empty: no problem
        QTest::newRow("no store") << "none" << QByteArray() << "";
        QTest::newRow("a good store") << "store" << QByteArray("[General]\nautosave=1\n") << "";
        // 2 << 20 is 2097152 bytes.
        QTest::newRow("2 MB") << "store" << QByteArray(2 << 20, 'a') << "файл слишком велик";
        QTest::newRow("a pipe") << "fifo" << QByteArray() << "это не файл";
        QTest::newRow("a link to /dev/zero") << "/dev/zero" << QByteArray() << "это не файл";
        QTest::newRow("a folder") << "folder" << QByteArray() << "на месте файла находится папка";
    }
    void storeProblem_namesTheFileAndWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        // The pipe and the link need their parent folder to exist already.
        QVERIFY(QDir().mkpath(StoreFolder()));
        if (kind == "store") {
            WriteStore(contents);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(StoreFile()));
        } else if (kind == "fifo") {
            if (mkfifo(QFile::encodeName(StoreFile()).constData(), 0600) != 0)
                QSKIP("no pipe can be made here");
        } else if (kind != "none") {
            if (!QFile::link(kind, StoreFile()))
                QSKIP("no link can be made here");
        }
        const QString problem = SettingsStoreProblem();
        if (reason.isEmpty()) {
            QCOMPARE(problem, QString());
        } else {
            QVERIFY2(problem.contains(QDir::toNativeSeparators(StoreFile())) && problem.contains(reason),
                     qPrintable(problem));
            // A store reported as a problem must also load as the defaults.
            QCOMPARE(LoadSettings(DataDir).ASPath, DataDir);
        }
        // This removes the folder kind; the next line removes a file, a pipe or a link, and of a
        // link only the link itself.
        QDir(StoreFile()).removeRecursively();
        QFile::remove(StoreFile());
    }

    // A pipe where the store should be: the start goes on with the defaults
    // at once, and a save leaves the pipe alone. Should the reader wait on
    // the pipe, a writer opened after a few seconds lets it go, so the test
    // fails instead of hanging.
    void pipeWhereTheStoreShouldBe_defaultsAtOnceAndNoWrite()
    {
        QVERIFY(QDir().mkpath(StoreFolder()));
        const QByteArray fifo = QFile::encodeName(StoreFile());
        if (mkfifo(fifo.constData(), 0600) != 0)
            QSKIP("no pipe can be made here");
        std::atomic<bool> done{false};
        std::thread release([&] {
            // 50 waits of 100 ms make 5 seconds, beyond the 4000 ms allowed below, so a reader
            // freed by this thread still fails the test. Setting done ends the loop within about
            // one wait.
            for (int i = 0; i < 50 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Without a reader, a non-blocking open for writing fails at once instead of hanging
            // this thread. With a reader waiting, it succeeds and lets that reader's open return.
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        });
        QElapsedTimer clock;
        clock.start();
        const Settings s = LoadSettings(DataDir);
        const bool saved = SaveSettings(s);
        const qint64 took = clock.elapsed();
        done = true;
        // Joined before any check: a failing QVERIFY returns from the function, and destroying a
        // thread that is still joinable terminates the program.
        release.join();
        QVERIFY2(took < 4000, "the settings reader waited on a pipe");
        QCOMPARE(s.ASPath, DataDir);
        QVERIFY(!saved);
        struct stat st;
        // lstat looks at the entry itself, so a pipe replaced by a regular file or a link would be
        // noticed.
        QVERIFY(::lstat(fifo.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        QFile::remove(StoreFile());
    }

    void oversizedStore_givesDefaults()
    {
        QByteArray store("[General]\nautosave=1\nsaveinterval=10\n");
        // The valid values come first in the file, yet none may be used: an oversized store is
        // refused whole.
        store += "[padding]\n" + QByteArray(2 << 20, 'x') + "=1\n";
        WriteStore(store);
        const Settings s = LoadSettings(DataDir);
        QCOMPARE(s.autosave, false);
        QCOMPARE(s.saveinterval, QStringLiteral("5"));
    }

    void unreadableStore_givesDefaults()
    {
        if (geteuid() == 0)
            QSKIP("root reads files whatever their permissions");
        WriteStore("[General]\nautosave=1\nsaveinterval=10\n");
        // An empty permission set leaves the file present but unreadable even to its owner.
        QVERIFY(QFile::setPermissions(StoreFile(), QFileDevice::Permissions()));
        const Settings s = LoadSettings(DataDir);
        QCOMPARE(s.autosave, false);
        QCOMPARE(s.ASPath, DataDir);
    }
};

// Guiless, so the tests need no display. The moc include must follow the class, since Q_OBJECT is
// used in a .cpp file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
