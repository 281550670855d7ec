/*
 * Tests finding the current map in an archive of map files, on three levels: Recognise, checked on
 * hand-made archives and against a plain scan written here; CanRecognise, the rule for when it may
 * run; and RecogniseCommand, which adds the messages, the question and the merge. An archived map
 * fits when it holds, for each explored room, a record with the same place and corridors. A case
 * writes its archive to a temporary folder, builds the map and then calls the code. Unless there
 * are too few rooms, Recognise moves the map to the centre point in place, so positions read
 * afterwards are the moved ones.
 */
#include "archivefixtures.h"
#include "scriptedprompts.h"

#include "mapfiles/archive.h"
#include "model/nullmapview.h"
#include "recognition/explanation.h"
#include "recognition/recognition.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

// One entry of a fixture archive: a file with these bytes, or a folder.
struct Entry
{
    QString name;
    QByteArray bytes;
    // When set, `bytes` is not used and the entry is made as a folder.
    bool folder = false;
};
using Entries = QVector<Entry>;

Entry Folder(const QString &name) { return {name, {}, true}; }

void WriteArchive(const QString &dir, const Entries &entries)
{
    // A failed QVERIFY returns from this helper only: the failure is recorded, but the calling
    // test goes on.
    for (const Entry &e : entries) {
        if (e.folder)
            QVERIFY(QDir(dir).mkdir(e.name));
        else
            QVERIFY(WriteBytes(dir + '/' + e.name, e.bytes));
    }
}

// The current map of most cases, already centred: two explored rooms and an
// unexplored one.
const QVector<RoomSpec> Explored2 = {{333, 275, 4 | 1, false, false},
                                     {403, 275, 64, false, false},
                                     {333, 205, 16, true, false}};
// The same map as an archive holds it: the two rooms among others, in
// another order, with other contents.
const QVector<RoomSpec> Archived = {{263, 275, 4, false, false},
                                    {403, 275, 64, true, false},
                                    {333, 205, 16 | 2, false, false},
                                    {333, 275, 4 | 1, false, false}};
const QVector<RoomSpec> Unrelated = {{333, 275, 2, false, false}, {403, 275, 64, false, false}};

// These texts are compared whole, so a change to the wording in the program must be made here too.
const QString TooFewText = QStringLiteral("Недостаточно исследованных комнат");
const QString NotFoundText = QStringLiteral("В архиве эта карта не найдена.");
const QString FoundQuestion = QStringLiteral("Карта найдена, подгрузить?");

// The room-by-room scan the fast matcher must agree with: for each explored
// room, every still-possible entry is opened and read record by record
// until an equal record turns up.
RecognitionResult ReferenceScan(const TMap &map, const QString &folder)
{
    // Folders and hidden entries are listed as well, since they count as candidates until a room
    // rules them out. The listing is unsorted, and its order decides which unreadable entry is
    // named.
    QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Starts with every entry possible, and rooms can only strike entries out, so a map with no
    // explored room leaves them all in without opening a file.
    QVector<bool> possible(names.size(), true);
    for (int r = 0; r < map.RoomCount(); ++r) {
        const TRoom room = map.Record(r);
        if (room.Unexplored)
            continue;
        for (int i = 0; i < names.size(); ++i) {
            // An entry struck out by an earlier room is not opened again. One that cannot be read
            // is met at the first explored room, before anything has been struck out on account of
            // another room.
            if (!possible[i])
                continue;
            QFile f(folder + '/' + names[i]);
            // One unreadable entry ends the whole scan. The error field gets the bare entry name,
            // which the random test looks for inside the full message.
            if (!QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly))
                return {RecognitionResult::Error, 0, {}, names[i], {}};
            bool seen = false;
            QByteArray record;
            // A read of fewer than 808 bytes ends the loop, so a part record at the end of a file
            // is not compared.
            while ((record = f.read(808)).size() == 808) {
                // Place and corridors are three little-endian 32-bit fields at offsets 0, 4 and
                // 32. The rest of the record, its unexplored flag included, is not looked at.
                if (qFromLittleEndian<qint32>(record.constData()) == room.X
                    && qFromLittleEndian<qint32>(record.constData() + 4) == room.Y
                    && qFromLittleEndian<qint32>(record.constData() + 32) == room.Corridors) {
                    seen = true;
                    break;
                }
            }
            possible[i] = seen;
        }
    }
    RecognitionResult r;
    for (int i = 0; i < names.size(); ++i)
        if (possible[i]) {
            ++r.candidates;
            // Holds the last name that fits, which is the answer only when there is just one;
            // otherwise it is cleared below.
            r.foundName = names[i];
        }
    r.kind = r.candidates == 0 ? RecognitionResult::None
        : r.candidates == 1    ? RecognitionResult::Found
                               : RecognitionResult::Several;
    if (r.kind != RecognitionResult::Found)
        r.foundName.clear();
    return r;
}

} // namespace

// The data columns hold QVector<Entry>, which Qt can store once its element type is declared.
Q_DECLARE_METATYPE(Entry)

class TestRecognition : public QObject
{
    Q_OBJECT

private slots:
    void recognise_data()
    {
        QTest::addColumn<QVector<RoomSpec>>("rooms");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("candidates");
        QTest::addColumn<QString>("name"); // Found: the name; Error: part of the text

        const QByteArray archived = FileRecords(Archived);
        const QByteArray unrelated = FileRecords(Unrelated);
        QByteArray deep;
        for (int i = 0; i < 200; ++i)
            deep += FileRecord(1000 + 70 * i, 0, 255);
        // The fitting records begin 200 records in, at byte 161600, and 300 bytes that make no
        // whole record follow them.
        deep += archived + QByteArray(300, 'x');

        // Two rooms are below the minimum even though both are explored and a.map would fit.
        QTest::newRow("two rooms: too few")
            << Explored2.mid(0, 2) << Entries{{"a.map", archived}} << int(RecognitionResult::TooFew) << 0 << "";
        QTest::newRow("empty folder") << Explored2 << Entries{} << int(RecognitionResult::None) << 0 << "";
        QTest::newRow("only an unrelated map")
            << Explored2 << Entries{{"u.map", unrelated}} << int(RecognitionResult::None) << 0 << "";
        // short.map holds the start of room 0's record, and tail.map holds room 1 whole with room
        // 0 one byte short; a record counts when its 808 bytes are complete.
        QTest::newRow("one fits; empty, short, part-record and unrelated files drop out")
            << Explored2
            << Entries{{"empty.map", {}}, {"short.map", FileRecord(333, 275, 5).left(500)},
                       {"tail.map", FileRecord(403, 275, 64) + FileRecord(333, 275, 5).left(807)},
                       {"u.map", unrelated}, {"a.map", archived}}
            << int(RecognitionResult::Found) << 1 << "a.map";
        QTest::newRow("a file with one of the two rooms drops out")
            << Explored2 << Entries{{"half.map", FileRecords({Archived[3]})}}
            << int(RecognitionResult::None) << 0 << "";
        // The archived records are marked unexplored here, yet their places and corridors are
        // equal to the current map's, and that decides.
        QTest::newRow("other fields and a trailing part record do not matter")
            << Explored2
            << Entries{{"odd", FileRecord(333, 275, 5, true, '\x7f') + FileRecord(403, 275, 64, true, '\x01')
                                   + QByteArray(807, '\0')}}
            << int(RecognitionResult::Found) << 1 << "odd";
        QTest::newRow("match deep in a large file")
            << Explored2 << Entries{{"deep.map", deep}} << int(RecognitionResult::Found) << 1 << "deep.map";
        QTest::newRow("two identical files")
            << Explored2 << Entries{{"a.map", archived}, {"b.map", archived}}
            << int(RecognitionResult::Several) << 2 << "";
        QTest::newRow("hidden file counts")
            << Explored2 << Entries{{".a", archived}, {"b.map", archived}, {"u.map", unrelated}}
            << int(RecognitionResult::Several) << 2 << "";
        // a.map fits, but the folder still spoils the result: no candidates are counted once an
        // entry cannot be read.
        QTest::newRow("a folder entry cannot be read")
            << Explored2 << Entries{{"a.map", archived}, Folder("sub")}
            << int(RecognitionResult::Error) << 0 << "sub";
        // Three rooms are enough although none is explored. With nothing to compare, even a folder
        // and an empty file count as fitting.
        QTest::newRow("no explored room: no file opened, every entry fits")
            << QVector<RoomSpec>{{333, 275, 4, true}, {403, 275, 64, true}, {473, 275, 0, true}}
            << Entries{{"u.map", unrelated}, Folder("sub"), {"empty", {}}}
            << int(RecognitionResult::Several) << 3 << "";
        QTest::newRow("no explored room, one folder entry")
            << QVector<RoomSpec>{{333, 275, 4, true}, {403, 275, 64, true}, {473, 275, 0, true}}
            << Entries{Folder("sub")} << int(RecognitionResult::Found) << 1 << "sub";
        // The one explored room, (403, 275) with corridors 64, is in both files, so both fit.
        QTest::newRow("one explored room of three")
            << QVector<RoomSpec>{{333, 275, 4, true}, {403, 275, 64, false}, {473, 275, 0, true}}
            << Entries{{"a.map", archived}, {"u.map", unrelated}}
            << int(RecognitionResult::Several) << 2 << "";
        // Room 0 stands 300 short of the centre on both axes, at (33, -25) and not (333, 275);
        // unmoved, neither explored room would equal an archived one.
        QTest::newRow("an off-centre map is centred first")
            << QVector<RoomSpec>{{33, -25, 5, false, false}, {103, -25, 64, false, false}, {33, -95, 16, true}}
            << Entries{{"a.map", archived}} << int(RecognitionResult::Found) << 1 << "a.map";
    }
    void recognise()
    {
        QFETCH(QVector<RoomSpec>, rooms);
        QFETCH(Entries, entries);
        QFETCH(int, kind);
        QFETCH(int, candidates);
        QFETCH(QString, name);
        QTemporaryDir archive;
        WriteArchive(archive.path(), entries);
        AppState state;
        NullMapView view;
        TMap &map = BuildMap(state, rooms);

        const RecognitionResult result = Recognise(state, view, archive.path());

        QCOMPARE(int(result.kind), kind);
        QCOMPARE(result.candidates, candidates);
        if (kind == RecognitionResult::Found)
            QCOMPARE(result.foundName, name);
        if (kind == RecognitionResult::Error) {
            // The message must name the entry and say that it is a folder, in the program's own
            // language.
            QVERIFY2(result.error.contains(name), qPrintable(result.error));
            QVERIFY(result.error.contains(QStringLiteral("папка")));
        }
        // With too few rooms the map is left where it was; in the other outcomes room 0 has been
        // moved to the centre point, also when nothing was found.
        if (kind == RecognitionResult::TooFew) {
            QCOMPARE(map.PositionOf(0).x, rooms[0].x);
        } else {
            QCOMPARE(map.PositionOf(0).x, CentreX);
            QCOMPARE(map.PositionOf(0).y, CentreY);
        }
    }

    void recognise_missingFolderOrNoMap()
    {
        AppState state;
        NullMapView view;
        QTemporaryDir archive;
        // A state with no map yet counts as too few rooms.
        QCOMPARE(Recognise(state, view, archive.path()).kind, RecognitionResult::TooFew);
        BuildMap(state, Explored2);
        // A folder that does not exist reads as an empty archive and not as an error.
        QCOMPARE(Recognise(state, view, archive.path() + "/none").kind, RecognitionResult::None);
    }

    // The analyse button's rule: a map of three rooms or more (explored or
    // not) into which no archived map has been merged.
    void canRecognise_data()
    {
        QTest::addColumn<int>("rooms");
        QTest::addColumn<bool>("merged");
        QTest::addColumn<bool>("can");
        // -1 makes the test skip CreateMap, so the state holds no map at all.
        QTest::newRow("no map") << -1 << false << false;
        QTest::newRow("two rooms") << 2 << false << false;
        QTest::newRow("three rooms") << 3 << false << true;
        QTest::newRow("three rooms, merged") << 3 << true << false;
    }
    void canRecognise()
    {
        QFETCH(int, rooms);
        QFETCH(bool, merged);
        QFETCH(bool, can);
        AppState state;
        if (rooms >= 0) {
            TMap &map = state.CreateMap();
            for (int i = 0; i < rooms; ++i)
                map.AddRoomRecordAt(i * GridStep, 0, false);
        }
        state.ArchiveMerged = merged;
        QCOMPARE(CanRecognise(state), can);
    }

    void recognise_entryNamedNotInUtf8_isReportedNotSkipped()
    {
        // Qt's listing leaves the entry out; it is the map that would fit.
        QTemporaryDir archive;
        // 0xFF is not valid UTF-8, so the name is put together as bytes and opened with fopen;
        // QFile would take a QString and encode it.
        QByteArray raw = QFile::encodeName(archive.path()) + "/fits";
        raw += char(0xFF);
        raw += ".map";
        const QByteArray bytes = FileRecords(Explored2);
        FILE *file = std::fopen(raw.constData(), "wb");
        QVERIFY(file);
        QCOMPARE(std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file), size_t(bytes.size()));
        std::fclose(file);
        AppState state;
        NullMapView view;
        BuildMap(state, Explored2);
        const RecognitionResult result = Recognise(state, view, archive.path());
        // Reporting no match here would be a false answer, since the one map that fits is the
        // entry Qt cannot name. The message shows the bad byte as U+FFFD.
        QCOMPARE(int(result.kind), int(RecognitionResult::Error));
        QCOMPARE(result.error, QStringLiteral("Не удалось прочитать «%1» из архива карт: "
                                              "имя файла не в кодировке UTF-8 (переименуйте файл)")
                                   .arg(QDir::toNativeSeparators(archive.path() + QStringLiteral("/fits\uFFFD.map"))));
    }

    // Random small archives, where many files share rooms, against the
    // room-by-room scan: same kind, count, name, and error entry.
    void recognise_agreesWithTheRoomByRoomScan()
    {
        // The fixed seed gives the same 150 rounds on each run, so a failure can be repeated.
        QRandomGenerator rng(20240611);
        for (int round = 0; round < 150; ++round) {
            QTemporaryDir archive;
            const int files = rng.bounded(6);
            for (int f = 0; f < files; ++f) {
                if (rng.bounded(25) == 0) {
                    QVERIFY(QDir(archive.path()).mkdir(QStringLiteral("dir%1").arg(f)));
                    continue;
                }
                QByteArray bytes;
                const int records = rng.bounded(6);
                // Three places and two masks give six possible rooms, so files often share rooms
                // and several may fit at once.
                for (int r = 0; r < records; ++r)
                    bytes += FileRecord(CentreX + 70 * rng.bounded(3), CentreY, rng.bounded(2));
                // About a third of the files end in 1 to 807 zero bytes, too few for another
                // record.
                bytes += QByteArray(rng.bounded(3) == 0 ? rng.bounded(1, 808) : 0, '\0');
                QVERIFY(WriteBytes(QStringLiteral("%1/f%2").arg(archive.path()).arg(f), bytes));
            }
            QVector<RoomSpec> rooms;
            const int count = 3 + rng.bounded(3);
            // Places are drawn freely, so the current map may hold two rooms on one place, with
            // the same corridors or others.
            for (int r = 0; r < count; ++r)
                rooms.append({CentreX + 70 * rng.bounded(3), CentreY, qint32(rng.bounded(2)), rng.bounded(3) == 0});
            AppState state;
            NullMapView view;
            BuildMap(state, rooms);
            const RecognitionResult fast = Recognise(state, view, archive.path());
            // The slow scan compares places as they stand, so it has to run after Recognise, which
            // has centred the map.
            const RecognitionResult slow = ReferenceScan(*state.CurrentMap, archive.path());
            QCOMPARE(int(fast.kind), int(slow.kind));
            QCOMPARE(fast.candidates, slow.candidates);
            QCOMPARE(fast.foundName, slow.foundName);
            if (slow.kind == RecognitionResult::Error)
                QVERIFY2(fast.error.contains(slow.error), qPrintable(fast.error)); // slow.error: the entry
        }
    }

    // Not found, but an archived map holds every explored room but one: the
    // player hears which room may be recorded wrongly.
    void command_notFound_namesTheOneRoomANearMapDisagreesOn_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QStringList>("shown");
        // Explored2's room 0 is numbered 7 here; Unrelated differs only there.
        QTest::newRow("one room off") << Entries{{"u.map", FileRecords(Unrelated)}}
                                      << QStringList{NotFoundText,
                                                     QStringLiteral("С картой «u.map» из архива не сходится только "
                                                                    "комната 7: возможно, в ней ошибка в коридорах или месте.")};
        // Corridors 2 differ from both 5 and 64. With no map just one room away there is no second
        // message.
        QTest::newRow("two rooms off")
            << Entries{{"u.map", FileRecords({{333, 275, 2, false, false}, {403, 275, 2, false, false}})}}
            << QStringList{NotFoundText};
        // b.map differs on room 1, which has no number: it is named by the
        // way from room 7.
        QTest::newRow("the first of two near maps, in name order")
            << Entries{{"z.map", FileRecords(Unrelated)},
                       {"b.map", FileRecords({{333, 275, 5, false, false}, {403, 275, 2, false, false}})}}
            << QStringList{NotFoundText, QStringLiteral("С картой «b.map» из архива не сходится только "
                                                        "комната без номера к В от комнаты 7: возможно, в ней ошибка в коридорах или месте.")};
        // An archived map is named by the date of its file, as the archive
        // window names it.
        QTest::newRow("dated file")
            << Entries{{"1764945000.map", FileRecords(Unrelated)}}
            << QStringList{NotFoundText, QStringLiteral("С картой из архива от %1 не сходится только "
                                                        "комната 7: возможно, в ней ошибка в коридорах или месте.")
                                             .arg(ArchiveEntryTitle(QStringLiteral("1764945000.map")))};
    }
    void command_notFound_namesTheOneRoomANearMapDisagreesOn()
    {
        QFETCH(Entries, entries);
        QFETCH(QStringList, shown);
        QTemporaryDir data;
        // The command looks for the archive in the folder `maps` below the data folder, so the
        // entries go there.
        QVERIFY(QDir(data.path()).mkdir("maps"));
        WriteArchive(data.path() + "/maps", entries);
        AppState state;
        // Remembers the room it was asked to frame.
        struct FramingView : NullMapView
        {
            // Stays -1 until a room is framed. Without a near map the test expects nearMissRoom to
            // be the same -1, so one comparison below covers both cases.
            int framed = -1;
            void FrameRoom(TMap &, int room) override { framed = room; }
        } view;
        view.RedrawMap(BuildMap(state, Explored2));
        // The number goes on room 0 alone; room 1 has none and has to be described by the way from
        // room 0.
        state.CurrentMap->Rooms[0].Number = QStringLiteral("7");
        ScriptedPrompts prompts;
        RecognitionResult result;
        // False in all these rows, because no map was merged; the near miss comes back through
        // `result`.
        QVERIFY(!RecogniseCommand(state, view, prompts, ArchiveFolder(data.path() + '/'), Settings(), &result));
        QCOMPARE(prompts.Shown, shown);
        // The room named is the one framed, and the message offers to show it.
        const bool near = shown.size() > 1;
        QCOMPARE(prompts.Actions, near ? QStringList{QStringLiteral("Показать")} : QStringList());
        QCOMPARE(result.nearMissRoom >= 0, near);
        QCOMPARE(view.framed, result.nearMissRoom);
        QVERIFY(!result.showNearMiss); // the player was not scripted to ask
    }

    void nearMissRoomName_byNumberOrByTheWayFromANumberedRoom()
    {
        AppState state;
        NullMapView view;
        // Y grows to the south: room 1 lies 140 right of room 0 and 140 above it, two steps of 70
        // on the diagonal, and room 2 lies one step to the east.
        TMap &map = BuildMap(state, {{333, 275, 0, false}, {473, 135, 0, false}, {403, 275, 0, false}});
        // With no numbered room to start from, there is no way to describe.
        QCOMPARE(NearMissRoomName(map, 1), QStringLiteral("одна комната без номера"));
        map.Rooms[0].Number = QStringLiteral("12");
        QCOMPARE(NearMissRoomName(map, 2), QStringLiteral("комната без номера к В от комнаты 12"));
        QCOMPARE(NearMissRoomName(map, 1), QStringLiteral("комната без номера в 2 шагах к СВ от комнаты 12"));
        QCOMPARE(NearMissRoomName(map, 0), QStringLiteral("комната 12"));
    }

    void command_texts_data()
    {
        QTest::addColumn<QVector<RoomSpec>>("rooms");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("shown");
        const QByteArray archived = FileRecords(Archived);
        QTest::newRow("too few") << Explored2.mid(0, 2) << Entries{} << TooFewText;
        // Both rooms differ in u.map. Were one to agree, a second message about the near map would
        // follow, and the test expects exactly one.
        QTest::newRow("not found")
            << Explored2 << Entries{{"u.map", FileRecords({{333, 275, 2, false, false}, {403, 275, 2, false, false}})}}
            << NotFoundText;
        QTest::newRow("several") << Explored2 << Entries{{"a.map", archived}, {"b.map", archived}}
                                 << QStringLiteral("Данной конфигурации соответствует несколько карт,\r"
                                                   "исследуйте еще несколько комнат и повторите.");
        // "broken" stands for a longer text, put together in the test because it contains the
        // temporary path.
        QTest::newRow("unreadable entry") << Explored2 << Entries{Folder("broken")} << "broken";
    }
    void command_texts()
    {
        QFETCH(QVector<RoomSpec>, rooms);
        QFETCH(Entries, entries);
        QFETCH(QString, shown);
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir("maps"));
        WriteArchive(data.path() + "/maps", entries);
        AppState state;
        NullMapView view;
        view.RedrawMap(BuildMap(state, rooms));
        ScriptedPrompts prompts;
        // A yes is kept ready, so a question asked by mistake would go on to the merge and show in
        // the checks below.
        prompts.Answers = {true};
        QVERIFY(!RecogniseCommand(state, view, prompts, ArchiveFolder(data.path() + '/'), Settings()));
        QCOMPARE(prompts.Shown.size(), 1);
        if (shown == "broken")
            QCOMPARE(prompts.Shown.first(),
                     QStringLiteral("Не удалось прочитать «%1» из архива карт: это папка, а не файл\r")
                             .arg(QDir::toNativeSeparators(data.path() + "/maps/broken"))
                         + ArchiveCheckHint());
        else
            QCOMPARE(prompts.Shown.first(), shown);
        QVERIFY(prompts.Asked.isEmpty());
        QVERIFY(!state.ArchiveMerged);
        QCOMPARE(state.CurrentMap->RoomCount(), rooms.size());
    }

    void command_noMapIsTooFew()
    {
        QTemporaryDir data;
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        // Nothing was made in the data folder, not even `maps`, yet the message is about too few
        // rooms and not about the archive.
        QVERIFY(!RecogniseCommand(state, view, prompts, ArchiveFolder(data.path() + '/'), Settings()));
        QCOMPARE(prompts.Shown, QStringList{TooFewText});
    }

    void command_foundAnsweredNo_leavesMapCentredOnly()
    {
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir("maps"));
        WriteArchive(data.path() + "/maps", {{"a.map", FileRecords(Archived)}});
        AppState state;
        NullMapView view;
        const QVector<RoomSpec> offCentre = {{33, -25, 5, false, false}, {103, -25, 64, false, false},
                                             {33, -95, 16, true}};
        TMap &map = BuildMap(state, offCentre);
        view.RedrawMap(map);
        ScriptedPrompts prompts;
        prompts.Answers = {false};
        QVERIFY(!RecogniseCommand(state, view, prompts, ArchiveFolder(data.path() + '/'), Settings()));
        QCOMPARE(prompts.Asked, QStringList{FoundQuestion});
        QVERIFY(prompts.Shown.isEmpty());
        QVERIFY(!state.ArchiveMerged);
        QCOMPARE(map.RoomCount(), 3);
        // Saying no takes back nothing of the centring: the rooms keep the shift of 300 on both
        // axes, and none is marked as coming from the archive.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(map.PositionOf(i).x, offCentre[i].x + 300);
            QCOMPARE(map.PositionOf(i).y, offCentre[i].y + 300);
            QVERIFY(!map.Rooms[i].FromArchive);
        }
        QCOMPARE(map.Rooms[2].Unexplored, true);
    }

    void command_foundAnsweredYes_merges()
    {
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir("maps"));
        WriteArchive(data.path() + "/maps", {{"a.map", FileRecords(Archived)}});
        AppState state;
        NullMapView view;
        TMap &map = BuildMap(state, Explored2);
        view.RedrawMap(map);
        ScriptedPrompts prompts;
        prompts.Answers = {true};
        QVERIFY(RecogniseCommand(state, view, prompts, ArchiveFolder(data.path() + '/'), Settings()));
        QCOMPARE(prompts.Asked, QStringList{FoundQuestion});
        // The question comes with the found map, so the window can show it.
        QCOMPARE(prompts.AskedAboutMaps, QStringList{data.path() + "/maps/a.map"});
        QVERIFY(prompts.Shown.isEmpty());
        // Busy while the archive is searched and while the map is merged,
        // not while the question is open.
        QCOMPARE(prompts.Works, 2);
        QVERIFY(!prompts.Working);
        QVERIFY(!prompts.PromptedWhileWorking);
        QVERIFY(state.ArchiveMerged);
        // The archived room at (263, 275) is new; the others were there.
        TMap &merged = *state.CurrentMap;
        const int added = merged.FindRoomNear(263, 275);
        // Rooms 0 to 2 are the ones built above, so an index of 3 or more means that the merge
        // appended this room.
        QVERIFY(added >= 3);
        QVERIFY(merged.Rooms[added].FromArchive);
        // The current map's unexplored room stays unexplored: the archived
        // record at its place is skipped.
        QVERIFY(merged.Rooms[2].Unexplored);
        // The archive holds a record at room 0's place too, yet the room stays the player's own.
        QVERIFY(!merged.Rooms[0].FromArchive);
    }

    void command_mergeFailureLeavesArchiveMergedOff()
    {
        // No explored room: the folder entry is the one candidate, and the
        // merge cannot read it.
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkdir("maps"));
        QVERIFY(QDir(data.path() + "/maps").mkdir("sub"));
        AppState state;
        NullMapView view;
        view.RedrawMap(BuildMap(state, {{333, 275, 4, true}, {403, 275, 64, true}, {473, 275, 0, true}}));
        ScriptedPrompts prompts;
        prompts.Answers = {true};
        QVERIFY(!RecogniseCommand(state, view, prompts, ArchiveFolder(data.path() + '/'), Settings()));
        // The entry is offered without having been opened, so the question still comes and the
        // failure shows after the yes, as one message.
        QCOMPARE(prompts.Asked, QStringList{FoundQuestion});
        QCOMPARE(prompts.Shown.size(), 1);
        // Were the flag set, CanRecognise would refuse another try although the merge had failed.
        QVERIFY(!state.ArchiveMerged);
    }
};

QTEST_GUILESS_MAIN(TestRecognition)
#include "tst_recognition.moc"
