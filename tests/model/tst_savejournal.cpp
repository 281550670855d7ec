// Saving safely: the reasons given for failed file operations, and the
// journal that keeps an in-place save whole across a crash, with its offer
// at the next start.

#include "scriptedprompts.h"

#include "model/filereason.h"
#include "model/interruptedsaves.h"
#include "model/safefilewriter.h"
#include "model/savejournal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <QLockFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// False when the file cannot be opened or takes fewer bytes than given. The file is closed on
// return, so the code under test sees the content. A null array still makes an empty file, which
// is why callers test isNull() first when no file is meant.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives a marker text, so that a comparison tells it from an empty
// file.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestSaveJournal : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;
    // init() sets both paths before each row. The journal holds a set of files per save, named by
    // its id: .new and .old are the copies, .save is the record naming the target, and .lock is
    // held while a process works on the save.
    QString mJournal;
    QString mTarget;

    // An interrupted save as a process killed after writing its record
    // leaves it; `old` null: there was no file before.
    void LeaveInterrupted(const QString &id, const QByteArray &fresh, const QByteArray &old)
    {
        // A failed QVERIFY in here leaves only this helper: the failure is recorded, but the
        // calling test runs on. The target itself is not touched, so each test puts there what the
        // cut save should have left.
        QVERIFY(QDir().mkpath(mJournal));
        QVERIFY(WriteBytes(mJournal + "/" + id + ".new", fresh));
        // Null and empty differ: null writes no .old and records "none", while an empty array
        // would write an empty .old and record "old".
        if (!old.isNull())
            QVERIFY(WriteBytes(mJournal + "/" + id + ".old", old));
        QVERIFY(WriteBytes(mJournal + "/" + id + ".save",
                           mTarget.toUtf8() + '\n' + (old.isNull() ? "none" : "old") + '\n'));
    }

    QStringList JournalFiles() const
    {
        // Looks at the top level only, so copies in a subfolder do not count, but lock files do. A
        // journal folder that does not exist gives an empty list as well.
        return QDir(mJournal).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    void initTestCase() { QVERIFY(mDir.isValid()); }

    void init()
    {
        // Qt Test calls init() before every row but after the _data function, so rows that need a
        // path build it from mDir or leave a mark for the test to fill in.
        mJournal = mDir.filePath("journal");
        mTarget = mDir.filePath("карта.map");
        QDir(mJournal).removeRecursively();
        // Removes a file but not a folder, so a test that puts a folder at the target has to clear
        // it itself.
        QFile::remove(mTarget);
    }

    void fileErrorReason_followsTheSystemsError_data()
    {
        // Real failures: the path opened, and whether for writing.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("reason");
        // A missing file and a missing folder give the same system error, so the reason has to
        // rest on more than the error code. The system's own text in brackets is compared too and
        // has to be in English.
        QTest::newRow("missing file") << mDir.filePath("missing.map") << false
                                      << "файл не найден (No such file or directory)";
        QTest::newRow("missing folder") << mDir.filePath("gone/new.map") << true
                                        << "папка не найдена (No such file or directory)";
        QTest::newRow("name too long") << mDir.filePath(QString(300, 'n')) << true
                                       << "слишком длинное имя файла (File name too long)";
        // Writing to /dev/full fails as a full disk does.
        QTest::newRow("disk full") << "/dev/full" << true
                                   << "не хватает места или памяти (No space left on device)";
        QTest::newRow("new file in a folder that takes none") << mDir.filePath("locked/new.map") << true
                                                             << "нет доступа (Permission denied)";
    }
    void fileErrorReason_followsTheSystemsError()
    {
        QFETCH(QString, path);
        QFETCH(bool, write);
        QFETCH(QString, reason);
        if (path.contains("locked")) {
            if (geteuid() == 0)
                QSKIP("root may write into any folder (the command-line test runs this unprivileged)");
            QVERIFY(QDir().mkpath(mDir.filePath("locked")));
            QVERIFY(QFile::setPermissions(mDir.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        QFile file(path);
        bool failed = !file.open(write ? QIODevice::WriteOnly : QIODevice::ReadOnly);
        // /dev/full opens without trouble and QFile buffers the write, so the failure shows only
        // at flush(). The other rows already fail at open().
        if (!failed)
            failed = !(file.write("x") == 1 && file.flush());
        QVERIFY(failed);
        QCOMPARE(FileErrorReason(file, path), reason);
    }

    void writer_inPlace_writesTheFileAndLeavesNoCopies()
    {
        // Longer than the new content, so that a tail left behind by writing over it would show in
        // the comparison.
        QVERIFY(WriteBytes(mTarget, "old content, longer than the new"));
        SaveJournal journal(mJournal);
        QString reason;
        QVERIFY2(journal.WriteInPlace(mTarget, [](QIODevice &out) { return out.write("new") == 3; }, &reason),
                 qPrintable(reason));
        QCOMPARE(ReadBytes(mTarget), QByteArray("new"));
        QCOMPARE(JournalFiles(), QStringList());
        QVERIFY(journal.Interrupted().isEmpty());
    }

    void writer_failingProducer_leavesTheOldFileAndNoCopies()
    {
        QVERIFY(WriteBytes(mTarget, "old"));
        SaveJournal journal(mJournal);
        QString reason;
        // The producer has already written seven bytes when it reports failure. None of them may
        // end up in the target, and a reason must be given although the producer offers none.
        QVERIFY(!journal.WriteInPlace(mTarget, [](QIODevice &out) {
            out.write("partial");
            return false;
        }, &reason));
        QVERIFY(!reason.isEmpty());
        QCOMPARE(ReadBytes(mTarget), QByteArray("old"));
        QCOMPARE(JournalFiles(), QStringList());
    }

    void interrupted_offersOnlySavesWhoseFileIsNotWhole_data()
    {
        QTest::addColumn<QByteArray>("inPlace");   // null: no file
        QTest::addColumn<bool>("offered");
        // The finished content is "NEW CONTENT!", and only a file equal to it counts as whole. The
        // first 8 of its 12 bytes, the untouched old content and an empty file are all offered.
        QTest::newRow("cut short") << QByteArray("NEW CONT") << true;
        QTest::newRow("not yet touched") << QByteArray("old content") << true;
        QTest::newRow("made but empty") << QByteArray("") << true;
        QTest::newRow("already whole") << QByteArray("NEW CONTENT!") << false;
    }
    void interrupted_offersOnlySavesWhoseFileIsNotWhole()
    {
        QFETCH(QByteArray, inPlace);
        QFETCH(bool, offered);
        LeaveInterrupted("a1", "NEW CONTENT!", "old content");
        QVERIFY(WriteBytes(mTarget, inPlace));
        // Copies left by a save cut before its record are tidied away.
        QVERIFY(WriteBytes(mJournal + "/b2.new", "stray"));
        SaveJournal journal(mJournal);
        const QList<SaveJournal::Entry> entries = journal.Interrupted();
        QCOMPARE(entries.size(), offered ? 1 : 0);
        // Interrupted() tidies as it looks. When the save is offered, a1.new, a1.old and a1.save
        // remain and b2.new is gone; when the target is already whole, the save's own three files
        // go too.
        QCOMPARE(JournalFiles().size(), offered ? 3 : 0);
        if (!offered)
            return;
        QCOMPARE(entries[0].Target, mTarget);
        QString reason;
        QVERIFY2(journal.Finish(entries[0], &reason), qPrintable(reason));
        QCOMPARE(ReadBytes(mTarget), QByteArray("NEW CONTENT!"));
        QCOMPARE(JournalFiles(), QStringList());
    }

    void interrupted_whileAnotherProcessHoldsTheSave_isLeftAlone()
    {
        LeaveInterrupted("c3", "NEW", "old");
        QVERIFY(WriteBytes(mTarget, "N"));
        QLockFile busy(mJournal + "/c3.lock");
        // A lock file already held is refused even within one process, so this object can play the
        // other program. tryLock(0) does not wait.
        QVERIFY(busy.tryLock(0));
        SaveJournal journal(mJournal);
        QVERIFY(journal.Interrupted().isEmpty());
        // The three files of the save and the lock: the target holds "N" and not "NEW", yet
        // nothing is offered or tidied while the lock is held.
        QCOMPARE(JournalFiles().size(), 4);
    }

    void offer_yesFinishesNoPutsTheOldBack_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QByteArray>("old");       // null: there was no file
        QTest::addColumn<QByteArray>("expected");  // null: no file afterwards
        // The target starts as the cut "NEW" in each row. Yes completes it from .new, no restores
        // .old, and no without an earlier file removes the target.
        QTest::newRow("yes") << true << QByteArray("old") << QByteArray("NEW CONTENT");
        QTest::newRow("no") << false << QByteArray("old") << QByteArray("old");
        QTest::newRow("no, there was no file") << false << QByteArray() << QByteArray();
    }
    void offer_yesFinishesNoPutsTheOldBack()
    {
        QFETCH(bool, answer);
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, expected);
        LeaveInterrupted("d4", "NEW CONTENT", old);
        QVERIFY(WriteBytes(mTarget, "NEW"));
        ScriptedPrompts prompts;
        prompts.Answers = {answer};
        SaveJournal journal(mJournal);
        OfferInterruptedSaves(prompts, journal);
        QCOMPARE(prompts.Asked,
                 QStringList{QStringLiteral("Сохранение файла «%1» было прервано, и файл мог остаться неполным. "
                                            "Закончить сохранение? Если нет, в файле будет то, что было в нём "
                                            "до сохранения.").arg(QDir::toNativeSeparators(mTarget))});
        QCOMPARE(prompts.Shown, QStringList());
        QVERIFY(!prompts.PromptedWhileWorking);
        // A null expectation means the target must be gone, not merely empty, so existence is
        // checked before content.
        QCOMPARE(QFileInfo::exists(mTarget), !expected.isNull());
        if (!expected.isNull())
            QCOMPARE(ReadBytes(mTarget), expected);
        QCOMPARE(JournalFiles(), QStringList());
        // Nothing is asked a second time.
        OfferInterruptedSaves(prompts, journal);
        QCOMPARE(prompts.Asked.size(), 1);
    }

    void offer_failedFinish_isToldAndOfferedAgain()
    {
        // The file's place is now taken by a folder.
        LeaveInterrupted("e5", "NEW CONTENT", "old");
        QVERIFY(QDir().mkpath(mTarget));
        ScriptedPrompts prompts;
        prompts.Answers = {true};
        SaveJournal journal(mJournal);
        OfferInterruptedSaves(prompts, journal);
        QCOMPARE(prompts.Shown.size(), 1);
        QVERIFY2(prompts.Shown[0].startsWith(QStringLiteral("Не удалось сохранить файл «%1»: ")
                                                 .arg(QDir::toNativeSeparators(mTarget))),
                 qPrintable(prompts.Shown[0]));
        // The message also names the new copy in the journal, which a failed finish must keep: the
        // player can fetch the content from there, and Interrupted() still lists the save.
        QVERIFY2(prompts.Shown[0].contains(QDir::toNativeSeparators(mJournal + "/e5.new")), qPrintable(prompts.Shown[0]));
        QCOMPARE(journal.Interrupted().size(), 1);
        QDir(mTarget).removeRecursively();
    }

    // A journal damaged after the save was cut short: whatever the answer,
    // every whole copy of the map (the new one, the old one, and the file as
    // it stands) is still there afterwards, and the player is told where.
    void damagedJournal_noAnswerLosesAWholeCopy_data()
    {
        QTest::addColumn<QByteArray>("record");   // %T: the target's path
        QTest::addColumn<QByteArray>("fresh");    // null: no new copy
        QTest::addColumn<QByteArray>("old");      // null: no old copy
        QTest::addColumn<QByteArray>("inPlace");  // null: no file
        QTest::addColumn<bool>("asked");          // whether a question is fair
        // Differs from both the new and the old content, so the file as it stands is a third copy
        // that must survive.
        const QByteArray cut("NEW CONTENT CUT SHO");
        // The short record names the target and whether there was an old file. The longer one
        // starts with a header line and adds the byte lengths of the two copies: with 11 11
        // recorded, "NEW CO" at 6 bytes and "OLD" at 3 are seen to be cut short. Only the last
        // row, where record, copies and lengths agree, may lead to a question.
        const QList<std::tuple<const char *, QByteArray, QByteArray, QByteArray, QByteArray, bool>> cases = {
            {"empty record", "", "NEW CONTENT", "OLD CONTENT", cut, false},
            {"record of garbage", "\xff\xfe\x01garbage", "NEW CONTENT", "OLD CONTENT", cut, false},
            {"record naming no file", "\nold\n", "NEW CONTENT", "OLD CONTENT", cut, false},
            {"old copy missing", "%T\nold\n", "NEW CONTENT", QByteArray(), cut, false},
            {"new copy missing", "%T\nold\n", QByteArray(), "OLD CONTENT", cut, false},
            {"new copy missing, no file before", "%T\nnone\n", QByteArray(), QByteArray(), cut, false},
            {"new copy cut short", "velmar-journal 2\n%T\nold\n11 11\n", "NEW CO", "OLD CONTENT", cut, false},
            {"old copy cut short", "velmar-journal 2\n%T\nold\n11 11\n", "NEW CONTENT", "OLD", cut, false},
            {"old copy missing, file untouched", "%T\nold\n", "NEW CONTENT", QByteArray(), "OLD CONTENT", false},
            {"sizes of garbage", "velmar-journal 2\n%T\nold\nx y\n", "NEW CONTENT", "OLD CONTENT", cut, false},
            {"whole", "velmar-journal 2\n%T\nold\n11 11\n", "NEW CONTENT", "OLD CONTENT", cut, true},
        };
        QTest::addColumn<bool>("answer");
        // A damaged case must end the same way whatever answer is scripted, so the 11 cases make
        // 22 rows.
        for (const auto &[name, record, fresh, old, inPlace, asked] : cases)
            for (bool answer : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(name), answer ? "yes" : "no")))
                    << record << fresh << old << inPlace << asked << answer;
    }
    void damagedJournal_noAnswerLosesAWholeCopy()
    {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, fresh);
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, inPlace);
        QFETCH(bool, asked);
        QFETCH(bool, answer);
        QVERIFY(QDir().mkpath(mJournal));
        if (!fresh.isNull())
            QVERIFY(WriteBytes(mJournal + "/f7.new", fresh));
        if (!old.isNull())
            QVERIFY(WriteBytes(mJournal + "/f7.old", old));
        // Filled in on a copy, because replace() changes its array and the check on the message
        // further down still looks for %T in the record.
        QVERIFY(WriteBytes(mJournal + "/f7.save", QByteArray(record).replace("%T", mTarget.toUtf8())));
        if (!inPlace.isNull())
            QVERIFY(WriteBytes(mTarget, inPlace));
        // The whole copies there are: the complete new and old contents,
        // and whatever the file holds now.
        QList<QByteArray> whole{inPlace};
        if (fresh == "NEW CONTENT")
            whole.append(fresh);
        if (old == "OLD CONTENT")
            whole.append(old);

        ScriptedPrompts prompts;
        prompts.Answers = {answer};
        SaveJournal journal(mJournal);
        OfferInterruptedSaves(prompts, journal);
        QCOMPARE(prompts.Asked.size(), asked ? 1 : 0);
        if (asked) {
            // An intact journal: the answer chooses.
            QCOMPARE(ReadBytes(mTarget), answer ? fresh : old);
            return;
        }

        QList<QByteArray> left;
        if (QFileInfo(mTarget).isFile())
            left.append(ReadBytes(mTarget));
        // Copies of a damaged save end up in a folder below the journal, so the search goes into
        // subfolders. They are matched by content, not by name.
        QDirIterator it(mJournal, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            left.append(ReadBytes(it.next()));
        for (const QByteArray &copy : whole)
            if (!copy.isNull())
                QVERIFY2(left.contains(copy), copy.constData());
        // Nothing was written over the file, and the message says where the
        // copies went; the next start asks nothing and says nothing.
        QCOMPARE(inPlace.isNull() ? QByteArray("<missing>") : inPlace, ReadBytes(mTarget));
        QCOMPARE(prompts.Shown.size(), 1);
        QVERIFY2(prompts.Shown[0].contains(QDir::toNativeSeparators(mJournal + "/damaged/f7")), qPrintable(prompts.Shown[0]));
        // The target can be named only when the record gave it: the empty, garbage and nameless
        // records must yield a message without its path.
        QVERIFY2(record.contains("%T") == prompts.Shown[0].contains(QDir::toNativeSeparators(mTarget)), qPrintable(prompts.Shown[0]));
        ScriptedPrompts again;
        OfferInterruptedSaves(again, journal);
        QCOMPARE(again.Asked.size() + again.Shown.size(), 0);
    }

    // Two files written together: both new, or, when either cannot be
    // written, both as they were.
    void writeTogether_bothOrNeither()
    {
        const QString second = mDir.filePath("второй.txt");
        QVERIFY(WriteBytes(mTarget, "old one"));
        QVERIFY(WriteBytes(second, "old two"));
        SaveJournal journal(mJournal);
        auto bytes = [](const QByteArray &b) { return [b](QIODevice &out) { return out.write(b) == b.size(); }; };
        QString reason;
        QVERIFY2(journal.WriteTogether({{mTarget, bytes("new one!")}, {second, bytes("new two!")}}, &reason),
                 qPrintable(reason));
        QCOMPARE(ReadBytes(mTarget), QByteArray("new one!"));
        QCOMPARE(ReadBytes(second), QByteArray("new two!"));
        QCOMPARE(JournalFiles(), QStringList());

        // The second file's place taken by a folder: the first stays too.
        QVERIFY(QFile::remove(second));
        QVERIFY(QDir().mkpath(second));
        QVERIFY(!journal.WriteTogether({{mTarget, bytes("newer")}, {second, bytes("newer")}}, &reason));
        QVERIFY2(reason.contains(QDir::toNativeSeparators(second)), qPrintable(reason));
        // Still the content of the first, successful call: "newer" must not stay in the first file
        // when the second fails.
        QCOMPARE(ReadBytes(mTarget), QByteArray("new one!"));
        QCOMPARE(JournalFiles(), QStringList());
        // init() does not clear this path, and the next test writes a file there, which a leftover
        // folder would prevent.
        QDir(second).removeRecursively();
    }

    // A record of two files cut short between them: finishing writes both,
    // undoing puts both back, and the question names both.
    void interruptedPair_finishedOrUndoneWhole_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void interruptedPair_finishedOrUndoneWhole()
    {
        QFETCH(bool, answer);
        const QString second = mDir.filePath("второй.txt");
        QVERIFY(QDir().mkpath(mJournal));
        QVERIFY(WriteBytes(mJournal + "/g8.new", "NEW ONE"));
        QVERIFY(WriteBytes(mJournal + "/g8.old", "old one"));
        QVERIFY(WriteBytes(mJournal + "/g8.1.new", "NEW TWO"));
        QVERIFY(WriteBytes(mJournal + "/g8.1.old", "old two"));
        // One record covers both files: after the header line come three lines for each, the path,
        // "old" and the lengths, here 7 and 7 since "NEW ONE" and "old one" have 7 bytes. The
        // second file's copies carry the same id with .1 added.
        QVERIFY(WriteBytes(mJournal + "/g8.save", "velmar-journal 2\n" + mTarget.toUtf8() + "\nold\n7 7\n"
                               + second.toUtf8() + "\nold\n7 7\n"));
        // The first file is already whole and the second still old. The pair counts as one save,
        // so no has to take the first back to "old one", and yes has to bring the second to "NEW
        // TWO".
        QVERIFY(WriteBytes(mTarget, "NEW ONE"));
        QVERIFY(WriteBytes(second, "old two"));
        ScriptedPrompts prompts;
        prompts.Answers = {answer};
        SaveJournal journal(mJournal);
        OfferInterruptedSaves(prompts, journal);
        QCOMPARE(prompts.Asked.size(), 1);
        QVERIFY2(prompts.Asked[0].contains(QDir::toNativeSeparators(second)), qPrintable(prompts.Asked[0]));
        QCOMPARE(ReadBytes(mTarget), answer ? QByteArray("NEW ONE") : QByteArray("old one"));
        QCOMPARE(ReadBytes(second), answer ? QByteArray("NEW TWO") : QByteArray("old two"));
        QCOMPARE(JournalFiles(), QStringList());
        QFile::remove(second);
    }

    void writer_refusesWhatIsNotAFile()
    {
        const QString pipe = mDir.filePath("pipe");
        // An ordinary open of a pipe for writing waits until a reader comes, and there is none
        // here, so the writer has to refuse it before opening or the test would hang.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        SafeFileWriter writer(pipe, mJournal);
        QVERIFY(!writer.Write([](QIODevice &out) { return out.write("x") == 1; }));
        QCOMPARE(writer.ErrorReason(), QStringLiteral("это не файл"));
        QVERIFY(!QFileInfo(pipe).isFile());
    }
};

QTEST_GUILESS_MAIN(TestSaveJournal)
#include "tst_savejournal.moc"
