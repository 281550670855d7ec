// The two ways to run: portable when data/ beside the executable can be
// written, installed otherwise, and an installed run's first start making
// the player's folder without ever touching what the player already has.

#include "settings/datafolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

// Every path the tests use lies in a temporary folder. The environment is pointed at mHome before
// the first test, so the real folder of whoever runs the tests is not touched.
class DataFoldersTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mHome;

    // A failed check in here returns from this helper only: the test is marked failed but its body
    // goes on. The file is closed on return, so the next step sees all the bytes.
    static void Write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // The marker text makes a missing file differ from an empty one in a comparison.
    static QByteArray Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    // Must stay equal to the application name set in initTestCase(), which QStandardPaths appends
    // to XDG_DATA_HOME.
    QString PlayerFolder() const { return mHome.filePath(QStringLiteral("Вельмарь/")); }

private slots:
    void initTestCase()
    {
        QVERIFY(mHome.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(mHome.path()));
        QCoreApplication::setApplicationName(QStringLiteral("Вельмарь"));
    }

    void choose_dependsOnTheDataFolderBesideTheProgram_data()
    {
        QTest::addColumn<QString>("beside");   // what "data" beside the program is
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("shipped"); // relative to the throwaway root
        QTest::newRow("a writable folder") << "folder" << false << "usr/bin/data/";
        QTest::newRow("missing") << "none" << true << "usr/share/velmar/";
        QTest::newRow("a file") << "file" << true << "usr/share/velmar/";
        // Readable but not writable: the run counts as installed, yet the shipped files are still
        // taken from beside the program.
        QTest::newRow("a read-only folder") << "read-only" << true << "usr/bin/data/";
    }

    void choose_dependsOnTheDataFolderBesideTheProgram()
    {
        QFETCH(QString, beside);
        QFETCH(bool, installed);
        QFETCH(QString, shipped);
        // Permission bits do not hold root back, so the folder would count as writable.
        if (beside == "read-only" && geteuid() == 0)
            QSKIP("root may write into any folder");
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath("usr/bin"));
        const QString bin = root.filePath("usr/bin");
        const QString data = bin + "/data";
        if (beside == "file")
            Write(data, "x");
        else if (beside != "none")
            QVERIFY(QDir().mkdir(data));
        if (beside == "read-only")
            QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        // The second argument is relative to the program's folder: from usr/bin it leads to
        // usr/share/velmar, which is not created here, so the choice must not depend on it
        // existing.
        const DataFolders folders = ChooseDataFolders(bin, "../share/velmar");
        // Write permission is given back before the comparisons, because a failing one leaves the
        // function at once. With nothing at that path the call merely fails, and its result is
        // ignored.
        QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(folders.Installed, installed);
        QCOMPARE(folders.Shipped, root.filePath(shipped));
        QCOMPARE(folders.Player, installed ? PlayerFolder() : data + "/");
    }

    void prepare_makesTheArchiveAndCopiesTheCatalogueOnce()
    {
        QTemporaryDir shipped;
        // These bytes are not valid UTF-8, so a copy that passed through text decoding would not
        // come out the same.
        Write(shipped.filePath("ingrs.txt"), "\xcc\xee\xf5\r\n");   // Windows-1251, as shipped
        Write(shipped.filePath("cast.txt"), "5\r\n");
        const DataFolders folders{shipped.path() + '/', PlayerFolder(), true};
        // Makes the next call a true first start, whatever ran before.
        QDir(PlayerFolder()).removeRecursively();

        QVERIFY(PreparePlayerFolder(folders).ok());
        QVERIFY(QFileInfo(PlayerFolder() + "maps").isDir());
        QVERIFY(QDir(PlayerFolder() + "maps").isEmpty());  // the archive holds only maps
        QCOMPARE(Read(PlayerFolder() + "ingrs.txt"), QByteArray("\xcc\xee\xf5\r\n"));
        QCOMPARE(Read(PlayerFolder() + "cast.txt"), QByteArray("5\r\n"));
        QVERIFY(QFileInfo(PlayerFolder() + "cast.txt").isWritable());

        // The player's own catalogue and archive survive every later start.
        Write(PlayerFolder() + "ingrs.txt", "mine\r\n");
        Write(PlayerFolder() + "maps/1.map", "map");
        // One file is removed while the other stays changed: the later start must judge each file
        // by itself, restoring cast.txt and leaving ingrs.txt alone.
        QFile::remove(PlayerFolder() + "cast.txt");
        QVERIFY(PreparePlayerFolder(folders).ok());
        QCOMPARE(Read(PlayerFolder() + "ingrs.txt"), QByteArray("mine\r\n"));
        QCOMPARE(Read(PlayerFolder() + "maps/1.map"), QByteArray("map"));
        QCOMPARE(Read(PlayerFolder() + "cast.txt"), QByteArray("5\r\n"));
        QVERIFY(!QFile::exists(PlayerFolder() + "cast.txt.part"));
    }

    void prepare_failureNamesWhatFailed()
    {
        QTemporaryDir shipped;      // no catalogue in it
        QTemporaryDir player;
        const DataFolders missing{shipped.path() + '/', player.path() + '/', true};
        Outcome outcome = PreparePlayerFolder(missing);
        QVERIFY(!outcome.ok());
        // The message must give the full path of the source file, not just say that copying
        // failed.
        QVERIFY2(outcome.Error.contains(shipped.path() + "/ingrs.txt"), qPrintable(outcome.Error));
        QVERIFY(!QFile::exists(player.filePath("ingrs.txt")));
        QVERIFY(!QFile::exists(player.filePath("ingrs.txt.part")));

        Write(player.filePath("blocked"), "a file where the folder should be");
        // The catalogue is missing here too, so an error that names the maps folder shows that the
        // folder is made before anything is copied.
        const DataFolders blocked{shipped.path() + '/', player.filePath("blocked/"), true};
        outcome = PreparePlayerFolder(blocked);
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.Error.contains(player.filePath("blocked/maps")), qPrintable(outcome.Error));

        // The very path that has just failed succeeds as a portable folder.
        QVERIFY(PreparePlayerFolder(PortableFolders(player.filePath("blocked/"))).ok()); // portable: nothing to make
    }
};

// Only paths and files are tested, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(DataFoldersTest)
#include "tst_datafolders.moc"
