/*
 * Exercises the two ways a map is written out, the archive save and the autosave, together with
 * the steps they rest on: rounding the time, building file names, checking that the map is
 * explored, and centring. A typical test builds a map from room specs into an AppState, draws it
 * in a null view, fixes the clock and scripts the user's answers. It then runs the command and
 * inspects the recorded prompts, the bytes on disk and the room positions. The archive save
 * centres the map before writing and keeps it centred, while the autosave leaves it where it is.
 */
#include "../recognition/archivefixtures.h"
#include "fixedclock.h"
#include "scriptedprompts.h"

#include "mapfiles/archive.h"
#include "model/centring.h"
#include "model/deletion.h"
#include "model/nullmapview.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// These three texts are compared whole with what the prompts recorded, so a change of wording in
// the program has to be made here too.
const QString NoMapText = QStringLiteral("Нет крты для сохранения");
const QString QuestionText = QStringLiteral("Рекомендуется полностью исследовать лабиринт. Сохранить?");
const QString SavedText = QStringLiteral("Карта сохранена в архив");

// Builds a time in the machine's own zone. The expected numbers below hold in whatever zone the
// tests run, because ArchiveSeconds reads the wall clock as if it were UTC.
QDateTime Local(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// A map off the centre: room 0 at (100, 50), one explored neighbour east,
// one unexplored room north of it.
const QVector<RoomSpec> OffCentre = {{100, 50, 4, false, false},
                                     {170, 50, 1 | 64, false, false},
                                     {170, -20, 0, true, false}};

} // namespace

// The class has no fields: each test makes its own state, view and folders, so the tests do not
// depend on their order.
class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void archiveSeconds_data()
    {
        QTest::addColumn<QDateTime>("local");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("epoch") << Local(1970, 1, 1, 0, 0, 0) << qint64(0);
        QTest::newRow("0.4 s rounds down") << Local(1970, 1, 1, 0, 0, 0, 400) << qint64(0);
        QTest::newRow("0.5 s rounds up") << Local(1970, 1, 1, 0, 0, 0, 500) << qint64(1);
        QTest::newRow("0.6 s rounds up") << Local(1970, 1, 1, 0, 0, 0, 600) << qint64(1);
        // A half goes up to 3 here, where rounding to the nearest even number would give 2.
        QTest::newRow("2.5 s rounds up, not to even") << Local(1970, 1, 1, 0, 0, 2, 500) << qint64(3);
        QTest::newRow("2000-01-01") << Local(2000, 1, 1, 0, 0, 0) << qint64(946684800);
        // Rounding can carry into the next day: 23:59:59.999 on 28 February becomes midnight of 29
        // February 2024.
        QTest::newRow("last ms of a day") << Local(2024, 2, 28, 23, 59, 59, 999) << qint64(1709164800);
        // Times before the epoch give negative seconds and are not held at 0.
        QTest::newRow("before 1970") << Local(1969, 12, 31, 23, 59, 59) << qint64(-1);
    }
    void archiveSeconds()
    {
        QFETCH(QDateTime, local);
        QFETCH(qint64, seconds);
        QCOMPARE(ArchiveSeconds(local), seconds);
    }

    void archiveSeconds_countsWallClockAsUtc()
    {
        // The same wall-clock time in any zone gives the same number.
        const QDateTime utc(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        // Midnight at three hours east of UTC is really 946684800 - 10800 = 946674000 seconds
        // after the epoch, but the offset is ignored and the result stays 946684800.
        const QDateTime plus3(QDate(2000, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 3 * 3600);
        QCOMPARE(ArchiveSeconds(plus3), ArchiveSeconds(utc));
        QCOMPARE(ArchiveFileName(plus3), QStringLiteral("946684800.map"));
    }

    void isFullyExplored_data()
    {
        QTest::addColumn<QVector<RoomSpec>>("rooms");
        QTest::addColumn<bool>("full");
        // With no rooms there is nothing left to explore, so an empty map counts as full and is
        // saved without a question.
        QTest::newRow("no rooms") << QVector<RoomSpec>{} << true;
        QTest::newRow("all explored") << QVector<RoomSpec>{{0, 0, 0, false, false}, {70, 0, 0, false, false}} << true;
        // An unexplored room is allowed when it holds the exit.
        QTest::newRow("only unexplored room holds the exit")
            << QVector<RoomSpec>{{0, 0, 0, false, false}, {70, 0, 0, true, true}} << true;
        // The exit room in the middle is excused, but the third room is unexplored without an
        // exit, and one such room is enough for false.
        QTest::newRow("an unexplored room without exit")
            << QVector<RoomSpec>{{0, 0, 0, false, false}, {70, 0, 0, true, true}, {140, 0, 0, true, false}} << false;
    }
    void isFullyExplored()
    {
        QFETCH(QVector<RoomSpec>, rooms);
        QFETCH(bool, full);
        AppState state;
        QCOMPARE(IsFullyExplored(BuildMap(state, rooms)), full);
    }

    void isFullyExplored_deletedRoomCounts()
    {
        AppState state;
        NullMapView view;
        TMap &map = BuildMap(state, {{333, 275, 4, false, false}, {403, 275, 64, false, false}});
        view.RedrawMap(map);
        QVERIFY(IsFullyExplored(map));
        // Deletion works on the selected room and asks for confirmation, hence the scripted Yes.
        map.Rooms[1].Selected = true;
        ScriptedPrompts prompts;
        prompts.Answers = {true};
        QVERIFY(DeleteSelectedRoom(state, view, prompts));
        // A deleted room is hidden but keeps its place in the map, and it counts as unexplored
        // there. Both rooms were explored before, so the deletion alone turns the answer to false.
        QVERIFY(!IsFullyExplored(map));
    }

    void centring_movesEveryRoomByRoomZerosOffset()
    {
        AppState state;
        NullMapView view;
        TMap &map = BuildMap(state, OffCentre);
        view.RedrawMap(map);
        map.Rooms[1].Selected = true;
        ScriptedPrompts prompts;
        prompts.Answers = {true};
        QVERIFY(DeleteSelectedRoom(state, view, prompts)); // room 1 now hidden
        // The position is read after the deletion and before the centring, so the later check
        // measures the shift from wherever the deletion left the hidden room.
        const qint32 deletedX = map.PositionOf(1).x, deletedY = map.PositionOf(1).y;
        CentreMap(state, view);
        QCOMPARE(map.PositionOf(0).x, CentreX);
        QCOMPARE(map.PositionOf(0).y, CentreY);
        // The shift is whatever brings room 0 from (100, 50) to the centre. Room 2 starts 70 to
        // the right of room 0 and 70 above it, and must keep that distance.
        QCOMPARE(map.PositionOf(2).x, 170 + CentreX - 100);
        QCOMPARE(map.PositionOf(2).y, -20 + CentreY - 50);
        QCOMPARE(map.PositionOf(1).x, deletedX + CentreX - 100);
        QCOMPARE(map.PositionOf(1).y, deletedY + CentreY - 50);
        // The room index moved with the rooms.
        QCOMPARE(map.FindRoomNear(map.PositionOf(2).x + 2, map.PositionOf(2).y - 3), 2);
        // A second centring moves nothing.
        CentreMap(state, view);
        // Room 0 already lies on the centre by now, so the shift works out as zero.
        QCOMPARE(map.PositionOf(2).x, 170 + CentreX - 100);
    }

    void centring_nothingWithoutMapOrRooms()
    {
        AppState state;
        NullMapView view;
        // Centring without a map must neither fail nor create one.
        CentreMap(state, view);
        QVERIFY(!state.CurrentMap);
        // A map without rooms has no room 0 to take the offset from, so it has to be left as it
        // is.
        state.CreateMap();
        CentreMap(state, view);
        QCOMPARE(state.CurrentMap->RoomCount(), 0);
    }

    void archiveSave_noMap()
    {
        QTemporaryDir data;
        // The maps folder has to be there beforehand, because the save does not create it.
        QVERIFY(QDir(data.path()).mkdir("maps"));
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        const QString path = ArchiveSaveCommand(state, view, prompts, FixedClock(Local(2000, 1, 1, 0, 0, 0)),
                                                ArchiveFolder(data.path() + '/'), Settings());
        QVERIFY(path.isEmpty());
        QCOMPARE(prompts.Shown, QStringList{NoMapText});
        QVERIFY(prompts.Asked.isEmpty());
        QVERIFY(QDir(data.path() + "/maps").isEmpty());
    }

    // Rows: the map, the answer to the question, whether it is asked, and
    // whether the archive file is written.
    void archiveSave_data()
    {
        QTest::addColumn<QVector<RoomSpec>>("rooms");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("written");
        const QVector<RoomSpec> explored = {{100, 50, 4, false, false}, {170, 50, 64, false, true}};
        // The scripted answer is No, yet the file is expected: an answer to a question that is not
        // asked must not stop the save.
        QTest::newRow("fully explored: no question") << explored << false << false << true;
        QTest::newRow("unexplored, answered Yes") << OffCentre << true << true << true;
        QTest::newRow("unexplored, answered No") << OffCentre << false << true << false;
        // A map without rooms is still a map, unlike the case of no map at all, and gives a file
        // of 0 bytes.
        QTest::newRow("no rooms: empty file") << QVector<RoomSpec>{} << false << false << true;
    }
    void archiveSave()
    {
        QFETCH(QVector<RoomSpec>, rooms);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, written);
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir("maps"));
        AppState state;
        NullMapView view;
        TMap &map = BuildMap(state, rooms);
        view.RedrawMap(map);
        ScriptedPrompts prompts;
        prompts.Answers = {answer};
        // The 600 ms round up, so the file is named 946684801 and not 946684800.
        const FixedClock clock(Local(2000, 1, 1, 0, 0, 0, 600));

        const QString path = ArchiveSaveCommand(state, view, prompts, clock, ArchiveFolder(data.path() + '/'), Settings());

        QCOMPARE(prompts.Asked, asked ? QStringList{QuestionText} : QStringList{});
        // The question is advice, asked in an information box.
        QCOMPARE(prompts.AskedInInformationBox, prompts.Asked);
        // The busy cursor is on only while the file is written.
        QCOMPARE(prompts.Works, written ? 1 : 0);
        // The busy state must be over before the closing message appears, so no prompt may come up
        // while it is on.
        QVERIFY(!prompts.Working);
        QVERIFY(!prompts.PromptedWhileWorking);
        const QString expected = data.path() + "/maps/946684801.map";
        // After a No the command must leave no trace: no path, no message, no file, and the rooms
        // where they were. This shows that centring comes after the question.
        if (!written) {
            QVERIFY(path.isEmpty());
            QVERIFY(prompts.Shown.isEmpty());
            QVERIFY(QDir(data.path() + "/maps").isEmpty());
            QCOMPARE(map.PositionOf(0).x, rooms[0].x); // not centred
            QCOMPARE(map.PositionOf(0).y, rooms[0].y);
            return;
        }
        QCOMPARE(path, expected);
        QCOMPARE(prompts.Shown, QStringList{SavedText});
        QCOMPARE(QDir(data.path() + "/maps").entryList(QDir::Files), QStringList{"946684801.map"});
        const QByteArray bytes = ReadBytes(expected);
        // Each room takes one record of 808 bytes with nothing before or after, so the map with no
        // rooms gives size 0.
        QCOMPARE(bytes.size(), rooms.size() * 808);
        for (int i = 0; i < rooms.size(); ++i) {
            // The expected place keeps the distance from room 0. For the third room of OffCentre,
            // x is 170 - 100 + CentreX, which is CentreX + 70, and y is CentreY - 70.
            const qint32 x = rooms[i].x - rooms[0].x + CentreX;
            const qint32 y = rooms[i].y - rooms[0].y + CentreY;
            QCOMPARE(RecordPosition(bytes, i), qMakePair(x, y));
            QCOMPARE(map.PositionOf(i).x, x); // the map stays centred
            QCOMPARE(map.PositionOf(i).y, y);
        }
    }

    void archiveSave_sameSecondReplacesTheFile()
    {
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir("maps"));
        AppState state;
        NullMapView view;
        view.RedrawMap(BuildMap(state, {{333, 275, 0, false, false}}));
        ScriptedPrompts prompts;
        // No answer is scripted because both maps in this test are fully explored and bring up no
        // question.
        QVERIFY(!ArchiveSaveCommand(state, view, prompts, FixedClock(Local(2000, 1, 1, 0, 0, 0, 600)),
                                    ArchiveFolder(data.path() + '/'), Settings()).isEmpty());
        view.RedrawMap(BuildMap(state, {{333, 275, 0, false, false}, {403, 275, 0, false, false}}));
        // 0.6 s rounds up and 1.4 s rounds down, so both saves aim at 946684801.map. The second
        // map has two rooms, and a size of exactly two records proves that the file was replaced
        // and not added to.
        const QString path = ArchiveSaveCommand(state, view, prompts, FixedClock(Local(2000, 1, 1, 0, 0, 1, 400)),
                                                ArchiveFolder(data.path() + '/'), Settings());
        QCOMPARE(QDir(data.path() + "/maps").entryList(QDir::Files), QStringList{"946684801.map"});
        QCOMPARE(ReadBytes(path).size(), 2 * 808);
    }

    void archiveSave_missingFolderShowsErrorNotSuccess()
    {
        QTemporaryDir data; // no maps/ inside
        AppState state;
        NullMapView view;
        view.RedrawMap(BuildMap(state, {{100, 100, 0, false, false}}));
        ScriptedPrompts prompts;
        const QString path = ArchiveSaveCommand(state, view, prompts, FixedClock(Local(2000, 1, 1, 0, 0, 0)),
                                                ArchiveFolder(data.path() + '/'), Settings());
        QVERIFY(path.isEmpty());
        // Exactly one message is shown, and it must be an error, so a failed save cannot also
        // report success.
        QCOMPARE(prompts.Shown.size(), 1);
        QVERIFY(!prompts.Shown.first().isEmpty());
        QVERIFY(prompts.Shown.first() != SavedText);
        QVERIFY(!QFileInfo::exists(data.path() + "/maps"));
        QCOMPARE(state.CurrentMap->PositionOf(0).x, CentreX); // centring happened before the save
    }

    // The rows cover the places where a locale's long time format puts the zone: in brackets,
    // after a comma, or in front. The zone must go together with the marks around it, while
    // literal text such as "ч." stays.
    void longTimeText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::newRow("ru_RU") << "ru_RU" << "14:05:09";
        QTest::newRow("en_US, AM/PM") << "en_US" << "2:05:09 PM";
        QTest::newRow("eu_ES, zone in brackets") << "eu_ES" << "14:05:09";
        QTest::newRow("be_BY, zone after a comma") << "be_BY" << "14:05:09";
        QTest::newRow("bg_BG, quoted text kept") << "bg_BG" << "14:05:09 ч.";
        QTest::newRow("zh_HK, zone first") << "zh_HK" << QString::fromUtf8("下午2:05:09");
    }
    void longTimeText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // The chosen time shows both effects at once: 14 becomes 2 on a 12-hour clock, and 5 and 9
        // show whether minutes and seconds keep their leading zero.
        QCOMPARE(LongTimeText(QTime(14, 5, 9), QLocale(locale)), text);
    }

    void autosaveFileName_data()
    {
        QTest::addColumn<QString>("asPath");
        QTest::addColumn<int>("rules");
        QTest::addColumn<QString>("name");
        // The rules travel through the table as int, a type QTest columns accept without
        // registration, and are cast back in the test.
        const int posix = int(FileNameRules::Posix), windows = int(FileNameRules::Windows);
        QTest::newRow("folder with separator") << "/home/u/data/" << posix << "/home/u/data/14:05:09.map";
        QTest::newRow("folder without separator") << "/home/u/saves" << posix << "/home/u/saves/14:05:09.map";
        // Windows allows no colon in a file name, so hyphens take its place. The closing backslash
        // counts as a separator there, and no second one is added.
        QTest::newRow("windows, backslash kept") << "C:\\Games\\data\\" << windows << "C:\\Games\\data\\14-05-09.map";
        QTest::newRow("windows, separator added") << "C:\\Saves" << windows << "C:\\Saves/14-05-09.map";
        // On POSIX systems a backslash is an ordinary character in a name, so the folder still
        // needs a slash after it.
        QTest::newRow("posix, backslash is a name character") << "/tmp/a\\" << posix << "/tmp/a\\/14:05:09.map";
    }
    void autosaveFileName()
    {
        QFETCH(QString, asPath);
        QFETCH(int, rules);
        QFETCH(QString, name);
        // The name contains the time as the locale writes it, so the locale is fixed to keep the
        // result the same on every machine.
        const QLocale ru("ru_RU");
        // The 700 ms are dropped and not rounded: the name still says 09, unlike the archive name,
        // which would move on to the next second.
        QCOMPARE(AutosaveFileName(asPath, Local(2021, 6, 1, 14, 5, 9, 700), ru, FileNameRules(rules)), name);
        // No date in the name: the same time on another day gives the same file.
        QCOMPARE(AutosaveFileName(asPath, Local(1999, 12, 31, 14, 5, 9), ru, FileNameRules(rules)), name);
    }

    void autosave_writesTheMapUnmoved()
    {
        QTemporaryDir dir;
        AppState state;
        NullMapView view;
        view.RedrawMap(BuildMap(state, OffCentre));
        Settings settings;
        settings.ASPath = dir.path();
        const FixedClock clock(Local(2021, 6, 1, 14, 5, 9));
        // Autosave is given neither a view nor prompts, so it saves without asking or redrawing.
        QVERIFY(Autosave(state, clock, settings).ok());
        const QString expected = AutosaveFileName(dir.path(), clock.Now());
        QCOMPARE(QFileInfo(expected).absolutePath(), QDir(dir.path()).absolutePath());
        const QByteArray bytes = ReadBytes(expected);
        QCOMPARE(bytes.size(), 3 * 808);
        // Both the file and the map in memory must still have room 0 at (100, 50), so an autosave
        // does not shift the map under the user.
        QCOMPARE(RecordPosition(bytes, 0), qMakePair(qint32(100), qint32(50)));
        QCOMPARE(state.CurrentMap->PositionOf(0).x, 100);
    }

    void autosave_noMapWritesNothing()
    {
        QTemporaryDir dir;
        AppState state;
        NullMapView view;
        Settings settings;
        settings.ASPath = dir.path();
        // Having no map is not an error for the autosave: it reports success and writes nothing.
        QVERIFY(Autosave(state, FixedClock(Local(2021, 6, 1, 14, 5, 9)), settings).ok());
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void autosave_missingFolderFails()
    {
        QTemporaryDir dir;
        AppState state;
        NullMapView view;
        view.RedrawMap(BuildMap(state, OffCentre));
        Settings settings;
        // The autosave does not create a missing folder but reports failure through its outcome.
        settings.ASPath = dir.path() + "/gone";
        QVERIFY(!Autosave(state, FixedClock(Local(2021, 6, 1, 14, 5, 9)), settings).ok());
    }

    void saves_ontoAPipe_areRefusedAndLeaveIt()
    {
        // The archive entry and the autosave file of this minute are pipes:
        // each save says so and the pipe stays a pipe.
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkpath("maps"));
        const QDateTime now = Local(2021, 6, 1, 14, 5, 9);
        const QString entry = ArchiveEntryPath(ArchiveFolder(data.path() + '/'), ArchiveFileName(now));
        Settings settings;
        settings.ASPath = data.path();
        const QString autosaved = AutosaveFileName(settings.ASPath, now);
        // Opening a pipe for writing normally waits until someone reads from it. A save that
        // opened these paths without checking what they are would hang here.
        for (const QString &pipe : {entry, autosaved})
            QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

        AppState state;
        NullMapView view;
        view.RedrawMap(BuildMap(state, OffCentre));
        ScriptedPrompts prompts;
        // OffCentre has an unexplored room, so the command asks first, and it takes a Yes to get
        // as far as writing.
        prompts.Answers = {true};
        QVERIFY(ArchiveSaveCommand(state, view, prompts, FixedClock(now), ArchiveFolder(data.path() + '/'), settings).isEmpty());
        // The list must hold the refusal alone, which also rules out the message of success.
        QCOMPARE(prompts.Shown, QStringList{QStringLiteral("Не удалось сохранить файл «%1»: это не файл")
                                                .arg(QDir::toNativeSeparators(entry))});
        const Outcome outcome = Autosave(state, FixedClock(now), settings);
        QCOMPARE(outcome.Error, QStringLiteral("Не удалось сохранить файл «%1»: это не файл")
                                    .arg(QDir::toNativeSeparators(autosaved)));
        // The paths must still exist and still not be regular files, so a save that put a new file
        // in the pipe's place would fail here.
        for (const QString &pipe : {entry, autosaved})
            QVERIFY(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    }
};

// No display is needed, because the tests use a null view and scripted prompts in place of
// windows.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
