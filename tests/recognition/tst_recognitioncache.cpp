#include "archivefixtures.h"
#include "nonregularfiles.h"

#include "model/nullmapview.h"
#include "recognition/recognition.h"
#include "recognition/recognitioncache.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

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
};

QTEST_GUILESS_MAIN(TestRecognitionCache)
#include "tst_recognitioncache.moc"
