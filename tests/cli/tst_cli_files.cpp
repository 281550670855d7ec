/*
 * Runs the velmar-cli program as a child process on map files built byte by byte, and checks its
 * exit status, its two output streams, the JSON that dump prints and the bytes that convert
 * writes. Record and Room build the input, Write puts it into a temporary folder, Run starts the
 * tool, and Json and Links take the answer apart. initTestCase makes pair.map, a folder and a
 * named pipe that later tests share, so no test may change them. The tool has to lie beside the
 * test program.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "unprivileged.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The offsets used below add up to this size: texts of one length byte and up to 253 characters at
// 40, 294 and 552, a number at 548 between the last two, and two bytes of padding at 806.
constexpr int RecordSize = 808;

// A status of -1 means the tool did not start or did not finish in time. Run gives -2 for a crash,
// so neither can pass for an exit code the tests expect.
struct Result
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// One map-file record built byte by byte; the padding holds junk that a
// reader must ignore.
struct Record
{
    QByteArray bytes = QByteArray(RecordSize, '\0');

    explicit Record(char padding = '\0')
    {
        // Three bytes follow each one-byte flag, at 8 and 24, so that the next number starts at a
        // multiple of four; the last two fill up the record.
        for (int i : {9, 10, 11, 25, 26, 27, 806, 807})
            bytes[i] = padding;
    }
    // Writes the number low byte first. The cast to unsigned keeps the bit pattern of negative
    // values: -70 becomes BA FF FF FF.
    Record &Int(int offset, qint32 v)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = char((quint32(v) >> (8 * i)) & 0xFF);
        return *this;
    }
    // Sets a single byte and leaves the padding after it as the constructor made it.
    Record &Flag(int offset, bool on)
    {
        bytes[offset] = on ? 1 : 0;
        return *this;
    }
    // Stores the length in one byte and the characters after it. As many bytes are replaced as are
    // put in, so the record keeps its size; a text over 253 bytes would run into the next field.
    Record &Text(int offset, const QByteArray &cp1251)
    {
        bytes[offset] = char(cp1251.size());
        bytes.replace(offset + 1, cp1251.size(), cp1251);
        return *this;
    }
};

// X, Y, Corridors and Id; everything else zero.
Record Room(qint32 x, qint32 y, qint32 corridors, qint32 id, char padding = '\0')
{
    // The chain ends in a reference to a temporary, which is moved into the result before it dies.
    // In corridors, bit d - 1 stands for direction d: 1 is north, 4 east, 16 south and 64 west.
    return std::move(Record(padding).Int(0, x).Int(4, y).Int(32, corridors).Int(36, id));
}

const QByteArray Sever("\xF1\xE5\xE2\xE5\xF0", 5); // "север"

} // namespace

class TestCliFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir mDir;

    QString Path(const QString &name) const { return mDir.filePath(name); }

    // A failed check here leaves only this helper, not the calling test, though the test is still
    // marked as failed. The file is closed on return, so the tool sees all of its bytes.
    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(Path(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray Read(const QString &name) const
    {
        QFile f(Path(name));
        // The marker keeps a missing file from comparing equal to an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    // Waits up to a minute, so a tool that hangs, on a pipe for instance, fails its test instead
    // of blocking the run.
    static Result Run(const QStringList &args)
    {
        QProcess p;
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/velmar-cli"), args);
        Result r;
        if (!p.waitForFinished(60000))
            return r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

    // Output that is not valid JSON gives an empty object. The lookups then fall back to their
    // defaults, which is why several checks pass a default that differs from the expected value.
    static QJsonObject Json(const Result &r)
    {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
        return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
    }

    // The place in the list is the direction less one, and the value is the neighbour's index or
    // -1: index 4 is south, index 6 west.
    static QVector<int> Links(const QJsonObject &room)
    {
        QVector<int> links;
        for (const QJsonValue &v : room.value("Links").toArray())
            links.append(v.toInt());
        return links;
    }

private slots:
    // A failure here skips every test, so a missing tool is reported once and clearly. In pair.map
    // the rooms stand at Y 275 and 345, one step of 70 apart, and carry the Ids 5 and 9, so a test
    // can tell a stored Id from an index.
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + "/velmar-cli").isExecutable());
        QDir(mDir.path()).mkpath("folder");
        // Opening a pipe with no writer would wait for one.
        QCOMPARE(mkfifo(QFile::encodeName(Path("pipe.map")).constData(), 0600), 0);
        // Room 0 and room 1 joined north-south, room 1 with a corridor east
        // leading nowhere yet; the stored Ids are not the indices.
        Write("pair.map",
              Room(333, 275, 16, 5).Flag(24, true).Text(40, Sever).Int(20, 2)
                      .Text(294, "a\rb").Int(548, 40).Text(552, "c\"d").bytes
                  + Room(333, 345, 1 | 4, 9, '\x7F').Flag(8, false).Int(12, 3).bytes);
    }

    void help_explainsTheCommands()
    {
        const Result r = Run({"--help"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains("dump FILE [--merge ARCHIVED]"));
        QVERIFY(r.out.contains("convert IN OUT"));
    }

    void usageErrors_exitWithTwo_data()
    {
        // The files a and b are never created: the arguments must be refused before a file is
        // opened, or the status would be 1 instead of 2. Options belong to their command, so
        // --merge is wrong for convert and --save-comments for dump.
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("dump without file") << QStringList{"dump"};
        QTest::newRow("dump with two files") << QStringList{"dump", "a", "b"};
        QTest::newRow("dump --merge without file") << QStringList{"dump", "a", "--merge"};
        QTest::newRow("dump unknown option") << QStringList{"dump", "a", "--save-comments"};
        QTest::newRow("convert one file") << QStringList{"convert", "a"};
        QTest::newRow("convert three files") << QStringList{"convert", "a", "b", "c"};
        QTest::newRow("convert unknown option") << QStringList{"convert", "a", "b", "--merge"};
    }
    void usageErrors_exitWithTwo()
    {
        QFETCH(QStringList, args);
        const Result r = Run(args);
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.startsWith("velmar-cli: "));
        QVERIFY(r.out.isEmpty());
        // Told in Russian, the list of commands after it.
        const QString first = QString::fromUtf8(r.err.left(r.err.indexOf('\n')));
        // Three Cyrillic letters in a row prove the language without fixing the wording. The
        // letter ё lies outside the range а-я and is listed separately.
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("[а-яё]{3}"))), qPrintable(first));
        QVERIFY(r.err.contains("velmar-cli dump FILE"));
    }

    void fileErrors_exitWithOneAndOneLine_data()
    {
        QTest::addColumn<QStringList>("args");
        // The file the message has to name. In the merge row it is the archive, since pair.map
        // itself can be read.
        QTest::addColumn<QString>("named");
        QTest::newRow("dump missing") << QStringList{"dump", "missing.map"} << "missing.map";
        QTest::newRow("dump folder") << QStringList{"dump", "folder"} << "folder";
        QTest::newRow("dump merge missing")
            << QStringList{"dump", "pair.map", "--merge", "gone.map"} << "gone.map";
        QTest::newRow("dump pipe") << QStringList{"dump", "pipe.map"} << "pipe.map";
        QTest::newRow("convert missing in") << QStringList{"convert", "missing.map", "out.map"}
                                            << "missing.map";
        QTest::newRow("convert onto folder") << QStringList{"convert", "pair.map", "folder"} << "folder";
        QTest::newRow("convert onto pipe") << QStringList{"convert", "pair.map", "pipe.map"} << "pipe.map";
        QTest::newRow("convert into missing folder")
            << QStringList{"convert", "pair.map", "nowhere/out.map"} << "nowhere/out.map";
    }
    void fileErrors_exitWithOneAndOneLine()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        // Skips the command and the options and makes the file names absolute, as the message is
        // expected to show the full path.
        for (int i = 1; i < args.size(); ++i)
            if (!args[i].startsWith("--"))
                args[i] = Path(args[i]);
        // Written anew for each row. In the row with the missing input this file is the target,
        // and it must survive the failed conversion.
        Write("out.map", "keep me");
        const Result r = Run(args);
        QCOMPARE(r.status, 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.startsWith("velmar-cli: Не удалось"), r.err.constData());
        QVERIFY2(r.err.contains(Path(named).toUtf8()), r.err.constData());
        QCOMPARE(Read("out.map"), QByteArray("keep me"));
        // The pipe must still be a pipe: a save that renames a new file over its target would have
        // left an ordinary file here.
        QVERIFY(QFileInfo(Path("pipe.map")).exists() && !QFileInfo(Path("pipe.map")).isFile());
    }

    void namesNotInUtf8_areReportedNotMistaken_data()
    {
        QTest::addColumn<QString>("script");   // $D: the folder, $C: the tool
        // The scripts contain the characters )" themselves, so the raw strings need the delimiter
        // sh. The backslash reaches printf untouched, which turns \377 into the byte 0xFF.
        QTest::newRow("dump") << R"sh("$C" dump "$D/$(printf 'bad\377.map')")sh";
        QTest::newRow("convert from") << R"sh("$C" convert "$D/$(printf 'bad\377.map')" "$D/conv.map")sh";
        QTest::newRow("convert into") << R"sh("$C" convert "$D/pair.map" "$D/$(printf 'bad\377.map')")sh";
    }
    void namesNotInUtf8_areReportedNotMistaken()
    {
        // A file named with the byte 0xFF, which is not UTF-8: Qt would read
        // it as U+FFFD, whose UTF-8 names another file, or none.
        QFETCH(QString, script);
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Passing the paths as variables spares the script any quoting of them.
        environment.insert("D", mDir.path());
        environment.insert("C", QCoreApplication::applicationDirPath() + QStringLiteral("/velmar-cli"));
        p.setProcessEnvironment(environment);
        // The copy puts the oddly named file in place first, so the tool has to refuse a name that
        // does exist. A shell is used because a QString argument cannot carry the lone byte.
        p.start("/bin/sh", {"-c", R"sh(cp "$D/pair.map" "$D/$(printf 'bad\377.map')" && )sh" + script});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains("»: имя файла не в кодировке UTF-8"), err.constData());
        // Neither a file under the replacement name nor the regular target may have been created.
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("bad\uFFFD.map"))));
        QVERIFY(!QFileInfo::exists(Path("conv.map")));
    }

    // A folder without write permission takes no new file and no renaming, so the tool can save
    // only by overwriting the existing file in place.
    void convert_ontoWritableFileInReadOnlyFolder_writesIt()
    {
        // Run as a user the permissions apply to: root may write anywhere.
        QString why;
        QStringList command =
            UnprivilegedCommand(QCoreApplication::applicationDirPath() + QStringLiteral("/velmar-cli"), &why);
        if (command.isEmpty())
            QSKIP(qPrintable(why));
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
            | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        const auto enter = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        // QTemporaryDir makes its folder for the owner alone; another user needs the execute bit
        // to enter it and the write bit to work in it.
        QVERIFY(QFile::setPermissions(shared.path(), open | enter));
        QVERIFY(QFile::copy(Path("pair.map"), shared.filePath("in.map")));
        QVERIFY(QFile::setPermissions(shared.filePath("in.map"), open));
        QVERIFY(QDir(shared.path()).mkdir("locked"));
        const QString out = shared.filePath("locked/out.map");
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
        old.close();
        QVERIFY(QFile::setPermissions(out, open));
        // The folder is locked only after out.map is in it, as nothing could be created there
        // later.
        QVERIFY(QFile::setPermissions(shared.filePath("locked"), readOnly | enter));

        // The copies an in-place save keeps go into the player's data folder.
        QVERIFY(QDir(shared.path()).mkdir("home"));
        QVERIFY(QFile::setPermissions(shared.filePath("home"), open | enter));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Sends the tool's data folder into the shared one, so the test does not touch the real
        // one and can look inside afterwards.
        environment.insert("XDG_DATA_HOME", shared.filePath("home"));
        // The first entry is the program to start; what remains in the list goes before the tool's
        // own arguments.
        const QString program = command.takeFirst();
        auto convert = [&](const QString &target) {
            QProcess p;
            p.setProcessEnvironment(environment);
            p.start(program, command + QStringList{"convert", shared.filePath("in.map"), target});
            Result r;
            if (p.waitForFinished(60000))
                r.status = p.exitCode();
            r.err = p.readAllStandardError();
            return r;
        };
        Result r = convert(out);
        QVERIFY2(r.status == 0, r.err.constData());
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Two records were read and the open corridor east adds a third room, hence 3 * 808 = 2424
        // bytes.
        QCOMPARE(written.size(), qint64(3 * RecordSize));
        // Hidden files are listed too, so a leftover temporary file whose name starts with a dot
        // would show.
        QCOMPARE(QDir(shared.filePath("locked")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"out.map"});
        QCOMPARE(QDir(shared.filePath("home/Вельмарь/recovery")).entryList(QDir::Files | QDir::Hidden),
                 QStringList());

        // A new file there is refused for what it is: no permission.
        r = convert(shared.filePath("locked/new.map"));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("»: нет доступа (Permission denied)"), r.err.constData());
        // Without write permission on the folder its files could not be deleted when the temporary
        // folder is cleaned up.
        QVERIFY(QFile::setPermissions(shared.filePath("locked"), open | enter));
    }

    void dump_printsRoomsLinksAndPictures()
    {
        const Result r = Run({"dump", Path("pair.map"), "--load-ingredients", "--load-comments"});
        QCOMPARE(r.status, 0);
        const QJsonObject map = Json(r);
        QCOMPARE(map.value("NextId").toInt(), 3); // 2 records, then growth
        // The default is the opposite of what is expected, so a missing key fails the check too.
        QCOMPARE(map.value("ArchiveMerged").toBool(true), false);
        const QJsonArray rooms = map.value("Rooms").toArray();
        QCOMPARE(rooms.size(), 3); // the corridor east grew room 2

        const QJsonObject r0 = rooms[0].toObject();
        // Fixes the number of fields, so one added or lost is noticed even if no check below names
        // it.
        QCOMPARE(r0.keys().size(), 16);
        QCOMPARE(r0.value("Id").toInt(), 0);
        QCOMPARE(r0.value("X").toInt(), 333);
        QCOMPARE(r0.value("HasExit").toBool(), true);
        QCOMPARE(r0.value("Treasure").toInt(), 2);
        QCOMPARE(r0.value("Number").toString(), QStringLiteral("север"));
        QCOMPARE(r0.value("Ingredients").toString(), QStringLiteral("a\rb"));
        QCOMPARE(r0.value("IngredientsCost").toInt(), 40);
        QCOMPARE(r0.value("Comment").toString(), QStringLiteral("c\"d"));
        QCOMPARE(r0.value("FromArchive").toBool(true), false);
        // The corridor value 16 is bit 4, south, which leads to room 1.
        QCOMPARE(Links(r0), (QVector<int>{-1, -1, -1, -1, 1, -1, -1, -1}));

        const QJsonObject r1 = rooms[1].toObject();
        QCOMPARE(r1.value("Id").toInt(), 1);
        QCOMPARE(r1.value("Golems").toInt(), 3);
        QCOMPARE(Links(r1), (QVector<int>{0, -1, 2, -1, -1, -1, -1, -1}));

        const QJsonObject r2 = rooms[2].toObject();
        // The grown room lies one step east of room 1: 333 + 70 = 403, with Y unchanged.
        QCOMPARE(r2.value("X").toInt(), 403);
        QCOMPARE(r2.value("Y").toInt(), 345);
        QCOMPARE(r2.value("Unexplored").toBool(), true);
        QCOMPARE(Links(r2), (QVector<int>{-1, -1, -1, -1, -1, -1, 1, -1}));

        // Each corridor bit in the file has its picture, so the link between rooms 0 and 1 appears
        // once from either side. The grown room's link back has none. The order is compared as
        // well.
        QJsonArray pictures = map.value("CorridorPictures").toArray();
        QCOMPARE(QJsonDocument(pictures).toJson(QJsonDocument::Compact),
                 QByteArray(R"([{"RoomA":0,"RoomB":1},{"RoomA":1,"RoomB":2},{"RoomA":1,"RoomB":0}])"));
    }

    // A map whose text runs to megabytes is printed in pieces: the pieces
    // join into one document with every room in order.
    void dump_bigMap_isOneDocumentWithEveryRoom()
    {
        constexpr int Rooms = 12000;
        QByteArray file;
        file.reserve(Rooms * RecordSize);
        const QByteArray comment(200, 'x');
        // Places 100 rooms to a row, 70 apart, so no two share a position. Without corridors no
        // room is grown, and the count stays at 12000.
        for (int i = 0; i < Rooms; ++i)
            file += Room(333 + (i % 100) * 70, 275 + (i / 100) * 70, 0, i).Text(552, comment).bytes;
        Write("big.map", file);
        const Result r = Run({"dump", Path("big.map"), "--load-comments"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.size() > 3 * (1 << 20));
        QVERIFY(r.out.endsWith("]}\n"));
        const QJsonArray rooms = Json(r).value("Rooms").toArray();
        QCOMPARE(rooms.size(), Rooms);
        // Looks at both ends and at the two neighbours around 4096, where a lost or repeated room
        // would shift the Ids.
        for (int i : {0, 4095, 4096, Rooms - 1}) {
            QCOMPARE(rooms[i].toObject().value("Id").toInt(), i);
            QCOMPARE(rooms[i].toObject().value("Comment").toString(), QString::fromLatin1(comment));
        }
    }

    void dump_withoutSwitches_leavesIngredientsAndCommentsOut()
    {
        const QJsonObject r0 = Json(Run({"dump", Path("pair.map")}))
                                   .value("Rooms").toArray().at(0).toObject();
        // The file holds treasure 2 and cost 40, so the zeros show that these were left out along
        // with the texts. The defaults -1 and "x" tell an empty field from a missing one.
        QCOMPARE(r0.value("Treasure").toInt(-1), 0);
        QCOMPARE(r0.value("Ingredients").toString("x"), QString());
        QCOMPARE(r0.value("IngredientsCost").toInt(-1), 0);
        QCOMPARE(r0.value("Comment").toString("x"), QString());
        QCOMPARE(r0.value("Number").toString(), QStringLiteral("север"));
    }

    void dump_merge_addsOnlyFreePositionsAndSetsArchiveMerged()
    {
        // The second archived room stands at 263 = 333 - 70, one step west of room 1, and its
        // corridor 4 leads east to it.
        Write("archive.map", Room(333, 345, 0, 0).Text(40, "no").bytes // taken by room 1
                                 + Room(263, 345, 4, 1).Text(40, "w").bytes); // free
        const Result r = Run({"dump", Path("pair.map"), "--merge", Path("archive.map")});
        QCOMPARE(r.status, 0);
        const QJsonObject map = Json(r);
        QCOMPARE(map.value("ArchiveMerged").toBool(), true);
        const QJsonArray rooms = map.value("Rooms").toArray();
        QCOMPARE(rooms.size(), 4);
        QCOMPARE(map.value("NextId").toInt(), 4);
        // The archived room had index 1 and becomes 3, after the two rooms read and the one grown.
        const QJsonObject merged = rooms[3].toObject();
        QCOMPARE(merged.value("X").toInt(), 263);
        QCOMPARE(merged.value("FromArchive").toBool(), true);
        // The archive has "w" here, but the number is not taken over.
        QCOMPARE(merged.value("Number").toString("x"), QString());
        // The link must run both ways, although room 1 has no corridor west in its own record.
        QCOMPARE(Links(merged)[2], 1);
        QCOMPARE(Links(rooms[1].toObject())[6], 3);
        QCOMPARE(rooms[1].toObject().value("Golems").toInt(), 3);
        QCOMPARE(map.value("CorridorPictures").toArray().size(), 4);
    }

    void convert_writesTheRecordsByteForByte()
    {
        // A closed map (every corridor leads to a room in the file) with
        // Ids equal to indices, texts and zero padding: converting it with
        // every switch on gives the same bytes; junk padding becomes zero.
        QByteArray in;
        QByteArray expected;
        // The zero padding has to come first, because that pass sets the expected bytes for the
        // pass with junk.
        for (char padding : {'\0', '\xEE'}) {
            // The values go to the edges: negative coordinates and cost, a number text that fills
            // all 253 bytes, and control characters in the comment.
            in.clear();
            in += Room(-70, 10, 4, 0, padding).Flag(8, false).Int(12, 1).Int(16, 5).Int(20, 1)
                      .Flag(24, true).Int(28, 4).Text(40, QByteArray(253, '\xC0'))
                      .Text(294, Sever).Int(548, -3).Text(552, "\x01\x02").bytes;
            in += Room(0, 10, 64, 1, padding).bytes;
            if (padding == '\0')
                expected = in;
            Write("in.map", in);
            const Result r = Run({"convert", Path("in.map"), Path("out.map"), "--load-ingredients",
                                  "--load-comments", "--save-ingredients", "--save-comments"});
            QCOMPARE(r.status, 0);
            // Compared as hex so that a mismatch can be read in the report.
            QCOMPARE(Read("out.map").toHex(), expected.toHex());
        }
    }

    void convert_withoutSaveSwitches_zeroesThoseFields()
    {
        // The load switches are on, so the zeros below come from saving and not from loading.
        QVERIFY(Run({"convert", Path("pair.map"), Path("plain.map"), "--load-ingredients",
                     "--load-comments"}).status == 0);
        const QByteArray out = Read("plain.map");
        QCOMPARE(out.size(), 3 * RecordSize);
        QCOMPARE(out.mid(20, 4), QByteArray(4, '\0'));
        // Only the length byte is checked, since a length of 0 makes the text empty.
        QCOMPARE(out.at(294), '\0');
        QCOMPARE(out.mid(548, 4), QByteArray(4, '\0'));
        QCOMPARE(out.at(552), '\0');
        QCOMPARE(out.mid(40, 6), QByteArray(1, char(5)) + Sever);
        // Room 1 was stored with Id 9 and is written with its index. The explicit length is needed
        // because the literal contains zero bytes.
        QCOMPARE(out.mid(RecordSize + 36, 4), QByteArray("\x01\0\0\0", 4)); // renumbered Id
    }
};

// The guiless form creates a QCoreApplication, which applicationDirPath needs, and requires no
// display.
QTEST_GUILESS_MAIN(TestCliFiles)
#include "tst_cli_files.moc"
