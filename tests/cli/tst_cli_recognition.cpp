/*
 * Runs velmar-cli's recognise and archive commands on small hand-built maps and checks the exit
 * status, the output and the files written. initTestCase saves one map that the later tests share,
 * while the tests that search or fill an archive make a folder of their own, so entries of one
 * test are not seen by another. The exit status tells three results apart: 0 for a finished run,
 * even one that finds no match, 1 for files or folders that cannot be used, and 2 for a wrong
 * command line. One round trip archives the shared map and then recognises it.
 */
#include "clirun.h"
#include "../recognition/archivefixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// velmar-cli recognise and archive, run as a separate process on archives
// whose files the test writes byte by byte.
namespace {

QByteArray FirstLine(const QByteArray &out)
{
    return out.left(out.indexOf('\n'));
}

// The current map, off the centre by (-300, -300): two explored rooms and
// one unexplored.
const QVector<RoomSpec> Current = {{33, -25, 5}, {103, -25, 64}, {33, -95, 16, true}};
// An archived map holding the current one, centred on its room 0.
const QVector<RoomSpec> Archived = {{333, 275, 5}, {403, 275, 64, true}, {333, 205, 18}, {263, 275, 4}};
// Both rooms sit where Archived has rooms too, but nothing is at (403, 275), where Current has a
// room once it is centred.
const QVector<RoomSpec> Unrelated = {{333, 275, 1}, {333, 205, 16}};

} // namespace

class TestCliRecognition : public QObject
{
    Q_OBJECT

private:
    // As a member it keeps current.map and two.map on disk until the test object is destroyed, and
    // then removes them with the folder.
    QTemporaryDir mDir;
    QString mCurrent;

private slots:
    void initTestCase()
    {
        // A failure in initTestCase ends the run before any other test, so a missing executable
        // shows as one failure instead of many.
        QVERIFY(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/velmar-cli"));
        mCurrent = mDir.filePath("current.map");
        QVERIFY(WriteBytes(mCurrent, FileRecords(Current)));
    }

    void outcome_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("files"); // name=kind, kind: a(rchived), u(nrelated), e(mpty)
        QTest::addColumn<QByteArray>("line");
        // The archive holds a map with rooms here, so the answer comes from the current map being
        // short, not from an empty search.
        QTest::newRow("too few") << "two" << QStringList{"a.map=a"} << QByteArray("too-few");
        QTest::newRow("none") << "current" << QStringList{"u.map=u", "e.map=e"} << QByteArray("none");
        QTest::newRow("empty archive") << "current" << QStringList{} << QByteArray("none");
        // Just one of the three entries fits: the unrelated map and the file of no bytes are
        // passed over without an error.
        QTest::newRow("found") << "current" << QStringList{"u.map=u", "1700000000.map=a", "e.map=e"}
                               << QByteArray("found 1700000000.map");
        // Neither the ending nor a leading dot matters: a.map, b and .c make up the 3, and u is
        // left out because its rooms do not fit.
        QTest::newRow("several") << "current" << QStringList{"a.map=a", "b=a", ".c=a", "u=u"}
                                 << QByteArray("several 3");
    }
    void outcome()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, files);
        QFETCH(QByteArray, line);
        QTemporaryDir archive;
        for (const QString &file : files) {
            // "u.map=u" splits into the file name u.map and the kind u. A kind other than a or u
            // gives no bytes, which is how e makes an empty file.
            const QString name = file.section('=', 0, 0), kind = file.section('=', 1);
            const QByteArray bytes = kind == "a" ? FileRecords(Archived)
                : kind == "u"                    ? FileRecords(Unrelated)
                                                 : QByteArray();
            QVERIFY(WriteBytes(archive.filePath(name), bytes));
        }
        QString path = mCurrent;
        if (current == "two") {
            path = mDir.filePath("two.map");
            // Two rooms joined only to each other: loading adds none.
            QVERIFY(WriteBytes(path, FileRecords({{33, -25, 4}, {103, -25, 64}})));
        }
        const Run r = Cli({"recognise", path, "--archive", archive.path(), "--dump"});
        QCOMPARE(r.status, 0);
        QCOMPARE(FirstLine(r.out), line);
        if (!line.startsWith("found"))
            QCOMPARE(r.out, line + '\n'); // --dump prints a map only after a merge
    }

    void dump_mergesTheOneCandidate()
    {
        QTemporaryDir archive;
        QVERIFY(WriteBytes(archive.filePath("a.map"), FileRecords(Archived)));
        const Run r = Cli({"recognise", mCurrent, "--archive", archive.path(), "--dump"});
        QCOMPARE(r.status, 0);
        // value() gives an empty array for a line that is not there, so output that is too short
        // fails a comparison instead of reading past the end of the list.
        const QList<QByteArray> lines = r.out.split('\n');
        QCOMPARE(lines.value(0), QByteArray("found a.map"));
        QJsonParseError error;
        const QJsonObject map = QJsonDocument::fromJson(lines.value(1), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(map.value("ArchiveMerged").toBool(), true);
        const QJsonArray rooms = map.value("Rooms").toArray();
        // The three rooms of the map, centred, then the one archived room
        // whose place was free.
        QCOMPARE(rooms.size(), 4);
        // The columns are X, Y, Unexplored and FromArchive. Centring adds (300, 300), so (33, -25)
        // becomes (333, 275). Where both maps have a room, the current map's state is kept either
        // way: (403, 275) stays explored though the archive has it unexplored, and (333, 205)
        // stays unexplored though the archive has it explored. The archived room at (263, 275)
        // comes last.
        const int expected[4][4] = {{333, 275, 0, 0}, {403, 275, 0, 0}, {333, 205, 1, 0}, {263, 275, 0, 1}};
        for (int i = 0; i < 4; ++i) {
            const QJsonObject room = rooms.at(i).toObject();
            QCOMPARE(room.value("X").toInt(), expected[i][0]);
            QCOMPARE(room.value("Y").toInt(), expected[i][1]);
            QCOMPARE(room.value("Unexplored").toBool(), bool(expected[i][2]));
            QCOMPARE(room.value("FromArchive").toBool(), bool(expected[i][3]));
        }
    }

    void unreadableEntry_failsWithTheEntryNamed()
    {
        QTemporaryDir archive;
        QVERIFY(WriteBytes(archive.filePath("a.map"), FileRecords(Archived)));
        // A folder cannot be read as a map file whatever rights the test runs with. As a.map alone
        // would be found, status 1 shows that one unreadable entry fails the whole search instead
        // of being skipped.
        QVERIFY(QDir(archive.path()).mkdir("folder.map"));
        const Run r = Cli({"recognise", mCurrent, "--archive", archive.path(), "--dump"});
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains("folder.map"), r.err.constData());
    }

    void errors_data()
    {
        // CURRENT and PIPE in the arguments are placeholders that errors() turns into real paths.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::newRow("missing map file") << QStringList{"recognise", "/nonexistent/x.map", "--archive", "/tmp"} << 1;
        QTest::newRow("no --archive") << QStringList{"recognise", "x.map"} << 2;
        QTest::newRow("two files") << QStringList{"recognise", "x.map", "y.map", "--archive", "/tmp"} << 2;
        QTest::newRow("archive: no --archive") << QStringList{"archive", "x.map"} << 2;
        QTest::newRow("archive: missing folder") << QStringList{"archive", "CURRENT", "--archive", "/nonexistent/d"} << 1;
        // An archive that cannot be listed is no empty archive.
        QTest::newRow("archive is a file") << QStringList{"recognise", "CURRENT", "--archive", "CURRENT"} << 1;
        QTest::newRow("archive is a pipe") << QStringList{"recognise", "CURRENT", "--archive", "PIPE"} << 1;
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        args.replaceInStrings("CURRENT", mCurrent);
        QTemporaryDir dir;
        const QString pipe = dir.filePath("pipe");
        if (args.contains("PIPE")) {
            // Opening a pipe for reading normally waits for a writer, and this one has none, so a
            // plain open by the command would hang.
            QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
            args.replaceInStrings("PIPE", pipe);
        }
        const Run r = Cli(args);
        QCOMPARE(r.status, status);
        QVERIFY(r.out.isEmpty());
        QVERIFY(!r.err.isEmpty());
        // This picks the two rows where the archive is a file or a pipe; the missing map file also
        // has four arguments and status 1, so its path rules it out. The message must name the
        // archive path, args[3].
        if (args.size() == 4 && args[0] == "recognise" && status == 1 && !args[1].startsWith("/nonexistent"))
            QVERIFY2(r.err.contains(QFile::encodeName(args[3])) && r.err.contains("»: это не папка"),
                     r.err.constData());
    }

    void archive_savesCentredAndIsRecognised()
    {
        QTemporaryDir archive;
        const Run r = Cli({"archive", mCurrent, "--archive", archive.path()});
        QCOMPARE(r.status, 0);
        const QString written = QString::fromUtf8(r.out).trimmed();
        QVERIFY(QRegularExpression("^\\d+\\.map$").match(QFileInfo(written).fileName()).hasMatch());
        QCOMPARE(QFileInfo(written).absolutePath(), QDir(archive.path()).absolutePath());
        // The equality also shows that no second visible file, such as a temporary copy, stays
        // beside the saved map.
        QCOMPARE(QDir(archive.path()).entryList(QDir::Files), QStringList{QFileInfo(written).fileName()});
        const QByteArray bytes = ReadBytes(written);
        QCOMPARE(bytes.size(), 3 * 808);
        QCOMPARE(RecordPosition(bytes, 0), qMakePair(qint32(CentreX), qint32(CentreY)));
        // Record 2 was at y -95, 70 above room 0 at y -25, and keeps that distance after the move.
        QCOMPARE(RecordPosition(bytes, 2), qMakePair(qint32(CentreX), qint32(CentreY - 70)));

        const Run again = Cli({"recognise", mCurrent, "--archive", archive.path()});
        QCOMPARE(again.out, "found " + QFileInfo(written).fileName().toUtf8() + '\n');
    }

    void help_saysNoQuestionIsAsked()
    {
        const Run r = Cli({"--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("archive FILE --archive DIR"));
        // The Russian phrase says that the map is archived without asking whether all of it has
        // been explored. The output is decoded as UTF-8 first, as the text is not ASCII.
        QVERIFY(QString::fromUtf8(r.out).contains(QStringLiteral("не спрашивая, вся ли карта исследована")));
    }
};

QTEST_GUILESS_MAIN(TestCliRecognition)
#include "tst_cli_recognition.moc"
