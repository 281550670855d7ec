// A save that has to write over a file in place (its folder takes no new
// file) is killed at random moments, again and again: after every kill the
// file holds the old map or the new one whole, or the recovery journal
// gives the new one back.

#include "scriptedprompts.h"
#include "unprivileged.h"

#include "model/interruptedsaves.h"

#include "model/savejournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>

namespace {

constexpr int RecordSize = 808;
constexpr int KillsWanted = 200;

// `rooms` rooms in a row, Ids equal to indices, no corridors: a map that
// converts to itself.
QByteArray Map(int rooms, qint32 y)
{
    QByteArray bytes(qsizetype(rooms) * RecordSize, '\0');
    for (int i = 0; i < rooms; ++i) {
        char *r = bytes.data() + qsizetype(i) * RecordSize;
        qToLittleEndian<qint32>(i * 70, r);
        qToLittleEndian<qint32>(y, r + 4);
        qToLittleEndian<qint32>(i, r + 36);
    }
    return bytes;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestCliSaveKill : public QObject
{
    Q_OBJECT

private slots:
    void inPlaceSave_killedAtRandom_neverLosesTheMap()
    {
        QString why;
        QStringList command =
            UnprivilegedCommand(QCoreApplication::applicationDirPath() + QStringLiteral("/velmar-cli"), &why);
        if (command.isEmpty())
            QSKIP(qPrintable(why));
        const QString program = command.takeFirst();

        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        const auto enter = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(shared.path(), open | enter));
        const QDir dir(shared.path());
        QVERIFY(dir.mkdir("home") && dir.mkdir("locked"));
        QVERIFY(QFile::setPermissions(shared.filePath("home"), open | enter));

        // Two maps of different sizes, each converting to itself.
        const QByteArray maps[2] = {Map(6000, 0), Map(8500, 70)};
        const QString inputs[2] = {shared.filePath("a.map"), shared.filePath("b.map")};
        for (int i = 0; i < 2; ++i)
            QVERIFY(WriteBytes(inputs[i], maps[i]));
        const QString target = shared.filePath("locked/out.map");
        QVERIFY(WriteBytes(target, maps[0]));
        QVERIFY(QFile::setPermissions(target, open));
        QVERIFY(QFile::setPermissions(shared.filePath("locked"), readOnly | enter));

        // The journal the tool uses, as this process finds it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(shared.filePath("home")));
        QCoreApplication::setApplicationName(QStringLiteral("Вельмарь"));
        SaveJournal journal;
        QCOMPARE(journal.Folder(), shared.filePath("home/Вельмарь/recovery"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", shared.filePath("home"));

        // A quarter of the kills fall at any moment of a run; as starting the
        // tool and reading the map take most of it, the others fall once the
        // file's modification time shows it is being written over, a little
        // later at random.
        enum Phase { Anytime, WritingOver };
        auto modified = [&] {
            struct stat info{};
            ::stat(QFile::encodeName(target).constData(), &info);
            return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        };
        auto startAndWaitFor = [&](QProcess &p, int source, Phase phase) {
            const qint64 before = modified();
            p.setProcessEnvironment(environment);
            p.start(program, command + QStringList{"convert", inputs[source], target});
            if (!p.waitForStarted(10000))
                return false;
            while (phase == WritingOver && p.state() == QProcess::Running && modified() == before)
                QThread::usleep(20);
            return true;
        };

        // Whole saves show how long each phase lasts.
        qint64 phaseUs[2] = {};
        int source = 1;
        for (Phase phase : {Anytime, WritingOver}) {
            QProcess p;
            QElapsedTimer clock;
            clock.start();
            QVERIFY(startAndWaitFor(p, source, phase));
            if (phase == WritingOver)
                clock.start();
            QVERIFY(p.waitForFinished(60000));
            phaseUs[phase] = qMax<qint64>(clock.nsecsElapsed() / 1000, 1000);
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
            QCOMPARE(ReadBytes(target), maps[source]);
            source = 1 - source;
        }
        phaseUs[WritingOver] = qMin<qint64>(phaseUs[WritingOver], 8000);

        int current = 0;          // which map the file holds
        int kills = 0;
        int inPlaceWhole = 0;     // old or new map found in the file after a kill
        int recovered = 0;        // the new map given back by the journal
        QRandomGenerator random(20240611);
        for (int attempt = 0; kills < KillsWanted && attempt < 4 * KillsWanted; ++attempt) {
            const int source = 1 - current;
            const Phase phase = attempt % 4 == 0 ? Anytime : WritingOver;
            QProcess p;
            QVERIFY(startAndWaitFor(p, source, phase));
            QThread::usleep(ulong(random.bounded(phaseUs[phase])));
            p.kill();
            QVERIFY(p.waitForFinished(60000));
            if (p.exitStatus() == QProcess::CrashExit)
                ++kills;
            else
                QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

            const QByteArray now = ReadBytes(target);
            const bool whole = now == maps[current] || now == maps[source];
            if (whole && p.exitStatus() == QProcess::CrashExit)
                ++inPlaceWhole;
            const QList<SaveJournal::Entry> entries = journal.Interrupted();
            QVERIFY2(whole || entries.size() == 1,
                     qPrintable(QStringLiteral("kill %1: the file holds %2 bytes of neither map, "
                                               "and the journal has %3 saves")
                                    .arg(kills).arg(now.size()).arg(entries.size())));
            for (const SaveJournal::Entry &entry : entries) {
                QCOMPARE(entry.Target, target);
                QCOMPARE(ReadBytes(entry.NewCopy), maps[source]);
                QString reason;
                QVERIFY2(journal.Finish(entry, &reason), qPrintable(reason));
                if (!whole)
                    ++recovered;
            }
            const QByteArray after = ReadBytes(target);
            QVERIFY(after == maps[current] || after == maps[source]);
            current = after == maps[source] ? source : current;
            QVERIFY(journal.Interrupted().isEmpty());
        }
        qInfo("%d kills (phases of %lld and %lld us): %d left a whole map in place, %d were given back by the journal", kills, phaseUs[Anytime], phaseUs[WritingOver],
              inPlaceWhole, recovered);
        QVERIFY(kills >= KillsWanted);
        QCOMPARE(QDir(shared.filePath("locked")).entryList(QDir::Files | QDir::Hidden), QStringList{"out.map"});
        QVERIFY(QFile::setPermissions(shared.filePath("locked"), open | enter));
    }

    // What a killed in-place convert leaves in the journal: the next
    // convert onto the same file finishes that save first and says so, and
    // tidies copies no record vouches for; a save of another file is left
    // for the editor, whose start-up offer asks about it.
    void interruptedConvert_settledByTheNextOne_andOfferedByTheEditor()
    {
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(shared.filePath("home")));
        QCoreApplication::setApplicationName(QStringLiteral("Вельмарь"));
        SaveJournal journal;
        QVERIFY(QDir().mkpath(journal.Folder()));
        const QByteArray oldMap = Map(3, 0);
        const QByteArray newMap = Map(5, 70);
        const QByteArray nextMap = Map(4, 140);
        auto leave = [&](const QString &id, const QString &target) {
            QVERIFY(WriteBytes(target, newMap.left(RecordSize * 4 + 100)));
            QVERIFY(WriteBytes(journal.Folder() + "/" + id + ".new", newMap));
            QVERIFY(WriteBytes(journal.Folder() + "/" + id + ".old", oldMap));
            QVERIFY(WriteBytes(journal.Folder() + "/" + id + ".save",
                               "velmar-journal 2\n" + target.toUtf8() + "\nold\n"
                                   + QByteArray::number(newMap.size()) + ' ' + QByteArray::number(oldMap.size()) + '\n'));
        };
        const QString converted = shared.filePath("конвертированная.map");
        const QString edited = shared.filePath("редактор.map");
        leave("aa", converted);
        leave("bb", edited);
        QVERIFY(WriteBytes(journal.Folder() + "/cc.new", "a copy cut before its record"));
        const QString input = shared.filePath("in.map");
        QVERIFY(WriteBytes(input, nextMap));

        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", shared.filePath("home"));
        cli.setProcessEnvironment(environment);
        cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/velmar-cli"),
                  {"convert", input, converted});
        QVERIFY(cli.waitForFinished(60000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(err, QStringLiteral("velmar-cli: Сохранение файла «%1», прерванное раньше, закончено.\n")
                          .arg(QDir::toNativeSeparators(converted)));
        QCOMPARE(ReadBytes(converted), nextMap);
        QCOMPARE(QDir(journal.Folder()).entryList(QDir::Files), (QStringList{"bb.new", "bb.old", "bb.save"}));

        ScriptedPrompts prompts;
        prompts.Answers = {false};
        OfferInterruptedSaves(prompts, journal);
        QCOMPARE(prompts.Asked.size(), 1);
        QVERIFY2(prompts.Asked[0].startsWith(QStringLiteral("Сохранение файла «%1» было прервано")
                                                 .arg(QDir::toNativeSeparators(edited))),
                 qPrintable(prompts.Asked[0]));
        QCOMPARE(ReadBytes(edited), oldMap);
        QCOMPARE(QDir(journal.Folder()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCliSaveKill)
#include "tst_cli_savekill.moc"
