/*
 * Checks the archive check against one folder of sound and faulty entries, first by calling
 * CheckArchive and then by running the command-line program and reading its JSON. initTestCase
 * writes the folder once, before the test cases, and they share it without changing it. An entry
 * added there therefore shifts the map count, the list of problems and the JSON text together.
 */
#include "recognition/archivecheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <sys/stat.h>

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray Records(int count, char fill)
{
    // A map file is a run of 808-byte records: two of them make 1616 bytes, while the 900 bytes of
    // c.map and e.map are one record and 92 bytes over.
    return QByteArray(808 * count, fill);
}

} // namespace

class ArchiveCheckTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mArchive;

    QString Path(const QString &name) const { return mArchive.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(mArchive.isValid());
        Write(Path(".hidden.map"), Records(1, 'h'));
        Write(Path("a.map"), Records(2, 'a'));
        Write(Path("b.map"), Records(2, 'a'));      // the same bytes as a.map
        Write(Path("c.map"), QByteArray(900, 'c')); // not whole records
        QVERIFY(QDir(mArchive.path()).mkdir("d"));
        Write(Path("e.map"), QByteArray(900, 'c')); // cut short, and the same as c.map
        Write(Path("f.map"), Records(2, 'f'));      // same size as a.map, other bytes
        // A named pipe is neither file nor folder, and opening one to read blocks until a writer
        // comes, so the check has to know the type before it opens the entry.
        const bool fifo = mkfifo(QFile::encodeName(Path("g")).constData(), 0600) == 0;
        QVERIFY(fifo);
        // 0xFF occurs in no valid UTF-8 text, so a QString cannot carry this name; it is built as
        // raw bytes and made with fopen.
        QByteArray raw = QFile::encodeName(mArchive.path()) + "/h";
        raw += char(0xFF);
        FILE *file = std::fopen(raw.constData(), "wb");
        QVERIFY(file);
        std::fclose(file);
    }

    void checkArchive_findsEveryProblemInNameOrder()
    {
        const ArchiveCheck check = CheckArchive(mArchive.path());
        QCOMPARE(check.Maps, 6); // .hidden, a, b, c, e, f
        QStringList seen;
        // Flat strings let one comparison cover the order too: e.map stands twice, its size before
        // its duplicate, and a duplicate names the earlier file of the two.
        for (const ArchiveProblem &p : check.Problems)
            seen << p.File + ' ' + p.Problem + (p.Of.isEmpty() ? QString() : ' ' + p.Of);
        QCOMPARE(seen, (QStringList{"b.map duplicate a.map", "c.map size", "d not-a-file", "e.map size",
                                    "e.map duplicate c.map", "g not-a-file", QStringLiteral("h\uFFFD unreadable")}));
    }

    void checkArchive_missingOrEmptyFolder_hasNoEntries()
    {
        QTemporaryDir empty;
        QCOMPARE(CheckArchive(empty.path()).Maps, 0);
        QVERIFY(CheckArchive(empty.path()).Problems.isEmpty());
        QCOMPARE(CheckArchive(empty.filePath("none")).Maps, 0);
    }

    void cli_printsTheCheckAsJsonInItsOrder()
    {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + "/velmar-cli", {"archive-check", mArchive.path()});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        // "Of" is left out where it is empty, and the unreadable byte comes out as U+FFFD in its
        // three UTF-8 bytes.
        QCOMPARE(p.readAllStandardOutput(),
                 QByteArray("{\"Maps\":6,\"Problems\":[{\"File\":\"b.map\",\"Problem\":\"duplicate\",\"Of\":\"a.map\"},"
                            "{\"File\":\"c.map\",\"Problem\":\"size\"},{\"File\":\"d\",\"Problem\":\"not-a-file\"},"
                            "{\"File\":\"e.map\",\"Problem\":\"size\"},"
                            "{\"File\":\"e.map\",\"Problem\":\"duplicate\",\"Of\":\"c.map\"},"
                            "{\"File\":\"g\",\"Problem\":\"not-a-file\"},"
                            "{\"File\":\"h\xEF\xBF\xBD\",\"Problem\":\"unreadable\"}]}\n"));

        QProcess missing;
        missing.start(QCoreApplication::applicationDirPath() + "/velmar-cli",
                      {"archive-check", mArchive.filePath("none")});
        QVERIFY(missing.waitForFinished(60000));
        // A missing folder is no error to CheckArchive, which counts 0 maps, but the program fails
        // on it with exit code 1.
        QCOMPARE(missing.exitCode(), 1);
        QVERIFY(missing.readAllStandardError().contains("none"));
    }
};

QTEST_GUILESS_MAIN(ArchiveCheckTest)
#include "tst_archivecheck.moc"
