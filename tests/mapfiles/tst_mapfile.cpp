/*
 * Checks how maps are written to and read from files of fixed 808-byte records, from the bytes of
 * one field up to the open and save commands. Most tests build record bytes by hand or grow a
 * small map of three rooms, run a load or save, and look at the resulting model or file. Failure
 * cases use folders, devices, a pipe, a file size limit and a device that breaks off, and expect
 * the old map or file to be untouched. The tests of the map file class share one temporary folder,
 * so files stay there from one test or data row to the next.
 */
#include "mapfiles/mapfile.h"
#include "model/deletion.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "scriptedprompts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Bytes of one record built by hand, field by field, so the tests do not
// lean on the encoder they check.
struct RawRecord
{
    QByteArray bytes = QByteArray(MapRecordSize, '\xAB'); // padding filled with junk

    // Writes the lowest byte first, so -140 becomes 74 FF FF FF. Returning the record lets the
    // calls be chained.
    RawRecord &Int(int offset, qint32 v)
    {
        const quint32 u = quint32(v);
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = char((u >> (8 * i)) & 0xFF);
        return *this;
    }
    RawRecord &Byte(int offset, uchar b)
    {
        bytes[offset] = char(b);
        return *this;
    }
    // Length byte as given, then the text bytes; the field's tail stays junk.
    RawRecord &Text(int offset, const QByteArray &cp1251, int lengthByte = -1)
    {
        // A negative lengthByte means the real size. Any other value is stored as given, even
        // where it disagrees with the text, so that false lengths can be tested.
        bytes[offset] = char(uchar(lengthByte < 0 ? cp1251.size() : lengthByte));
        for (int i = 0; i < cp1251.size(); ++i)
            bytes[offset + 1 + i] = cp1251[i];
        return *this;
    }
};

// A plain explored room at (x, y) with the given corridors and number.
QByteArray Room(qint32 x, qint32 y, qint32 corridors, const QByteArray &number = {},
                bool unexplored = false)
{
    // The offsets are spelled out on purpose, as in the other hand-built records. A text field
    // takes 254 bytes, one for the length and 253 for text: Number starts at 40, Ingredients at 40
    // + 254 = 294, the cost at 294 + 254 = 548 and Comment at 552. The stored Id is 777 for every
    // room, so a loader that trusted it would give duplicates.
    return RawRecord()
        .Int(0, x).Int(4, y).Byte(8, unexplored).Int(12, 0).Int(16, 0).Int(20, 0)
        .Byte(24, 0).Int(28, 0).Int(32, corridors).Int(36, 777)
        .Text(40, number).Text(294, {}).Int(548, 0).Text(552, {})
        .bytes;
}

// These are Windows-1251 bytes, one per letter, as a map file stores them.
const QByteArray Komnata("\xCA\xEE\xEC\xED\xE0\xF2\xE0", 7); // "Комната"
const QByteArray Yozh("\xA8\xE6", 2);                        // "Ёж"

// Sets the load and save switches for ingredients and comments together.
Settings AllSwitches(bool on)
{
    Settings s;
    s.saveinfoingrs = s.loadinfoingrs = s.savekomments = s.loadkomments = on;
    return s;
}

// A null view that remembers what it destroyed.
class RecordingView : public NullMapView
{
public:
    // Holds handles without order or repeats; tests ask only whether a picture was destroyed, or
    // whether none was.
    QSet<ViewHandle> Destroyed;
    void DestroyItem(ViewHandle item) override
    {
        Destroyed.insert(item);
        // The call still goes on to the null view, so recording does not alter its behaviour.
        NullMapView::DestroyItem(item);
    }
};

} // namespace

class TestMapFile : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

    QString Path(const QString &name) const
    {
        // Absolute names pass through unchanged, which lets data rows name devices such as
        // /dev/null next to files of the temporary folder.
        return QDir::isAbsolutePath(name) ? name : mDir.filePath(name);
    }

    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(Path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives no bytes, just like an empty one. In the empty map test
    // it is the load afterwards that tells the two apart.
    QByteArray Read(const QString &name)
    {
        QFile f(Path(name));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

    // A small map: room 0 at the centre with corridors east and south, and
    // the two rooms growth makes for them (1 south, 2 east).
    static void Grow(AppState &state, NullMapView &view)
    {
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        map.Rooms[0].Unexplored = false;
        // Directions run clockwise from 1 for north, so 3 is east, 5 is south and 7 is west.
        map.Rooms[0].Corridors = DirectionBit(3) | DirectionBit(5);
        // ApplyCorridors gets only the room's number as an argument; the mask of corridors goes in
        // through the state.
        state.PendingCorridors = map.Rooms[0].Corridors;
        ApplyCorridors(state, view, 0);
        view.RedrawMap(map);
    }

private slots:
    // If this fails, Qt Test runs none of the other tests, so they need not check the folder
    // themselves.
    void initTestCase() { QVERIFY(mDir.isValid()); }

    // Reads a record whose fields all have distinct or awkward values, then encodes it again, so
    // that decoder and encoder are both held against bytes made by neither.
    void decode_handBuiltRecord_readsEveryFieldAndIgnoresPadding()
    {
        // The values probe the edges of the fields: negative numbers, a mask with the highest and
        // lowest bit of its byte, a carriage return inside a text, and the byte FF, which is the
        // letter 'я' and must not end the text.
        const QByteArray bytes = RawRecord()
                                     .Int(0, -140).Int(4, 275).Byte(8, 1).Int(12, 3).Int(16, 5)
                                     .Int(20, 2).Byte(24, 1).Int(28, 4).Int(32, 0x81).Int(36, 42)
                                     .Text(40, Komnata).Text(294, Yozh + '\r' + "ab")
                                     .Int(548, -7).Text(552, "x\xFFy")
                                     .bytes;
        const TMapFileRecord r = DecodeMapRecord(bytes.constData());
        QCOMPARE(r.X, -140);
        QCOMPARE(r.Y, 275);
        QCOMPARE(r.Unexplored, true);
        QCOMPARE(r.Golems, 3);
        QCOMPARE(r.Fountain, 5);
        QCOMPARE(r.Treasure, 2);
        QCOMPARE(r.HasExit, true);
        QCOMPARE(r.Mark, 4);
        QCOMPARE(r.Corridors, 0x81);
        QCOMPARE(r.Id, 42);
        QCOMPARE(r.Number, QStringLiteral("Комната"));
        QCOMPARE(r.Ingredients, QStringLiteral("Ёж\rab"));
        QCOMPARE(r.IngredientsCost, -7);
        QCOMPARE(r.Comment, QStringLiteral("xяy"));

        // Written back, every meaningful byte matches; padding and text tails
        // are zero instead of the junk they held.
        QByteArray out(MapRecordSize, '\x55');
        // The buffer starts full of 0x55, so any byte the encoder failed to write would show in
        // the comparison.
        EncodeMapRecord(r, out.data());
        QByteArray expected = bytes;
        // Half-open ranges of bytes that must be zero. Number's text starts at 41 after its length
        // byte and has 7 letters, so its tail runs from 48 to 293; Ingredients holds 5 bytes from
        // 295, Comment 3 from 553, and 806 and 807 are padding.
        const int paddingAndTails[][2] = {{9, 12}, {25, 28}, {41 + 7, 294},
                                          {295 + 5, 548}, {553 + 3, 806}, {806, 808}};
        for (const auto &range : paddingAndTails)
            for (int i = range[0]; i < range[1]; ++i)
                expected[i] = 0;
        // Compared as hex so that a failure shows readable bytes.
        QCOMPARE(out.toHex(), expected.toHex());
    }

    void decode_lengthByteAbove253_isClamped()
    {
        RawRecord raw;
        // Lengths of 255 and 254 claim more than the 253 bytes a field has. Without the clamp,
        // Number would run on into the Ingredients length byte and its first letter.
        raw.Text(40, QByteArray(253, 'n'), 255).Text(294, QByteArray(253, 'i'), 254);
        raw.Byte(40 + 254, 0xFE); // the ingredients length byte right after Number's last byte
        const TMapFileRecord r = DecodeMapRecord(raw.bytes.constData());
        QCOMPARE(r.Number, QString(253, QLatin1Char('n')));
        QCOMPARE(r.Ingredients, QString(253, QLatin1Char('i')));
    }

    // Pairs of a text and the bytes expected in the file. A text is cut to 253 bytes, which is
    // also 253 characters, since the code page uses one byte for each.
    void encode_textsAreCutAndUnknownCharactersBecomeQuestionMarks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("cyrillic") << QStringLiteral("Ёж") << Yozh;
        QTest::newRow("253 kept whole") << QString(253, QLatin1Char('a')) << QByteArray(253, 'a');
        QTest::newRow("254 cut") << QString(254, QLatin1Char('b')) << QByteArray(253, 'b');
        // The letter U+0416 is the single byte C6, so a thousand of them leave 253 such bytes.
        QTest::newRow("1000 cut") << QString(1000, QChar(0x0416)) << QByteArray(253, '\xC6');
        // The euro sign has a place in Windows-1251, 0x88, and is kept; the Chinese character has
        // none and becomes '?'.
        QTest::newRow("outside code page") << QStringLiteral("a€中b") << QByteArray("a\x88?b");
        QTest::newRow("surrogate pair is one character")
            << (QStringLiteral("x") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("y"))
            << QByteArray("x?y");
    }
    void encode_textsAreCutAndUnknownCharactersBecomeQuestionMarks()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);
        const int fields[] = {MapRecordOffset::Number, MapRecordOffset::Ingredients,
                              MapRecordOffset::Comment};
        // The same text goes through the three text fields in turn, each time in a fresh record.
        for (int offset : fields) {
            TMapFileRecord r;
            if (offset == MapRecordOffset::Number)
                r.Number = text;
            else if (offset == MapRecordOffset::Ingredients)
                r.Ingredients = text;
            else
                r.Comment = text;
            QByteArray out(MapRecordSize, '\0');
            EncodeMapRecord(r, out.data());
            // The cast to uchar matters for long texts: where char is signed, a length byte of 253
            // would read as -3.
            QCOMPARE(int(uchar(out[offset])), stored.size());
            QCOMPARE(out.mid(offset + 1, stored.size()), stored);
        }
    }

    void saveThenLoad_switchesDecideWhatSurvives_data()
    {
        QTest::addColumn<bool>("saveIngr");
        QTest::addColumn<bool>("loadIngr");
        QTest::addColumn<bool>("saveComm");
        QTest::addColumn<bool>("loadComm");
        // Counts through the 16 combinations, one bit per switch. For example 5 is binary 0101:
        // both save switches are on and both load switches off, so neither ingredients nor comment
        // may survive.
        for (int bits = 0; bits < 16; ++bits)
            QTest::addRow("save ingr %d, load ingr %d, save comm %d, load comm %d", bits & 1,
                          (bits >> 1) & 1, (bits >> 2) & 1, (bits >> 3) & 1)
                << bool(bits & 1) << bool(bits & 2) << bool(bits & 4) << bool(bits & 8);
    }
    void saveThenLoad_switchesDecideWhatSurvives()
    {
        QFETCH(bool, saveIngr);
        QFETCH(bool, loadIngr);
        QFETCH(bool, saveComm);
        QFETCH(bool, loadComm);
        AppState state;
        NullMapView view;
        Grow(state, view);
        // The reference stays in use after the save, as the source of the expected texts further
        // down.
        TRoom &r = state.CurrentMap->Rooms[0];
        r.Golems = 2;
        r.Fountain = 4;
        r.HasExit = true;
        r.Mark = 3;
        r.Treasure = 1;
        r.Ingredients = QStringLiteral("Мандрагора\rЖабья икра");
        r.IngredientsCost = 120;
        r.Comment = QStringLiteral("Тут \"злой\" голем");
        r.Number = QStringLiteral("№ 17");

        Settings save;
        save.saveinfoingrs = saveIngr;
        save.savekomments = saveComm;
        QVERIFY(SaveMap(state, Path("switches.map"), save).ok());
        // The switches change what the records hold, not how many there are or how long they are.
        QCOMPARE(Read("switches.map").size(), 3 * MapRecordSize);

        Settings load;
        load.loadinfoingrs = loadIngr;
        load.loadkomments = loadComm;
        // A second state, so that values left in the first cannot pass for loaded ones.
        AppState loaded;
        QVERIFY(LoadMap(loaded, view, Path("switches.map"), LoadMode::Replace, load).ok());
        const TRoom &l = loaded.CurrentMap->Rooms[0];
        QCOMPARE(l.Golems, 2);
        QCOMPARE(l.Fountain, 4);
        QCOMPARE(l.HasExit, true);
        QCOMPARE(l.Mark, 3);
        QCOMPARE(l.Number, QStringLiteral("№ 17")); // '№' is 0xB9 in the code page
        // Ingredients, their cost and the treasure mark need both switches; one that is off on
        // either side loses them. Golems, fountain, exit, mark and number come through whatever
        // the switches say.
        const bool ingr = saveIngr && loadIngr;
        QCOMPARE(l.Treasure, ingr ? 1 : 0);
        QCOMPARE(l.Ingredients, ingr ? r.Ingredients : QString());
        QCOMPARE(l.IngredientsCost, ingr ? 120 : 0);
        QCOMPARE(l.Comment, saveComm && loadComm ? r.Comment : QString());
    }

    void load_replace_renumbersAndRebuildsLinks()
    {
        // Stored Ids are 777; two explored rooms joined east-west, the east
        // one also with a corridor north, which grows an unexplored room.
        Write("pair.map", Room(400, 300, DirectionBit(3), Komnata)
                              + Room(470, 300, DirectionBit(7) | DirectionBit(1)));
        AppState state;
        NullMapView view;
        // Set beforehand to see that replacing the map clears it.
        state.ArchiveMerged = true;
        QVERIFY(LoadMap(state, view, Path("pair.map"), LoadMode::Replace, {}).ok());
        const TMap &map = *state.CurrentMap;
        QCOMPARE(state.ArchiveMerged, false);
        // Two rooms come from the file; the third is grown for the corridor north of the second.
        QCOMPARE(map.RoomCount(), 3);
        // Rooms are numbered by their place in the map, 0 to 2, and NextId follows the last of
        // them, whatever Ids the file held.
        QCOMPARE(map.NextId, 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(map.Rooms[i].Id, i);
            QCOMPARE(map.Rooms[i].FromArchive, false);
            QVERIFY(map.Rooms[i].RoomImage != NoView); // drawn
        }
        QCOMPARE(map.Rooms[0].X, 400);
        QCOMPARE(map.Rooms[0].Number, QStringLiteral("Комната"));
        // Link takes a room and a direction and gives the neighbour's number. The joined pair must
        // see each other from both sides, east from 0 and west from 1.
        QCOMPARE(map.Link(0, 3), 1);
        QCOMPARE(map.Link(1, 7), 0);
        QCOMPARE(map.Link(1, 1), 2);
        QCOMPARE(map.Rooms[2].X, 470);
        // One grid step of 70 north of the room at y = 300.
        QCOMPARE(map.Rooms[2].Y, 230);
        QCOMPARE(map.Rooms[2].Unexplored, true);
        // The file has three corridor bits, one in the first room and two in the second, so the
        // passage between the joined rooms counts once from each side.
        QCOMPARE(map.Perexod.size(), 3);
        QCOMPARE(state.PendingCorridors, 0);
    }

    void saveThenLoad_deletedRoomsGoneAndNegativePositionsKept()
    {
        AppState state;
        NullMapView view;
        Grow(state, view);
        TMap &map = *state.CurrentMap;
        // Moves the whole map up and to the left, since rooms may lie at negative positions, and
        // the file must keep the sign.
        map.MoveAll(-500, -400);
        map.Rooms[1].Selected = true;
        ScriptedPrompts yes;
        // The delete asks for confirmation; the queued answer says yes.
        yes.Answers.enqueue(true);
        QVERIFY(DeleteSelectedRoom(state, view, yes));
        QVERIFY(SaveMap(state, Path("deleted.map"), {}).ok());
        // The deleted room keeps its slot in the model, but no record is written for it.
        QCOMPARE(Read("deleted.map").size(), 2 * MapRecordSize);

        AppState loaded;
        QVERIFY(LoadMap(loaded, view, Path("deleted.map"), LoadMode::Replace, {}).ok());
        const TMap &l = *loaded.CurrentMap;
        QCOMPARE(l.Rooms[0].X, CentreX - 500);
        QCOMPARE(l.Rooms[0].Y, CentreY - 400);
        // Room 2 of the old map is the second record in the file and so becomes room 1: numbers
        // close up over the gap a deleted room leaves.
        QCOMPARE(l.Rooms[1].X, map.Rooms[2].X);
        QCOMPARE(l.Rooms[1].Y, map.Rooms[2].Y);
        QCOMPARE(l.Rooms[1].Id, 1);
    }

    void save_allRoomsDeleted_writesEmptyFileThatLoadsAsEmptyMap()
    {
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        view.RedrawMap(map);
        map.Forget(0);
        // The target already has contents, so a save that writes nothing must still empty the
        // file.
        Write("empty.map", "old contents");
        QVERIFY(SaveMap(state, Path("empty.map"), {}).ok());
        QCOMPARE(Read("empty.map").size(), 0);

        QVERIFY(LoadMap(state, view, Path("empty.map"), LoadMode::Replace, {}).ok());
        // An empty file gives a map without rooms, not the absence of a map.
        QVERIFY(state.CurrentMap);
        QCOMPARE(state.CurrentMap->RoomCount(), 0);
        QCOMPARE(state.CurrentMap->NextId, 0);
    }

    // The number of whole records, then the count of stray bytes after them. 807 is one byte short
    // of a full record, and 0 is the control case.
    void load_incompleteLastRecord_isIgnored_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("extra");
        QTest::newRow("short of one record") << 0 << 807;
        QTest::newRow("one and a byte") << 1 << 1;
        QTest::newRow("three and most of one") << 3 << 700;
        QTest::newRow("exact") << 2 << 0;
    }
    void load_incompleteLastRecord_isIgnored()
    {
        QFETCH(int, records);
        QFETCH(int, extra);
        QByteArray bytes;
        // No corridors, so nothing grows and the room count equals the number of whole records.
        for (int i = 0; i < records; ++i)
            bytes += Room(1000 * i, 0, 0);
        // The cut-off room would lie far away with eight corridors set; if it were read after all,
        // the room count would rise.
        bytes += Room(-9999, -9999, 0xFF).left(extra);
        Write("partial.map", bytes);
        AppState state;
        NullMapView view;
        QVERIFY(LoadMap(state, view, Path("partial.map"), LoadMode::Replace, {}).ok());
        QCOMPARE(state.CurrentMap->RoomCount(), records);
    }

    void load_largeFile_readsEveryRecordAcrossBlocks()
    {
        // More records than one read block holds, with a tail, so records
        // straddle block boundaries.
        const int n = 9000;
        QByteArray bytes;
        bytes.reserve(qsizetype(n) * MapRecordSize + 5);
        // Position and number text both carry the index, so a record read at a shifted offset
        // shows up at once.
        for (int i = 0; i < n; ++i)
            bytes += Room(i * 1000, 7, 0, QByteArray::number(i));
        bytes += "tail!";
        Write("large.map", bytes);
        AppState state;
        NullMapView view;
        QVERIFY(LoadMap(state, view, Path("large.map"), LoadMode::Replace, {}).ok());
        QCOMPARE(state.CurrentMap->RoomCount(), n);
        // Looks at the first and last rooms and at the neighbours of 256 and 4096, where reading
        // in blocks is likeliest to slip by one.
        for (int i : {0, 255, 256, 257, 4095, 4096, 4097, n - 1}) {
            QCOMPARE(state.CurrentMap->Rooms[i].X, i * 1000);
            QCOMPARE(state.CurrentMap->Rooms[i].Number, QString::number(i));
        }
    }

    // Texts equal to the previous room's are shared when loading; near
    // misses (same length, same start, clamped lengths, skipped records,
    // block edges) must still read exactly what each record holds.
    void load_repeatedTexts_everyRoomReadsItsOwnRecord()
    {
        // Two texts of full length that differ only in their last byte, so comparing the length or
        // the start is not enough to tell them apart.
        const QByteArray long1(253, '\xE0'), long2 = long1.left(252) + '\xE1';
        // Text and length byte, where -1 means the true length. Lengths 254 and 255 are clamped to
        // 253, so the two neighbouring long2 entries have different length bytes but read as the
        // same text.
        const QList<QPair<QByteArray, int>> texts = {
            {Komnata, -1}, {Komnata, -1}, {Komnata.left(6), -1}, {Komnata.left(6) + 'X', -1},
            {Komnata, -1}, {{}, -1}, {{}, -1}, {long1, -1}, {long2, -1}, {long1, 255},
            {long2, 255}, {long2, 254}, {Yozh, -1}, {Yozh, -1},
        };
        QByteArray bytes;
        QList<QByteArray> records;
        for (int i = 0; i < 600; ++i) {
            const auto &t = texts[i % texts.size()];
            // Ingredients changes every third record while Number and Comment change with every
            // one, so the fields repeat at different times.
            const auto &u = texts[(i / 3) % texts.size()];
            RawRecord r;
            r.bytes = Room(i * 70, 0, 0);
            r.Text(40, t.first, t.second).Text(294, u.first, u.second).Text(552, t.first, t.second);
            records.append(r.bytes);
            bytes += r.bytes;
            // An exact copy follows every seventh record, at i = 3, 10 and so on up to 598. That
            // makes 86 copies: 686 rooms when replacing, 600 when merging.
            if (i % 7 == 3) { // a record on an occupied place: merge skips it
                records.append(r.bytes);
                bytes += r.bytes;
            }
        }
        Write("repeated.map", bytes);
        // Both modes read the same file. Replace keeps the copies as rooms of their own, and merge
        // passes over them.
        for (LoadMode mode : {LoadMode::Replace, LoadMode::Merge}) {
            AppState state;
            NullMapView view;
            QVERIFY(LoadMap(state, view, Path("repeated.map"), mode, AllSwitches(true)).ok());
            const TMap &map = *state.CurrentMap;
            int room = 0;
            for (int k = 0; k < records.size(); ++k) {
                // Records of different i have different positions, so two equal neighbours are a
                // room and its copy. The room index must not advance for a skipped copy.
                if (mode == LoadMode::Merge && k > 0 && records[k] == records[k - 1])
                    continue;
                // The single-record decoder serves as the yardstick; it is tested against
                // hand-built bytes above.
                const TMapFileRecord expected = DecodeMapRecord(records[k].constData());
                QCOMPARE(map.Rooms[room].X, expected.X);
                // A merge takes over ingredients and comments but leaves the number blank.
                QCOMPARE(map.Rooms[room].Number, mode == LoadMode::Replace ? expected.Number : QString());
                QCOMPARE(map.Rooms[room].Ingredients, expected.Ingredients);
                QCOMPARE(map.Rooms[room].Comment, expected.Comment);
                ++room;
            }
            QCOMPARE(map.RoomCount(), room);
        }
    }

    void load_merge_skipsOccupiedPositionsAndRebuildsPictures()
    {
        AppState state;
        RecordingView view;
        Grow(state, view); // room 0 at the centre, 1 south of it, 2 east of it
        TMap &map = *state.CurrentMap;
        map.Rooms[2].Selected = true; // deleted: its record moves to (0, 0)
        ScriptedPrompts yes;
        yes.Answers.enqueue(true);
        QVERIFY(DeleteSelectedRoom(state, view, yes));
        map.Rooms[1].Unexplored = false;
        map.Rooms[1].Number = QStringLiteral("юг");
        // A copy, since the merge rebuilds the list and the old handles are needed afterwards.
        const std::vector<ViewHandle> oldPictures = map.Perexod.Pictures;
        QCOMPARE(oldPictures.size(), size_t(2));

        const qint32 cx = CentreX, cy = CentreY;
        Write("merge.map",
              Room(cx, cy + 70, 0xFF, "X")                    // on room 1: skipped
                  + Room(cx + 140, cy, 0, "new")               // accepted as room 3
                  + Room(0, 0, 0, "on deleted")                // the deleted room's place
                  + Room(cx + 140, cy, DirectionBit(1), "dup") // same place as room 3
                  + Room(cx - 70, cy, DirectionBit(3))         // accepted as room 4
                  + Room(cx, cy + 70, 0));                     // last record, skipped
        QVERIFY(LoadMap(state, view, Path("merge.map"), LoadMode::Merge, AllSwitches(true)).ok());

        // The deleted room still counts as a record, so three rooms and the two accepted ones make
        // five. The other four records fell on taken places, among them (0, 0), where the deleted
        // room's record lies.
        QCOMPARE(map.RoomCount(), 5);
        QCOMPARE(map.NextId, 5);
        // The skipped records had 0xFF and 0 as corridors and "X" as a number; room 1 keeps its
        // own values, and nothing is blended in.
        QCOMPARE(map.Rooms[1].Corridors, 0);
        QCOMPARE(map.Rooms[1].Number, QStringLiteral("юг"));
        QCOMPARE(map.Rooms[3].X, cx + 140);
        // Room 3 comes from the first record at its place. The later one with a corridor north is
        // dropped whole, so no corridor is added.
        QCOMPARE(map.Rooms[3].Corridors, 0);
        QCOMPARE(map.Rooms[3].Number, QString());
        QCOMPARE(map.Rooms[4].X, cx - 70);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(map.Rooms[i].Id, i);
            // Only rooms taken from the merged file carry the archive mark.
            QCOMPARE(map.Rooms[i].FromArchive, i >= 3);
        }
        QCOMPARE(map.Link(4, 3), 0);
        // Room 0 has no corridor west of its own; the link comes from the east corridor of the
        // merged room 4 and works in both directions.
        QCOMPARE(map.Link(0, 7), 4);
        QCOMPARE(map.Link(0, 5), 1);
        for (ViewHandle old : oldPictures)
            QVERIFY(view.Destroyed.contains(old));
        QCOMPARE(map.Perexod.size(), 2);
        // Read as pairs, the passages are 0 to 1, which was there before, and 4 to 0, which came
        // with the merge. The entry for the deleted room is gone.
        QCOMPARE(map.Perexod.RoomA, (std::vector<qint32>{0, 4}));
        QCOMPARE(map.Perexod.RoomB, (std::vector<qint32>{1, 0}));
    }

    // The mode is stored as an int in the table and cast back to LoadMode in the test.
    void load_missingFile_keepsCurrentMap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::newRow("missing, replace") << "no such.map" << int(LoadMode::Replace);
        QTest::newRow("folder, replace") << "folder" << int(LoadMode::Replace);
        QTest::newRow("missing, merge") << "no such.map" << int(LoadMode::Merge);
        // Not files: one would load as an empty map, the other read forever.
        QTest::newRow("device, replace") << "/dev/null" << int(LoadMode::Replace);
        QTest::newRow("endless device, merge") << "/dev/zero" << int(LoadMode::Merge);
    }
    void load_missingFile_keepsCurrentMap()
    {
        QFETCH(QString, name);
        QFETCH(int, mode);
        // mkpath also succeeds when the folder is already there, so each row can call it.
        QDir(mDir.path()).mkpath("folder");
        AppState state;
        NullMapView view;
        Grow(state, view);
        const TMap *before = state.CurrentMap.get();
        const int perexod = before->Perexod.size();
        const Outcome outcome = LoadMap(state, view, Path(name), LoadMode(mode), {});
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.Error.startsWith(QStringLiteral("Не удалось открыть файл «")), qPrintable(outcome.Error));
        QVERIFY(outcome.Error.contains(QDir::toNativeSeparators(Path(name))));
        // The pointer shows that the map was not replaced; the counts below show that its rooms
        // and passages were not touched either.
        QCOMPARE(state.CurrentMap.get(), before);
        QCOMPARE(before->RoomCount(), 3);
        QCOMPARE(before->Perexod.size(), perexod);
    }

    void load_readErrorAfterOpening_isReported()
    {
        // Opening succeeds, reading at offset 0 fails (unmapped memory).
        AppState state;
        NullMapView view;
        Grow(state, view);
        const TMap *before = state.CurrentMap.get();
        const Outcome outcome = LoadMap(state, view, "/proc/self/mem", LoadMode::Replace, {});
        QVERIFY(!outcome.ok());
        // A failure while reading is worded differently from a failure to open, so this also shows
        // that the open went through.
        QVERIFY2(outcome.Error.startsWith(QStringLiteral("Не удалось прочитать файл «/proc/self/mem»")),
                 qPrintable(outcome.Error));
        QCOMPARE(state.CurrentMap.get(), before);
        QCOMPARE(before->RoomCount(), 3);
    }

    // 600 records are 484,800 bytes, which takes the failure well past the start of the data. The
    // last row has no map at all, and a failed merge must not leave a new one behind.
    void load_failingPartWay_leavesTheMapAsItWas_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("withMap");
        QTest::newRow("replace, at once") << int(LoadMode::Replace) << 0 << true;
        QTest::newRow("replace, after two blocks") << int(LoadMode::Replace) << 600 << true;
        QTest::newRow("merge, after two blocks") << int(LoadMode::Merge) << 600 << true;
        QTest::newRow("merge into no map") << int(LoadMode::Merge) << 600 << false;
    }
    void load_failingPartWay_leavesTheMapAsItWas()
    {
        QFETCH(int, mode);
        QFETCH(int, records);
        QFETCH(bool, withMap);
        // Rooms on free places east of the small map, every seventh on the
        // first row again.
        auto place = [](int i) {
            // Fills rows of 25 places. Multiples of 7 go to the first row, which brings repeats: i
            // = 10 and i = 35 both give the place 1050 east of the centre.
            return QPoint(CentreX + 350 + 70 * (i % 25), i % 7 == 0 ? CentreY : CentreY + 70 * (i / 25));
        };
        QByteArray bytes;
        QSet<QPair<int, int>> places;
        for (int i = 0; i < records; ++i) {
            bytes += Room(place(i).x(), place(i).y(), DirectionBit(3));
            // The set drops repeated places, so its size is the number of rooms a merge should
            // accept.
            places.insert({place(i).x(), place(i).y()});
        }
        // Hands out its bytes, then fails.
        class FailingDevice : public QIODevice
        {
        public:
            explicit FailingDevice(QByteArray data) : mData(std::move(data)) {}
            // A sequential device has no size to ask for, so the loader cannot learn beforehand
            // where the data ends.
            bool isSequential() const override { return true; }

        protected:
            qint64 readData(char *out, qint64 most) override
            {
                // Returning -1 reports an error, whereas 0 would only mean that there is nothing
                // more to read. With no records the very first read fails.
                if (mAt == mData.size()) {
                    setErrorString(QStringLiteral("сбой носителя"));
                    return -1;
                }
                // Gives at most what was asked for and at most what is left, so one read never
                // runs past the data.
                const qint64 n = qMin<qint64>(most, mData.size() - mAt);
                std::memcpy(out, mData.constData() + mAt, size_t(n));
                mAt += n;
                return n;
            }
            qint64 writeData(const char *, qint64) override { return -1; }

        private:
            QByteArray mData;
            qsizetype mAt = 0;
        } device(bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));

        AppState state;
        RecordingView view;
        if (withMap)
            Grow(state, view);
        // Growing the map may itself destroy pictures; from here on only the load can add to the
        // set.
        view.Destroyed.clear();
        const TMap *before = state.CurrentMap.get();
        // Without a map the pointer is null, so an empty list of the same type stands in.
        const auto pictures = withMap ? before->Perexod.Pictures : decltype(before->Perexod.Pictures)();
        const Outcome outcome = LoadMapFromDevice(state, view, device, "flaky.map", LoadMode(mode), {});
        QVERIFY(!outcome.ok());
        // The message quotes the name handed in, not a path, and ends with the device's own error
        // text.
        QCOMPARE(outcome.Error, QStringLiteral("Не удалось прочитать файл «flaky.map»: сбой носителя"));
        QCOMPARE(state.CurrentMap.get(), before);
        // No picture on the view may go before the whole file has been read, or a failed load
        // would leave a map with holes on the screen.
        QVERIFY(view.Destroyed.isEmpty());
        if (!withMap)
            return;
        QCOMPARE(before->RoomCount(), 3);
        QCOMPARE(before->NextId, 3);
        QCOMPARE(before->Perexod.Pictures, pictures);
        if (records == 0)
            return;
        // Nothing of the failed read is left in the room search: the same
        // records merged again are all taken.
        QCOMPARE(state.CurrentMap->FindRoomNear(CentreX + 350, CentreY + 70), -1);
        // Merges in every row that gets here, the replace one too, because the small map is still
        // the current one. The failing device had its own copy of the bytes, so they can be read
        // again in full.
        QBuffer again(&bytes);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QVERIFY(LoadMapFromDevice(state, view, again, "again.map", LoadMode::Merge, {}).ok());
        const TMap &map = *state.CurrentMap;
        // Counting the archive mark leaves out the three rooms that were there before.
        QCOMPARE(int(std::count_if(map.Rooms.begin(), map.Rooms.end(),
                                   [](const TRoom &r) { return r.FromArchive; })),
                 int(places.size()));
        const int found = map.FindRoomNear(CentreX + 350, CentreY + 70);
        // Rooms 0 to 2 belong to the small map, so a merged room must have a higher number. Its
        // place is that of i = 25, the first of the second row.
        QVERIFY(found >= 3);
        QCOMPARE(QPoint(map.Rooms[found].X, map.Rooms[found].Y), QPoint(CentreX + 350, CentreY + 70));
        QVERIFY(map.Rooms[found].FromArchive);
    }

    void load_garbage_givesRoomsWithoutCrashing()
    {
        QByteArray junk;
        // The multiplier is odd, so the bytes run through all 256 values, and they are the same on
        // every run. Five whole records are followed by 17 stray bytes.
        for (int i = 0; i < 5 * MapRecordSize + 17; ++i)
            junk += char((i * 7919 + 13) & 0xFF);
        Write("junk.map", junk);
        AppState state;
        NullMapView view;
        QVERIFY(LoadMap(state, view, Path("junk.map"), LoadMode::Replace, AllSwitches(true)).ok());
        // At least five, not exactly: junk in the corridor masks can make further rooms grow.
        QVERIFY(state.CurrentMap->RoomCount() >= 5);
        for (const TRoom &r : state.CurrentMap->Rooms) {
            // Length bytes above the limit occur in the junk, and still no text may come out
            // longer than a field can hold.
            QVERIFY(r.Number.size() <= MapTextLimit);
            QVERIFY(r.Comment.size() <= MapTextLimit);
        }
    }

    // Targets that cannot take a file, with the reason the message must give for each.
    void save_failures_leaveTheOldFileWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder as target") << "folder" << "на месте файла находится папка";
        QTest::newRow("missing folder") << "no folder/x.map" << "папка не найдена";
        QTest::newRow("pipe") << "pipe" << "это не файл";
    }
    void save_failures_leaveTheOldFileWhole()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QDir(mDir.path()).mkpath("folder");
        // The folder is shared by the rows, and mkfifo fails if the name already exists, so the
        // pipe is made only once.
        if (!QFileInfo::exists(Path("pipe")))
            QCOMPARE(mkfifo(QFile::encodeName(Path("pipe")).constData(), 0600), 0);
        AppState state;
        NullMapView view;
        Grow(state, view);
        const Outcome outcome = SaveMap(state, Path(name), {});
        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.Error.startsWith(QStringLiteral("Не удалось сохранить файл «")), qPrintable(outcome.Error));
        QVERIFY(outcome.Error.contains(QDir::toNativeSeparators(Path(name))));
        // The closing quote and colon tie the reason to its place right after the file name.
        QVERIFY2(outcome.Error.contains("»: " + reason), qPrintable(outcome.Error));
        // What stood at the target must still be there and of the same kind: a folder is not
        // removed and a pipe is not replaced by a file.
        QVERIFY(QFileInfo(Path("folder")).isDir());
        QVERIFY(QFileInfo(Path("pipe")).exists() && !QFileInfo(Path("pipe")).isFile());
    }

    void save_overFileWithLongestNames_writesIt_data()
    {
        // QSaveFile's temporary name adds 7 bytes to the file's own name.
        QTest::addColumn<int>("bytes");
        // 248 + 7 is 255 bytes, the usual limit for a file name on Linux; with 249 the temporary
        // name would already be too long, though the target's own name is allowed.
        QTest::newRow("248, the last with room for it") << 248;
        QTest::newRow("249") << 249;
        QTest::newRow("255, the longest") << 255;
    }
    void save_overFileWithLongestNames_writesIt()
    {
        QFETCH(int, bytes);
        // This folder is handed to SaveMap as its last argument and must be empty again after a
        // successful save.
        QTemporaryDir journal;
        // The ending takes four bytes, and the letters are ASCII, so characters and bytes are the
        // same number here.
        const QString name = QString(bytes - 4, QLatin1Char('d')) + QStringLiteral(".map");
        Write(name, Room(1, 2, 3));
        AppState state;
        NullMapView view;
        Grow(state, view);
        const Outcome outcome = SaveMap(state, Path(name), {}, journal.path());
        QVERIFY2(outcome.ok(), qPrintable(outcome.Error));
        QCOMPARE(Read(name).size(), 3 * MapRecordSize);
        // Hidden files are listed too, so a leftover with a leading dot would not go unnoticed.
        QCOMPARE(QDir(journal.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QFile::remove(Path(name));
    }

    void save_failingPartWay_leavesTheOldFileWhole()
    {
        // A file size limit makes the writes fail after 16 records.
        Write("big.map", Room(1, 2, 3));
        const QByteArray old = Read("big.map");
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        // 20,000 rooms need 16,160,000 bytes, far more than the limit of 16 * 808 = 12,928 set
        // below.
        for (int i = 0; i < 20000; ++i)
            map.SetRoomPosition(map.AddRoomRecord(false), i * 70, 0);

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the save can report.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered. An ordinary process can raise it again up to the hard
        // limit, but could not undo a lowered hard limit.
        small.rlim_cur = 16 * MapRecordSize;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const Outcome outcome = SaveMap(state, Path("big.map"), {});
        // Limit and signal are restored before any check, because a failed check leaves the
        // function at once and later tests would then run under the small limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!outcome.ok());
        QVERIFY2(outcome.Error.contains(QStringLiteral("big.map")), qPrintable(outcome.Error));
        // The first write is cut short, the next one is refused: the reason is
        // the system's, not a bare input-output error.
        QVERIFY2(outcome.Error.contains(QStringLiteral("»: файл слишком велик (")), qPrintable(outcome.Error));
        // The old record is intact although the save had already begun writing.
        QCOMPARE(Read("big.map"), old);
        // The pattern also matches names with something added after big.map, so an abandoned
        // temporary file would be found.
        QCOMPARE(QDir(mDir.path()).entryList({"big.map*"}, QDir::Files | QDir::Hidden),
                 QStringList{"big.map"});
    }

    void saveCommand_withoutMap_says_soAndCancelDoesNothing()
    {
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        // Without a map the command must say so before it asks for a file name, hence no file
        // dialog.
        SaveMapCommand(state, view, prompts, {});
        QCOMPARE(prompts.Shown, QStringList{QStringLiteral("Нет карты для сохранения")});
        QCOMPARE(prompts.FileDialogs, 0);

        Grow(state, view);
        // No file name is queued, which counts as cancelling: the dialog was opened once and no
        // message follows.
        SaveMapCommand(state, view, prompts, {}); // cancelled
        QCOMPARE(prompts.FileDialogs, 1);
        QCOMPARE(prompts.Shown.size(), 1);

        prompts.FileNames.enqueue(Path("cmd.map"));
        SaveMapCommand(state, view, prompts, {});
        QCOMPARE(Read("cmd.map").size(), 3 * MapRecordSize);
        // The name is accepted in the dialog but its folder does not exist, so the error comes
        // from the save itself.
        prompts.FileNames.enqueue(Path("no folder/cmd.map"));
        SaveMapCommand(state, view, prompts, {});
        QCOMPARE(prompts.Shown.size(), 2);
        QVERIFY(prompts.Shown.last().startsWith(QStringLiteral("Не удалось сохранить файл")));
        // Writing shows the busy cursor; no message or dialog comes up under it.
        QCOMPARE(prompts.Works, 2);
        // Only the two attempts that got a file name count as work; the cancelled one and the one
        // without a map do not.
        QVERIFY(!prompts.Working);
        QVERIFY(!prompts.PromptedWhileWorking);
    }

    void openCommand_reportsErrorsAndKeepsTheMap()
    {
        AppState state;
        NullMapView view;
        ScriptedPrompts prompts;
        Grow(state, view);
        const TMap *before = state.CurrentMap.get();
        // A false result together with one message; the map from before must still be the current
        // one.
        QVERIFY(!OpenMapCommand(state, view, prompts, Path("mistyped.map"), {}));
        QCOMPARE(state.CurrentMap.get(), before);
        QCOMPARE(prompts.Shown.size(), 1);
        QVERIFY(prompts.Shown.first().contains(QStringLiteral("mistyped.map")));

        Write("cmd2.map", Room(5, 6, 0));
        QVERIFY(OpenMapCommand(state, view, prompts, Path("cmd2.map"), {}));
        QCOMPARE(state.CurrentMap->RoomCount(), 1);
        QCOMPARE(state.CurrentMap->Rooms[0].X, 5);
        // Still the one message from the failed attempt: a successful open shows none.
        QCOMPARE(prompts.Shown.size(), 1);
        // Reading shows the busy cursor; the error came after it.
        QCOMPARE(prompts.Works, 2);
        // The busy state must end after the failed load as well as after the good one.
        QVERIFY(!prompts.Working);
        QVERIFY(!prompts.PromptedWhileWorking);
    }
};

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestMapFile)
#include "tst_mapfile.moc"
