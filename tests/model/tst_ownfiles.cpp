// Reading what the program left on disk itself (journal records and the
// files they name, notes, caches): something put in a file's place that is
// not a regular file is refused at once, never waited on or read without
// end, and a file far beyond its size is refused too.

#include "nonregularfiles.h"
#include "scriptedprompts.h"

#include "model/interruptedsaves.h"
#include "model/regularfile.h"
#include "model/savejournal.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

bool IsFifo(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace

class TestOwnFiles : public QObject
{
    Q_OBJECT

private slots:
    void smallFile_readsOnlyRegularFilesWithinTheLimit_data()
    {
        QTest::addColumn<QString>("kind"); // what stands at the path
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file") << "file" << int(SmallFileRead::Read) << "";
        QTest::newRow("an empty file") << "empty" << int(SmallFileRead::Read) << "";
        QTest::newRow("nothing") << "none" << int(SmallFileRead::Missing) << "";
        QTest::newRow("a link to nothing") << "dangling" << int(SmallFileRead::Missing) << "";
        QTest::newRow("a pipe") << "fifo" << int(SmallFileRead::Refused) << "это не файл";
        QTest::newRow("a link to /dev/zero") << "/dev/zero" << int(SmallFileRead::Refused) << "это не файл";
        QTest::newRow("a link to /dev/full") << "/dev/full" << int(SmallFileRead::Refused) << "это не файл";
        QTest::newRow("a folder") << "folder" << int(SmallFileRead::Refused) << "на месте файла находится папка";
        QTest::newRow("one byte too many") << "large" << int(SmallFileRead::Refused) << "файл слишком велик";
    }
    void smallFile_readsOnlyRegularFilesWithinTheLimit()
    {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("note");
        if (kind == "file" || kind == "large")
            QVERIFY(Write(path, QByteArray(kind == "file" ? 100 : 101, 'x')));
        else if (kind == "empty")
            QVERIFY(Write(path, QByteArray()));
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "dangling")
            QVERIFY(QFile::link(dir.filePath("gone"), path));
        else if (kind != "none") {
            const QString skip = MakeSpecial(kind, path);
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
        }
        QByteArray bytes("left over");
        QString why;
        QCOMPARE(int(ReadSmallFile(path, 100, &bytes, &why)), outcome);
        if (outcome == int(SmallFileRead::Refused))
            QCOMPARE(why, reason);
        QCOMPARE(bytes, kind == "file" ? QByteArray(100, 'x') : QByteArray());
        if (kind == "fifo")
            QVERIFY(IsFifo(path));
    }

    // A journal left with something else in a file's place: the start goes
    // on at once, and a save that cannot be finished says why.
    void journal_withSpecialFiles_neverWaits_data()
    {
        QTest::addColumn<QString>("where"); // "target", "save" or "new"
        QTest::addColumn<QString>("kind");
        QTest::newRow("the saved file is a pipe") << "target" << "fifo";
        QTest::newRow("the saved file is a link to /dev/zero") << "target" << "/dev/zero";
        QTest::newRow("the record is a pipe") << "save" << "fifo";
        QTest::newRow("the record is a link to /dev/zero") << "save" << "/dev/zero";
        QTest::newRow("the new copy is a pipe") << "new" << "fifo";
        QTest::newRow("the new copy is a link to /dev/zero") << "new" << "/dev/zero";
    }
    void journal_withSpecialFiles_neverWaits()
    {
        QFETCH(QString, where);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString journalFolder = dir.filePath("journal");
        const QString target = dir.filePath("cut.map");
        QVERIFY(QDir().mkpath(journalFolder));
        const QString record = journalFolder + "/a1.save";
        const QString fresh = journalFolder + "/a1.new";
        QString skip;
        if (where == "target")
            skip = MakeSpecial(kind, target);
        else
            QVERIFY(Write(target, "NE"));
        if (where == "new")
            skip = MakeSpecial(kind, fresh);
        else
            QVERIFY(Write(fresh, "NEW MAP"));
        QVERIFY(Write(journalFolder + "/a1.old", "OLD MAP"));
        if (where == "save")
            skip = MakeSpecial(kind, record);
        else
            QVERIFY(Write(record, target.toUtf8() + "\nold\n"));
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));

        QElapsedTimer clock;
        clock.start();
        SaveJournal journal(journalFolder);
        ScriptedPrompts prompts;
        prompts.Answers = {true};
        OfferInterruptedSaves(prompts, journal);
        QVERIFY2(clock.elapsed() < 20000, "the journal was waited on");
        if (where == "target") {
            // Asked, and then told why the save cannot be finished; the
            // copies stay for the next start.
            QCOMPARE(prompts.Asked.size(), 1);
            QCOMPARE(prompts.Shown.size(), 1);
            QVERIFY2(prompts.Shown[0].contains(QStringLiteral("это не файл")), qPrintable(prompts.Shown[0]));
            QVERIFY(QFileInfo(fresh).isFile());
            if (kind == "fifo")
                QVERIFY(IsFifo(target));
        } else {
            // The map file is never overwritten by something unread.
            QFile map(target);
            QVERIFY(map.open(QIODevice::ReadOnly));
            const QByteArray now = map.readAll();
            QVERIFY2(now == "NE" || now == "OLD MAP", now.constData());
        }
    }
};

QTEST_GUILESS_MAIN(TestOwnFiles)
#include "tst_ownfiles.moc"
