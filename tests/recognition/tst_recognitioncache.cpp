#include "archivefixtures.h"
#include "nonregularfiles.h"

#include "model/nullmapview.h"
#include "recognition/archivelisting.h"
#include "recognition/recognition.h"
#include "recognition/recognitioncache.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <utility>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Files of the random archives are dated this far back and further, so
// that the cache may keep them.
const QDateTime LongAgo = QDateTime::currentDateTime().addDays(-30);

bool SetTime(const QString &path, const QDateTime &when)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

bool WriteDated(const QString &path, const QByteArray &bytes, const QDateTime &when)
{
    return WriteBytes(path, bytes) && SetTime(path, when);
}

// Everything a recognition answers.
QString Answer(const RecognitionResult &r)
{
    return QStringLiteral("%1 %2 [%3] [%4] %5")
        .arg(int(r.kind))
        .arg(r.candidates)
        .arg(r.foundName, r.candidateNames.join(','), r.error);
}

// A map file of a few rooms on a 3 x 2 patch of places, so that random
// maps and files often share rooms.
QByteArray RandomFile(QRandomGenerator &rng)
{
    QByteArray bytes;
    const int records = rng.bounded(7);
    for (int r = 0; r < records; ++r)
        bytes += FileRecord(CentreX + 70 * rng.bounded(3), CentreY + 70 * rng.bounded(2), rng.bounded(2),
                            rng.bounded(4) == 0);
    if (rng.bounded(4) == 0)
        bytes += QByteArray(rng.bounded(1, 808), '\x05');
    return bytes;
}

const QVector<RoomSpec> Fitting = {{333, 275, 1}, {403, 275, 2}, {473, 275, 4}};
// As long as Fitting, and not fitting it.
const QVector<RoomSpec> Other = {{333, 275, 8}, {403, 275, 2}, {473, 275, 4}};

// Renames over whatever is at `to`, as a writer replacing a file does.
bool RenameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A cache that watches its folder and counts its listings.
struct WatchingCache
{
    explicit WatchingCache(const QString &file) : cache(file)
    {
        cache.WatchFolder();
        cache.SetLister([this](const QString &folder) {
            ++listings;
            std::vector<ArchiveEntry> entries = ListArchive(folder);
            if (const std::function<void()> once = std::exchange(afterListing, nullptr))
                once();
            return entries;
        });
    }
    RecognitionCache cache;
    int listings = 0;
    std::function<void()> afterListing; // runs once, after the folder was read, before recognition goes on
};

void BuildRandomMap(AppState &state, QRandomGenerator &rng)
{
    QVector<RoomSpec> rooms;
    const int count = 3 + rng.bounded(3);
    for (int r = 0; r < count; ++r)
        rooms.append({CentreX + 70 * rng.bounded(3), CentreY + 70 * rng.bounded(2), qint32(rng.bounded(2)),
                      rng.bounded(3) == 0});
    BuildMap(state, rooms);
}

} // namespace

class TestRecognitionCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Random archives changed between runs (files rewritten, added and
    // removed, folders coming and going, a cache file damaged now and
    // then): recognition with a cache kept in memory and with one read
    // afresh from its file answers as recognition without a cache does.
    void answers_agreeWithAndWithoutTheCache()
    {
        QRandomGenerator rng(20250917);
        for (int archiveNo = 0; archiveNo < 12; ++archiveNo) {
            QTemporaryDir archive, cacheDir;
            const QString cacheFile = cacheDir.filePath("rooms.cache");
            RecognitionCache kept(cacheFile);
            QStringList names;
            for (int f = 0; f < 6; ++f)
                names << QStringLiteral("%1.map").arg(1600000000 + f);
            int stamp = 0;
            auto nextTime = [&] { return LongAgo.addSecs(++stamp); };
            for (const QString &name : names)
                QVERIFY(WriteDated(archive.filePath(name), RandomFile(rng), nextTime()));

            for (int run = 0; run < 25; ++run) {
                AppState state;
                NullMapView view;
                BuildRandomMap(state, rng);
                const QString plain = Answer(Recognise(state, view, archive.path()));
                QCOMPARE(Answer(Recognise(state, view, archive.path(), &kept)), plain);
                RecognitionCache fresh(cacheFile);
                QCOMPARE(Answer(Recognise(state, view, archive.path(), &fresh)), plain);

                // Change the archive for the next run.
                const QString name = names.at(rng.bounded(names.size()));
                const QString path = archive.filePath(name);
                switch (rng.bounded(7)) {
                case 0: // rewritten, often to the same size
                case 1: {
                    if (QFileInfo(path).isDir())
                        break;
                    QByteArray bytes = ReadBytes(path);
                    if (!bytes.isEmpty() && rng.bounded(2) == 0)
                        bytes[rng.bounded(int(bytes.size()))] ^= char(1 + rng.bounded(7));
                    else
                        bytes = RandomFile(rng);
                    QVERIFY(WriteDated(path, bytes, nextTime()));
                    break;
                }
                case 2: // removed
                    QFile::remove(path);
                    QDir(archive.path()).rmdir(name);
                    break;
                case 3: // added again or replaced by a folder
                    QFile::remove(path);
                    if (rng.bounded(4) == 0)
                        QDir(archive.path()).mkdir(name);
                    else if (!QFileInfo(path).isDir())
                        QVERIFY(WriteDated(path, RandomFile(rng), nextTime()));
                    break;
                case 4: { // the cache file damaged
                    QByteArray bytes = ReadBytes(cacheFile);
                    if (bytes.size() > 20 && rng.bounded(2) == 0)
                        bytes[rng.bounded(int(bytes.size()))] ^= 0x40;
                    else
                        bytes = bytes.left(rng.bounded(int(bytes.size()) + 1));
                    QVERIFY(WriteBytes(cacheFile, bytes));
                    break;
                }
                default: // left as it is
                    break;
                }
            }
        }
    }

    // A file of the same name, size and time as when it was read is taken
    // from the cache, unread: here its rooms were replaced behind the
    // cache's back, and the old answer stands. Its time moved, the file is
    // read again.
    void cachedFile_isNotReadAgain_untilItsTimeChanges()
    {
        QTemporaryDir archive, cacheDir;
        const QString path = archive.filePath("1.map");
        const QVector<RoomSpec> rooms = {{333, 275, 1}, {403, 275, 2}, {473, 275, 4}};
        QVERIFY(WriteDated(path, FileRecords(rooms), LongAgo));
        AppState state;
        NullMapView view;
        BuildMap(state, rooms);
        RecognitionCache cache(cacheDir.filePath("rooms.cache"));
        QCOMPARE(Recognise(state, view, archive.path(), &cache).kind, RecognitionResult::Found);

        QVERIFY(WriteDated(path, FileRecords({{333, 275, 8}, {403, 275, 2}, {473, 275, 4}}), LongAgo));
        QCOMPARE(Recognise(state, view, archive.path(), &cache).kind, RecognitionResult::Found);
        RecognitionCache fromFile(cache.File());
        QCOMPARE(Recognise(state, view, archive.path(), &fromFile).kind, RecognitionResult::Found);

        QVERIFY(SetTime(path, LongAgo.addSecs(1)));
        QCOMPARE(Recognise(state, view, archive.path(), &cache).kind, RecognitionResult::None);
    }

    // A file changed within the last seconds may change again within the
    // clock's step without its time moving: it is read on every run.
    void recentFile_isReadEveryRun()
    {
        QTemporaryDir archive, cacheDir;
        const QString path = archive.filePath("1.map");
        const QVector<RoomSpec> rooms = {{333, 275, 1}, {403, 275, 2}, {473, 275, 4}};
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(WriteDated(path, FileRecords(rooms), now));
        AppState state;
        NullMapView view;
        BuildMap(state, rooms);
        RecognitionCache cache(cacheDir.filePath("rooms.cache"));
        QCOMPARE(Recognise(state, view, archive.path(), &cache).kind, RecognitionResult::Found);
        QVERIFY(WriteDated(path, FileRecords({{333, 275, 8}, {403, 275, 2}, {473, 275, 4}}), now));
        QCOMPARE(Recognise(state, view, archive.path(), &cache).kind, RecognitionResult::None);
    }

    // Damaged or foreign cache files are taken as empty and written afresh;
    // nothing is ever written into the archive folder.
    void damagedCache_isRebuiltSilently_andNothingGoesIntoTheArchive_data()
    {
        QTest::addColumn<QByteArray>("damage"); // how the good cache file is spoilt
        QTest::newRow("missing") << QByteArray("remove");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("cut short") << QByteArray("cut");
        QTest::newRow("a byte changed") << QByteArray("flip");
        QTest::newRow("not a cache") << QByteArray("Вельмарь\n");
        QTest::newRow("of another folder") << QByteArray("other");
    }
    void damagedCache_isRebuiltSilently_andNothingGoesIntoTheArchive()
    {
        QFETCH(QByteArray, damage);
        QTemporaryDir archive, other;
        const QVector<RoomSpec> rooms = {{333, 275, 1}, {403, 275, 2}, {473, 275, 4}};
        QVERIFY(WriteDated(archive.filePath("1.map"), FileRecords(rooms), LongAgo));
        QVERIFY(WriteDated(archive.filePath("2.map"), FileRecords(rooms.mid(1)), LongAgo));
        QVERIFY(WriteDated(other.filePath("3.map"), FileRecords(rooms), LongAgo));
        const QString file = RecognitionCache::DefaultFile(archive.path());
        QVERIFY(!file.startsWith(archive.path()));
        QVERIFY(file.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
        QFile::remove(file);
        AppState state;
        NullMapView view;
        BuildMap(state, rooms);
        {
            RecognitionCache cache(file);
            QCOMPARE(Recognise(state, view, damage == "other" ? other.path() : archive.path(), &cache).kind,
                     RecognitionResult::Found);
        }
        const QByteArray good = ReadBytes(file);
        QVERIFY(!good.isEmpty());
        if (damage == "remove")
            QVERIFY(QFile::remove(file));
        else if (damage == "cut")
            QVERIFY(WriteBytes(file, good.left(good.size() - 9)));
        else if (damage == "flip")
            QVERIFY(WriteBytes(file, QByteArray(good).replace(40, 1, QByteArray(1, good.at(40) ^ 0x10))));
        else if (damage != "other")
            QVERIFY(WriteBytes(file, damage));

        RecognitionCache cache(file);
        const RecognitionResult result = Recognise(state, view, archive.path(), &cache);
        QCOMPARE(Answer(result), Answer(Recognise(state, view, archive.path())));
        QCOMPARE(cache.Files(), 2);
        RecognitionCache reread(file);
        reread.Begin(archive.path());
        QCOMPARE(reread.Files(), 2);
        QCOMPARE(QDir(archive.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"1.map", "2.map"}));
        QFile::remove(file);
    }

    // Something in the cache file's place that is not a cache file is
    // neither waited on, nor read, nor replaced: recognition answers as
    // without a cache, and the refusal is told once.
    void cacheFileThatIsNoFile_isLeftAlone_andRecognitionGoesOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("a link to /dev/zero") << "/dev/zero";
        QTest::newRow("a folder") << "folder";
    }
    void cacheFileThatIsNoFile_isLeftAlone_andRecognitionGoesOn()
    {
        QFETCH(QString, kind);
        QTemporaryDir archive, cacheDir;
        const QVector<RoomSpec> rooms = {{333, 275, 1}, {403, 275, 2}, {473, 275, 4}};
        QVERIFY(WriteDated(archive.filePath("1.map"), FileRecords(rooms), LongAgo));
        const QString file = cacheDir.filePath("rooms.cache");
        if (kind == "folder") {
            QVERIFY(QDir().mkpath(file));
        } else {
            const QString skip = MakeSpecial(kind, file);
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
        }
        const QFileInfo before(file);
        AppState state;
        NullMapView view;
        BuildMap(state, rooms);
        QElapsedTimer clock;
        clock.start();
        RecognitionCache cache(file);
        const QString problem = cache.TakeProblem();
        QVERIFY2(problem.contains(QDir::toNativeSeparators(file)), qPrintable(problem));
        QVERIFY2(problem.contains(kind == "folder" ? QStringLiteral("папка") : QStringLiteral("это не файл")),
                 qPrintable(problem));
        QCOMPARE(Answer(Recognise(state, view, archive.path(), &cache)), Answer(Recognise(state, view, archive.path())));
        QCOMPARE(Recognise(state, view, archive.path(), &cache).kind, RecognitionResult::Found);
        QVERIFY(clock.elapsed() < 20000);
        QCOMPARE(cache.TakeProblem(), QString()); // told once
        const QFileInfo after(file);
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.isDir(), before.isDir());
        QVERIFY(!after.isFile() || after.isSymLink());
    }

    // A watched folder in which nothing changed is not listed again, and
    // every kind of change is seen by the next run, which answers as a run
    // without a cache does.
    void watchedFolder_isListedOnlyAfterAChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a map added") << "add";
        QTest::newRow("a map removed") << "remove";
        QTest::newRow("a map renamed") << "rename";
        QTest::newRow("rewritten in place, same size") << "rewrite";
        QTest::newRow("rewritten within its second, same size and time") << "same second";
        QTest::newRow("replaced by a rename from outside") << "rename over";
        QTest::newRow("a folder made inside") << "mkdir";
        QTest::newRow("the archive removed and made again") << "remake";
        QTest::newRow("the archive replaced by a folder renamed in") << "replace";
        QTest::newRow("a folder above it renamed, a new one in its place") << "parent";
    }
    void watchedFolder_isListedOnlyAfterAChange()
    {
#ifndef Q_OS_LINUX
        QSKIP("the archive folder is watched on Linux only");
#endif
        QFETCH(QString, change);
        QTemporaryDir root, cacheDir;
        const QString parent = root.filePath("p");
        const QString folder = parent + "/archive";
        const QString first = folder + "/1.map";
        QVERIFY(QDir().mkpath(folder));
        // A file of the last two seconds is read on every run, the cache or
        // not, since a second change may keep its time. A time ahead of the
        // clock keeps it that recent however slowly the test runs.
        const QDateTime recent = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() + 60);
        QVERIFY(WriteDated(first, FileRecords(Fitting), change == "same second" ? recent : LongAgo));
        QVERIFY(WriteDated(folder + "/2.map", FileRecords(Other), LongAgo));
        AppState state;
        NullMapView view;
        BuildMap(state, Fitting);
        WatchingCache watching(cacheDir.filePath("rooms.cache"));
        const QString before = Answer(Recognise(state, view, folder, &watching.cache));
        QCOMPARE(before, Answer(Recognise(state, view, folder)));
        QCOMPARE(watching.listings, 1);
        QCOMPARE(Answer(Recognise(state, view, folder, &watching.cache)), before);
        QCOMPARE(watching.listings, 1);

        if (change == "add") {
            QVERIFY(WriteDated(folder + "/3.map", FileRecords(Fitting), LongAgo));
        } else if (change == "remove") {
            QVERIFY(QFile::remove(first));
        } else if (change == "rename") {
            QVERIFY(QFile::rename(first, folder + "/5.map"));
        } else if (change == "rewrite") {
            QVERIFY(WriteBytes(first, FileRecords(Other)));
        } else if (change == "same second") {
            QVERIFY(WriteDated(first, FileRecords(Other), recent));
        } else if (change == "rename over") {
            QVERIFY(WriteDated(root.filePath("new.map"), FileRecords(Other), LongAgo.addSecs(5)));
            QVERIFY(RenameOver(root.filePath("new.map"), first));
        } else if (change == "mkdir") {
            QVERIFY(QDir(folder).mkdir("sub"));
        } else if (change == "remake") {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(WriteDated(first, FileRecords(Other), LongAgo.addSecs(7)));
        } else if (change == "replace") {
            QVERIFY(QDir().mkpath(root.filePath("next")));
            QVERIFY(WriteDated(root.filePath("next/1.map"), FileRecords(Other), LongAgo.addSecs(9)));
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(RenameOver(root.filePath("next"), folder));
        } else if (change == "parent") {
            QVERIFY(QFile::rename(parent, root.filePath("old")));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(WriteDated(first, FileRecords(Other), LongAgo.addSecs(11)));
        }

        const QString after = Answer(Recognise(state, view, folder, &watching.cache));
        QCOMPARE(after, Answer(Recognise(state, view, folder)));
        QVERIFY2(after != before, qPrintable(after));
        QCOMPARE(watching.listings, 2);
        QCOMPARE(Answer(Recognise(state, view, folder, &watching.cache)), after);
        QCOMPARE(watching.listings, 2);
    }

    // A change made while recognition runs, just after the folder was
    // read, is missed by this run and seen by the next.
    void changeWhileRecognitionRuns_isSeenNextRun()
    {
#ifndef Q_OS_LINUX
        QSKIP("the archive folder is watched on Linux only");
#endif
        QTemporaryDir archive, cacheDir;
        QVERIFY(WriteDated(archive.filePath("1.map"), FileRecords(Fitting), LongAgo));
        AppState state;
        NullMapView view;
        BuildMap(state, Fitting);
        WatchingCache watching(cacheDir.filePath("rooms.cache"));
        watching.afterListing = [&] {
            QVERIFY(WriteDated(archive.filePath("2.map"), FileRecords(Fitting), LongAgo));
        };
        QCOMPARE(Recognise(state, view, archive.path(), &watching.cache).kind, RecognitionResult::Found);
        const RecognitionResult next = Recognise(state, view, archive.path(), &watching.cache);
        QCOMPARE(next.kind, RecognitionResult::Several);
        QCOMPARE(watching.listings, 2);
    }

    // An entry whose file can change without the folder hearing of it (a
    // symbolic link, a file with a second name elsewhere) makes every run
    // list the folder, as without a watch.
    void entryChangedFromOutside_isSeen_data()
    {
        QTest::addColumn<bool>("symbolic");
        QTest::newRow("a symbolic link") << true;
        QTest::newRow("a hard link") << false;
    }
    void entryChangedFromOutside_isSeen()
    {
#ifndef Q_OS_LINUX
        QSKIP("the archive folder is watched on Linux only");
#endif
        QFETCH(bool, symbolic);
        QTemporaryDir root, cacheDir;
        const QString folder = root.filePath("archive");
        const QString outside = root.filePath("outside.map");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteDated(outside, FileRecords(Fitting), LongAgo));
        const QByteArray from = QFile::encodeName(outside), to = QFile::encodeName(folder + "/1.map");
        QVERIFY(symbolic ? QFile::link(outside, folder + "/1.map") : ::link(from.constData(), to.constData()) == 0);
        AppState state;
        NullMapView view;
        BuildMap(state, Fitting);
        WatchingCache watching(cacheDir.filePath("rooms.cache"));
        QCOMPARE(Recognise(state, view, folder, &watching.cache).kind, RecognitionResult::Found);
        QCOMPARE(Recognise(state, view, folder, &watching.cache).kind, RecognitionResult::Found);
        QFile rewrite(outside); // in place, so that a hard link stays one
        QVERIFY(rewrite.open(QIODevice::ReadWrite) && rewrite.write(FileRecords(Other)) == 3 * 808);
        rewrite.close();
        QCOMPARE(Recognise(state, view, folder, &watching.cache).kind, RecognitionResult::None);
        QCOMPARE(watching.listings, 3);
    }
};

QTEST_GUILESS_MAIN(TestRecognitionCache)
#include "tst_recognitioncache.moc"
