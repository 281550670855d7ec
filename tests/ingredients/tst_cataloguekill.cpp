// The catalogue's two files are one record: saves killed at random moments,
// again and again, in a folder that takes new files and in one that does
// not (its files writable). After every kill and the next load, the files
// hold the old pair or the new pair whole: never names of one with prices
// of the other, never an empty file.

#include "unprivileged.h"

#include "ingredients/catalogue.h"
#include "model/savejournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <cstring>

namespace {

// The kill loop stops at this count, and the test then demands exactly this many kills for each
// data row.
constexpr int KillsWanted = 150;

// Two catalogues of different lengths, names and prices.
Catalogue Pair(int which)
{
    Catalogue c;
    // The two catalogues share no entry: one runs from "трава 0" at price 0 to "трава 29" at 29,
    // the other from "корень 0" at 1000 to "корень 44" at 1044. A names file from one beside a
    // prices file from the other therefore matches neither saved pair.
    const int count = which == 0 ? 30 : 45;
    for (int i = 0; i < count; ++i)
        c.Entries.append(which == 0 ? CatalogueEntry{QStringLiteral("трава %1").arg(i), QString::number(i)}
                                    : CatalogueEntry{QStringLiteral("корень %1").arg(i), QString::number(1000 + i)});
    return c;
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives a marker text instead of empty bytes, so it counts as a
    // mixture and not as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The child: saves the two catalogues in turn into the folder, for ever.
int SaveUntilKilled(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString dataDir = QString::fromLocal8Bit(argv[2]);
    const QString journal = QString::fromLocal8Bit(argv[3]);
    const Catalogue pairs[2] = {Pair(0), Pair(1)};
    // This line is the signal the parent waits for before it starts its random delay, so process
    // start-up takes no part in the timing. The flush is needed because output to a pipe is
    // buffered and the loop below would keep the text back.
    std::puts("ready");
    std::fflush(stdout);
    // Counting from 1 makes the first save write Pair(1), which differs from the Pair(0) that the
    // parent leaves in the folder before the first round.
    for (int i = 1;; ++i) {
        const Outcome saved = SaveCatalogue(pairs[i % 2], dataDir, journal);
        // A failed save ends the child normally with code 1, which the parent can tell from a
        // kill, and the error text reaches it through stderr.
        if (!saved.ok()) {
            std::fputs(saved.Error.toUtf8().constData(), stderr);
            return 1;
        }
    }
}

} // namespace

class TestCatalogueKill : public QObject
{
    Q_OBJECT

private slots:
    void killedSaves_leaveOnePairWhole_data()
    {
        QTest::addColumn<bool>("folderWritable");
        QTest::newRow("writable folder") << true;
        QTest::newRow("read-only folder, writable files") << false;
    }
    void killedSaves_leaveOnePairWhole()
    {
        QFETCH(bool, folderWritable);
        QString why;
        QStringList command = UnprivilegedCommand(QCoreApplication::applicationFilePath(), &why);
        // An empty command means the child cannot be run as needed here, and why holds the reason
        // for the skip. Permission bits do not hold back root on Unix, so under root the read-only
        // row would test nothing.
        if (command.isEmpty())
            QSKIP(qPrintable(why));
        const QString program = command.takeFirst();

        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        const auto enter = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // QTemporaryDir gives access to its owner alone, so the folder is opened up for a child
        // that may run as another user.
        QVERIFY(QFile::setPermissions(shared.path(), all | enter));
        const QDir dir(shared.path());
        QVERIFY(dir.mkdir("data") && dir.mkdir("journal"));
        const QString data = shared.filePath("data");
        const QString journal = shared.filePath("journal");
        QVERIFY(QFile::setPermissions(journal, all | enter));
        QVERIFY(SaveCatalogue(Pair(0), data, journal).ok());
        const QString names = data + "/ingrs.txt";
        const QString prices = data + "/cast.txt";
        QByteArray pair[2][2];
        // Each catalogue is saved once to record the exact bytes of its two files. Pair 0 goes
        // last, so it is what the first child finds on disk.
        for (int which : {1, 0}) {
            QVERIFY(SaveCatalogue(Pair(which), data, journal).ok());
            pair[which][0] = ReadBytes(names);
            pair[which][1] = ReadBytes(prices);
        }
        QVERIFY(QFile::setPermissions(names, all) && QFile::setPermissions(prices, all));
        // Without the write bit on the folder no file can be created, renamed or removed in it,
        // though the two files themselves stay writable. The enter bits must stay, or the files
        // could not be opened by path.
        QVERIFY(QFile::setPermissions(data, (folderWritable ? all : readOnly) | enter));

        int kills = 0;
        int settled = 0;
        int mixtures = 0;
        int empties = 0;
        // A fixed seed repeats the same delays in every run, though the point each kill hits still
        // depends on scheduling.
        QRandomGenerator random(20261218);
        for (int attempt = 0; kills < KillsWanted && attempt < 3 * KillsWanted; ++attempt) {
            QProcess p;
            p.start(program, command + QStringList{"--save-until-killed", data, journal});
            QVERIFY(p.waitForStarted(10000));
            QVERIFY2(p.waitForReadyRead(20000), p.readAllStandardError().constData());
            // The delay is 0 to 29999 microseconds, so kills fall at varied points of the child's
            // run of saves.
            QThread::usleep(ulong(random.bounded(30000)));
            p.kill();
            QVERIFY(p.waitForFinished(60000));
            // CrashExit confirms that the kill ended the child. A child that stopped by itself
            // after a failed save gives NormalExit and fails here with its own error text.
            QVERIFY2(p.exitStatus() == QProcess::CrashExit, p.readAllStandardError().constData());
            ++kills;

            Catalogue loaded;
            QStringList notices;
            // The load must come before the files are read back, because it is given the journal
            // and finishes a save that the kill cut short. Each notice it returns has to report
            // such a finished save.
            const Outcome outcome = LoadCatalogue(loaded, data, &notices, journal);
            QVERIFY2(outcome.ok(), qPrintable(outcome.Error));
            settled += int(notices.size());
            for (const QString &notice : notices)
                QVERIFY2(notice.endsWith(QStringLiteral("закончено.")), qPrintable(notice));
            const QByteArray nowNames = ReadBytes(names);
            const QByteArray nowPrices = ReadBytes(prices);
            empties += int(nowNames.isEmpty()) + int(nowPrices.isEmpty());
            const bool whole = (nowNames == pair[0][0] && nowPrices == pair[0][1])
                || (nowNames == pair[1][0] && nowPrices == pair[1][1]);
            mixtures += int(!whole);
            // Once the load has run, the journal must list no interrupted save, so the next child
            // starts from a settled state.
            QVERIFY(SaveJournal(journal).Interrupted().isEmpty());
        }
        // The counts are printed before they are compared, so they are also seen when a comparison
        // fails.
        qInfo("%d kills: %d saves finished at the next load, %d mixtures, %d empty files", kills, settled, mixtures,
              empties);
        QCOMPARE(mixtures, 0);
        QCOMPARE(empties, 0);
        QCOMPARE(kills, KillsWanted);
        // Nothing of the journal's is left in the catalogue's folder.
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden), (QStringList{"cast.txt", "ingrs.txt"}));
        QVERIFY(QFile::setPermissions(data, all | enter));
    }
};

int main(int argc, char *argv[])
{
    // The test starts its own executable as the child. This branch must come before qExec, which
    // would reject the unknown option; the four arguments are the program, the switch, the data
    // folder and the journal folder.
    if (argc == 4 && std::strcmp(argv[1], "--save-until-killed") == 0)
        return SaveUntilKilled(argc, argv);
    QCoreApplication app(argc, argv);
    TestCatalogueKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cataloguekill.moc"
