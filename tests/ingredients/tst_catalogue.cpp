/*
 * Checks a catalogue kept as two parallel text files, where a line of ingrs.txt is a name and the
 * same line of cast.txt is its price. Tests that touch the disk prepare a temporary folder, call
 * LoadCatalogue or SaveCatalogue, and compare flattened name and price lists or raw bytes. Failing
 * calls must name the file at fault; a failed load must also leave the catalogue empty, and a
 * failed save must leave existing files as they were. The random tests at the end go through
 * AsSaved or OnOneLine, which spell out what a save is allowed to change.
 */
#include "ingredients/catalogue.h"
#include "nonregularfiles.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>


class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and calls the latter first to
    // fill the table. Rename both together, or QFETCH finds no columns.
    void load_data();
    void load();
    void load_missingFile_data();
    void load_missingFile();
    void load_folderInPlaceOfFile_givesErrorAndEmptyCatalogue();
    void load_utf8FileIsReadAsUtf8();
    void priceOf_ignoresLetterCaseAndTakesFirstMatch();
    void save_writesCp1251WithCrLfAndFirstPriceOfEachName();
    void save_thenLoad_givesTheSameCatalogue();
    void save_emptyCatalogue_writesEmptyFiles();
    void save_intoMissingFolder_failsAndWritesNothing();
    void save_whenCastIsAFolder_changesNothingAndReportsCast();
    void save_lineBreakInPrice_keepsLinesAligned();
    void save_textBeyondCp1251_isKeptAsUtf8();
    void shippedCatalogue_holdsTheBuiltInNamesWithWholePrices();

    void load_notARegularFile_isRefusedUnread_data();
    void load_notARegularFile_isRefusedUnread();
    void load_sizeLimit_data();
    void load_sizeLimit();
    void save_ontoNotARegularFile_isRefusedAndWritesNothing_data();
    void save_ontoNotARegularFile_isRefusedAndWritesNothing();
    void load_isWindows1251UnlessUnmistakablyOtherwise_data();
    void load_isWindows1251UnlessUnmistakablyOtherwise();
    void saveThenLoad_givesTheSameEntries_data();
    void saveThenLoad_givesTheSameEntries();
    void saveThenLoad_randomCatalogues_comeBackExactly();
    void fileBytesThenLines_randomLines_comeBackExactly();
};

namespace {

// Test bytes are built with Qt's own encoder, so the expected file contents do not depend on the
// code under test.
QByteArray Cp1251(const QString &text)
{
    // Windows-1251 is asked for by name because QStringConverter::Encoding has no value for it;
    // whether the name is known depends on how Qt was built.
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// Must stay a void function: QVERIFY2 leaves through a plain return. Opening with WriteOnly also
// empties a file that is already there.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// Returns a value, so it cannot use QVERIFY. The marker text makes a file that fails to open
// differ from an empty one, which matters where a test expects no bytes at all.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

using Entries = QVector<CatalogueEntry>;

// Puts entries into one list as name, price, name, price, the same layout the data tables use, so
// that a single QCOMPARE covers the order, the count and both fields.
QStringList Flatten(const Entries &entries)
{
    QStringList flat;
    for (const CatalogueEntry &entry : entries)
        flat << entry.Name << entry.Price;
    return flat;
}

} // namespace

void TestCatalogue::load_data()
{
    QTest::addColumn<QString>("ingrs");
    QTest::addColumn<QString>("cast");
    QTest::addColumn<QStringList>("entries");   // name, price, name, price...

    QTest::newRow("CR LF lines")
        << QString("хмель\r\nгагат\r\n") << QString("10\r\n25\r\n") << QStringList{"хмель", "10", "гагат", "25"};
    QTest::newRow("LF lines, no end on the last")
        << QString("хмель\nгагат") << QString("10\n25") << QStringList{"хмель", "10", "гагат", "25"};
    // On loading, a CR without LF vanishes and joins its neighbours: "1\r0" becomes "10". Saving
    // treats the same character differently and turns it into a space, see OnOneLine.
    QTest::newRow("lone CR is dropped")
        << QString("хм\rель\r\n") << QString("1\r0\r\n") << QStringList{"хмель", "10"};
    // The names decide how many entries there are. Three names with one price give three entries,
    // the last two with an empty price; the next row shows the reverse, where surplus prices are
    // dropped.
    QTest::newRow("cast shorter: missing prices are empty")
        << QString("хмель\r\nгагат\r\nаметист\r\n") << QString("10\r\n")
        << QStringList{"хмель", "10", "гагат", "", "аметист", ""};
    QTest::newRow("cast longer: extra lines ignored")
        << QString("хмель\r\n") << QString("10\r\n25\r\n30\r\n") << QStringList{"хмель", "10"};
    // A line break ends a line and does not open another one: three breaks here give exactly three
    // entries, the first and the last with an empty name. Skipping empty lines would shift later
    // names against their prices.
    QTest::newRow("empty lines are entries")
        << QString("\r\nгагат\r\n\r\n") << QString("1\r\n2\r\n3\r\n") << QStringList{"", "1", "гагат", "2", "", "3"};
    QTest::newRow("empty ingrs gives no entries") << QString() << QString("10\r\n") << QStringList{};
    // Nothing is trimmed, lowercased or checked as a number on loading: the space after the name,
    // the space before 5 and the price made of letters all survive.
    QTest::newRow("names kept as written")
        << QString("Хмель \r\nИван-да-марья\r\n") << QString(" 5\r\nабв\r\n")
        << QStringList{"Хмель ", " 5", "Иван-да-марья", "абв"};
}

void TestCatalogue::load()
{
    QFETCH(QString, ingrs);
    QFETCH(QString, cast);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("ingrs.txt"), Cp1251(ingrs));
    WriteBytes(dir.filePath("cast.txt"), Cp1251(cast));

    Catalogue catalogue;
    const Outcome outcome = LoadCatalogue(catalogue, dir.path());
    QVERIFY2(outcome.ok(), qPrintable(outcome.Error));
    QCOMPARE(Flatten(catalogue.Entries), entries);
}

void TestCatalogue::load_missingFile_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("ingrs.txt") << QString("ingrs.txt");
    QTest::newRow("cast.txt") << QString("cast.txt");
}

void TestCatalogue::load_missingFile()
{
    QFETCH(QString, missing);
    QTemporaryDir dir;
    // Both files are written and then one is removed, so the missing one is the only possible
    // cause of the error.
    WriteBytes(dir.filePath("ingrs.txt"), Cp1251("хмель\r\n"));
    WriteBytes(dir.filePath("cast.txt"), "10\r\n");
    QVERIFY(QFile::remove(dir.filePath(missing)));

    Catalogue catalogue;
    // An entry from before the call shows that a failed load clears the catalogue and does not
    // leave old data in place.
    catalogue.Entries = {{"старое", "1"}};
    const Outcome outcome = LoadCatalogue(catalogue, dir.path());
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.Error.contains(missing), qPrintable(outcome.Error));
    QVERIFY2(outcome.Error.contains("не найден"), qPrintable(outcome.Error));
    QVERIFY(catalogue.Entries.isEmpty());
}

void TestCatalogue::load_folderInPlaceOfFile_givesErrorAndEmptyCatalogue()
{
    QTemporaryDir dir;
    // A folder has the right name and exists, so a check for existence alone would pass. The
    // message must say that it is a folder.
    QVERIFY(QDir(dir.path()).mkdir("ingrs.txt"));
    WriteBytes(dir.filePath("cast.txt"), "10\r\n");
    Catalogue catalogue;
    const Outcome outcome = LoadCatalogue(catalogue, dir.path());
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.Error.contains("ingrs.txt") && outcome.Error.contains("папка"), qPrintable(outcome.Error));
    QVERIFY(catalogue.Entries.isEmpty());
}

void TestCatalogue::load_utf8FileIsReadAsUtf8()
{
    QTemporaryDir dir;
    // This file has no byte order mark and the other has one; each must be recognised by its own
    // contents.
    WriteBytes(dir.filePath("ingrs.txt"), QString("хмель\r\nольха серая\r\n").toUtf8());
    // The literal is split because a hex escape takes every hex digit that follows: written as one
    // piece, the 10 would become part of the last escape.
    WriteBytes(dir.filePath("cast.txt"), "\xEF\xBB\xBF" "10\r\n20\r\n");   // with a byte order mark
    Catalogue catalogue;
    QVERIFY(LoadCatalogue(catalogue, dir.path()).ok());
    QCOMPARE(Flatten(catalogue.Entries), QStringList({"хмель", "10", "ольха серая", "20"}));
}

void TestCatalogue::priceOf_ignoresLetterCaseAndTakesFirstMatch()
{
    Catalogue catalogue;
    // Two names differ only in case and carry different prices, so the lookup must stop at the
    // first. The entry with an empty name shows that an empty query is matched like any other.
    catalogue.Entries = {{"Хмель", "10"}, {"хмель", "20"}, {"ЁЖИК", "3"}, {"", "7"}};
    QCOMPARE(catalogue.PriceOf("хмель"), QString("10"));
    QCOMPARE(catalogue.PriceOf("ХМЕЛЬ"), QString("10"));
    QCOMPARE(catalogue.PriceOf("ёжик"), QString("3"));
    QCOMPARE(catalogue.PriceOf(""), QString("7"));
    // A shorter or longer spelling is no match: neither the missing letter nor the trailing space
    // is forgiven. QCOMPARE treats null and empty strings as equal, so this does not tell the two
    // apart.
    QCOMPARE(catalogue.PriceOf("хмел"), QString());
    QCOMPARE(catalogue.PriceOf("хмель "), QString());
}

void TestCatalogue::save_writesCp1251WithCrLfAndFirstPriceOfEachName()
{
    QTemporaryDir dir;
    Catalogue catalogue;
    catalogue.Entries = {{"Хмель", "10"}, {"гагат", ""}, {"хмель", "99"}, {"ольха серая", "12.5"}};
    const Outcome outcome = SaveCatalogue(catalogue, dir.path());
    QVERIFY2(outcome.ok(), qPrintable(outcome.Error));
    QCOMPARE(ReadBytes(dir.filePath("ingrs.txt")), Cp1251("Хмель\r\nгагат\r\nхмель\r\nольха серая\r\n"));
    // The third price is 10 and not 99, since хмель shares its name, letter case aside, with the
    // first entry. The empty price of гагат still takes a line, which keeps the two files in step.
    QCOMPARE(ReadBytes(dir.filePath("cast.txt")), QByteArray("10\r\n\r\n10\r\n12.5\r\n"));
}

void TestCatalogue::save_thenLoad_givesTheSameCatalogue()
{
    QTemporaryDir dir;
    Catalogue saved;
    // The names are all different, so no price is replaced by that of a namesake and the entries
    // must come back unchanged, including the fully empty one.
    saved.Entries = {{"иван-да-марья", "25"}, {"", ""}, {"Золототысячник", "-3"}, {"ёж", "абв"}};
    QVERIFY(SaveCatalogue(saved, dir.path()).ok());
    Catalogue loaded;
    QVERIFY(LoadCatalogue(loaded, dir.path()).ok());
    QCOMPARE(Flatten(loaded.Entries), Flatten(saved.Entries));
}

void TestCatalogue::save_emptyCatalogue_writesEmptyFiles()
{
    QTemporaryDir dir;
    // Old prices are put there first, to show that an empty catalogue really empties the file and
    // does not skip the write.
    WriteBytes(dir.filePath("cast.txt"), "10\r\n20\r\n");
    QVERIFY(SaveCatalogue(Catalogue(), dir.path()).ok());
    QCOMPARE(ReadBytes(dir.filePath("ingrs.txt")), QByteArray());
    QCOMPARE(ReadBytes(dir.filePath("cast.txt")), QByteArray());
}

void TestCatalogue::save_intoMissingFolder_failsAndWritesNothing()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("нет такой папки");
    Catalogue catalogue;
    catalogue.Entries = {{"хмель", "10"}};
    const Outcome outcome = SaveCatalogue(catalogue, missing);
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.Error.contains("ingrs.txt"), qPrintable(outcome.Error));
    // The save must not create the folder on its own.
    QVERIFY(!QFile::exists(missing));
}

void TestCatalogue::save_whenCastIsAFolder_changesNothingAndReportsCast()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("cast.txt"));
    // The names file is writable and only the prices file is blocked. If ingrs.txt were replaced
    // before that came to light, new names would stand beside no matching prices.
    WriteBytes(dir.filePath("ingrs.txt"), "old\r\n");
    Catalogue catalogue;
    catalogue.Entries = {{"хмель", "10"}};
    const Outcome outcome = SaveCatalogue(catalogue, dir.path());
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.Error.contains("cast.txt"), qPrintable(outcome.Error));
    QCOMPARE(ReadBytes(dir.filePath("ingrs.txt")), QByteArray("old\r\n"));
}

void TestCatalogue::save_lineBreakInPrice_keepsLinesAligned()
{
    QTemporaryDir dir;
    Catalogue catalogue;
    // Written as it is, this price would fill two lines and push 25 down to the third, so гагат
    // would load with the price 0.
    catalogue.Entries = {{"хмель", "1\r\n0"}, {"гагат", "25"}};
    QVERIFY(SaveCatalogue(catalogue, dir.path()).ok());
    Catalogue loaded;
    QVERIFY(LoadCatalogue(loaded, dir.path()).ok());
    QCOMPARE(loaded.PriceOf("гагат"), QString("25"));
    QCOMPARE(loaded.Entries.size(), 2);
}

void TestCatalogue::save_textBeyondCp1251_isKeptAsUtf8()
{
    QTemporaryDir dir;
    Catalogue catalogue;
    // The first name holds a character that Windows-1251 lacks, so it can only survive if the file
    // is written in another encoding.
    catalogue.Entries = {{QString::fromUtf8("лотос \u84EE"), "5"}, {"хмель", "10"}};
    QVERIFY(SaveCatalogue(catalogue, dir.path()).ok());
    Catalogue loaded;
    QVERIFY(LoadCatalogue(loaded, dir.path()).ok());
    QCOMPARE(Flatten(loaded.Entries), Flatten(catalogue.Entries));
}

void TestCatalogue::shippedCatalogue_holdsTheBuiltInNamesWithWholePrices()
{
    // Reads the data folder beside the test program, so the build has to put the catalogue there
    // before this test runs.
    const QString data = QCoreApplication::applicationDirPath() + "/data";
    QVERIFY(QFile::exists(data + "/ingrs.txt"));
    // Equal counts mean that each LF has a CR before it.
    QCOMPARE(ReadBytes(data + "/ingrs.txt").count("\r\n"), ReadBytes(data + "/ingrs.txt").count('\n'));
    Catalogue catalogue;
    const Outcome outcome = LoadCatalogue(catalogue, data);
    QVERIFY2(outcome.ok(), qPrintable(outcome.Error));
    QVERIFY(catalogue.Entries.size() >= 30);
    for (const char *name : {"хмель", "сардоникс", "гагат", "можжевельник", "иван-да-марья", "аметист",
                             "золототысячник", "ольха серая"})
        QVERIFY2(!catalogue.PriceOf(QString::fromUtf8(name)).isEmpty(), name);
    for (const CatalogueEntry &entry : catalogue.Entries) {
        // Shipped names must already be in lower case.
        QCOMPARE(entry.Name, entry.Name.toLower());
        bool whole = false;
        // toInt runs first and sets whole, which && reads afterwards. A price such as 12.5 or an
        // empty one gives 0 and false, so it fails, as do zero and negative numbers.
        QVERIFY2(entry.Price.toInt(&whole) > 0 && whole, qPrintable(entry.Name));
    }
}

namespace {

// What a field becomes through a file: each line break (CR LF, LF or a lone
// CR) is one space, as lines cannot hold one.
QString OnOneLine(QString field)
{
    // The pair must go first, or CR LF would turn into two spaces. For "\r\r\n" the pair becomes
    // one space and the CR left over another, two in all.
    field.replace("\r\n", " ");
    field.replace('\r', ' ');
    field.replace('\n', ' ');
    return field;
}

// The entries a saved catalogue must load back as: its names, each with the
// price of its first namesake, on one line each.
QStringList AsSaved(const Catalogue &catalogue)
{
    QStringList flat;
    // The price is looked up by name and not taken from the entry: for {"Хмель", "1"}, {"хмель",
    // "2"} the expected prices are 1 and 1.
    for (const CatalogueEntry &entry : catalogue.Entries)
        flat << OnOneLine(entry.Name) << OnOneLine(catalogue.PriceOf(entry.Name));
    return flat;
}

// Inverse of Flatten. A last name without a price is dropped, so rows need an even number of
// strings.
Catalogue FromFlat(const QStringList &flat)
{
    Catalogue catalogue;
    for (int i = 0; i + 1 < flat.size(); i += 2)
        catalogue.Entries.append({flat[i], flat[i + 1]});
    return catalogue;
}

// Writes no byte order mark, as QStringEncoder adds one only when asked; rows that need a mark put
// it in front themselves.
QByteArray Encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding);
    // encode() returns an object that still refers to the encoder. The conversion to QByteArray
    // takes place in this return, while the encoder is alive.
    return encoder.encode(text);
}

} // namespace

// Neither kind may be read to its end: opening a pipe for reading waits for a writer, and
// /dev/zero never runs out. A loader that tried would hang the test instead of failing it.
void TestCatalogue::load_notARegularFile_isRefusedUnread_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");   // "fifo", or the device linked to
    QTest::newRow("pipe as ingrs.txt") << "ingrs.txt" << "fifo";
    QTest::newRow("pipe as cast.txt") << "cast.txt" << "fifo";
    QTest::newRow("ingrs.txt linked to /dev/zero") << "ingrs.txt" << "/dev/zero";
    QTest::newRow("cast.txt linked to /dev/zero") << "cast.txt" << "/dev/zero";
}

void TestCatalogue::load_notARegularFile_isRefusedUnread()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    for (const QString name : {"ingrs.txt", "cast.txt"})
        if (name != file)
            WriteBytes(dir.filePath(name), Cp1251("хмель\\r\\n"));
    // MakeSpecial returns a reason when the special file is not available here, and the row is
    // then skipped, not failed.
    const QString skip = MakeSpecial(kind, dir.filePath(file));
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));

    Catalogue catalogue;
    catalogue.Entries = {{"старое", "1"}};
    const Outcome outcome = LoadCatalogue(catalogue, dir.path());
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.Error.contains(file) && outcome.Error.contains("это не файл"), qPrintable(outcome.Error));
    QVERIFY(catalogue.Entries.isEmpty());
}

void TestCatalogue::load_sizeLimit_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    // The limit itself is still allowed; one byte more is refused.
    QTest::newRow("ingrs.txt at the limit") << "ingrs.txt" << CatalogueFileLimit << true;
    QTest::newRow("ingrs.txt past the limit") << "ingrs.txt" << CatalogueFileLimit + 1 << false;
    QTest::newRow("cast.txt past the limit") << "cast.txt" << CatalogueFileLimit + 1 << false;
}

void TestCatalogue::load_sizeLimit()
{
    QFETCH(QString, file);
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("ingrs.txt"), "a\r\n");
    WriteBytes(dir.filePath("cast.txt"), "1\r\n");
    // Emptied before it grows, so the content is zeros alone. At the limit that is one long line
    // without an end and thus one entry; a leftover "a\r\n" would make it two.
    WriteBytes(dir.filePath(file), "");
    QFile big(dir.filePath(file));
    QVERIFY(big.open(QIODevice::ReadWrite) && big.resize(size));   // the rest reads as zeros
    big.close();

    Catalogue catalogue;
    const Outcome outcome = LoadCatalogue(catalogue, dir.path());
    QCOMPARE(outcome.ok(), read);
    // One entry when the file is read. A refused file leaves none, even though the other file is
    // good.
    QCOMPARE(catalogue.Entries.size(), read ? 1 : 0);
    if (!read)
        QVERIFY2(outcome.Error.contains(file) && outcome.Error.contains("больше 4 МБ"), qPrintable(outcome.Error));
}

void TestCatalogue::save_ontoNotARegularFile_isRefusedAndWritesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe as ingrs.txt") << "ingrs.txt" << "fifo";
    QTest::newRow("pipe as cast.txt") << "cast.txt" << "fifo";
    QTest::newRow("cast.txt linked to /dev/null") << "cast.txt" << "/dev/null";
}

void TestCatalogue::save_ontoNotARegularFile_isRefusedAndWritesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // The ordinary file gets known content, so that the check at the end can tell whether the
    // refused save touched it.
    for (const QString name : {"ingrs.txt", "cast.txt"})
        if (name != file)
            WriteBytes(dir.filePath(name), "old\r\n");
    const QString target = dir.filePath(file);
    const QString skip = MakeSpecial(kind, target);
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));

    Catalogue catalogue;
    catalogue.Entries = {{"хмель", "10"}};
    const Outcome outcome = SaveCatalogue(catalogue, dir.path());
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.Error.contains(file) && outcome.Error.contains("это не файл"), qPrintable(outcome.Error));
    // the pipe or the link is still there, and the other file is untouched
    const QFileInfo info(target);
    // QFileInfo follows links, so !isFile() holds for the pipe and for the link to /dev/null
    // alike. The next check tells them apart: a link replaced by something else would fail there.
    QVERIFY(info.exists() && !info.isFile());
    QCOMPARE(info.isSymLink(), kind != "fifo");
    for (const QString name : {"ingrs.txt", "cast.txt"})
        if (name != file)
            QCOMPARE(ReadBytes(dir.filePath(name)), QByteArray("old\r\n"));
}

void TestCatalogue::load_isWindows1251UnlessUnmistakablyOtherwise_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // Windows-1251 that looks like something else
    QTest::newRow("begins with яю") << Cp1251("яюник\r\n5\r\n") << QStringList{"яюник", "5"};
    // In Windows-1251 юя is the bytes FE FF, the UTF-16BE mark, just as яю is FF FE, the UTF-16LE
    // one. The two letters alone must not switch the encoding.
    QTest::newRow("begins with юя") << Cp1251("юяр\r\n15\r\n") << QStringList{"юяр", "15"};
    // These three characters are the bytes EF BB BF, the UTF-8 mark, yet what follows is not valid
    // UTF-8, so the text stays Windows-1251 and keeps them.
    QTest::newRow("begins with п»ї") << Cp1251("п»їхмель\r\n") << QStringList{"п»їхмель"};
    // The two bytes D0 B0 also form one Cyrillic letter in UTF-8. Being valid UTF-8 is therefore
    // not enough without a mark.
    QTest::newRow("valid UTF-8: Р°") << Cp1251("Р°\r\n") << QStringList{"Р°"};
    QTest::newRow("valid UTF-8: 5 Р° and С‚") << Cp1251("5 Р° и С‚\r\n") << QStringList{"5 Р° и С‚"};

    // unmistakably something else
    QTest::newRow("UTF-8 with a mark") << "\xEF\xBB\xBF" + QString("хмель\r\nагат").toUtf8()
                                       << QStringList{"хмель", "агат"};
    // Only the first mark is removed; a second one belongs to the text. Stripping all of them
    // would lose a character of the name.
    QTest::newRow("UTF-8 with a mark, U+FEFF kept after it")
        << "\xEF\xBB\xBF" + QString("\uFEFFлён").toUtf8() << QStringList{"\uFEFFлён"};
    QTest::newRow("UTF-8 with a mark, Latin only") << QByteArray("\xEF\xBB\xBF" "10\r\n") << QStringList{"10"};
    // Without a mark, whole Russian words in UTF-8 are enough to be recognised, unlike the short
    // pairs above.
    QTest::newRow("UTF-8 without a mark, Russian words")
        << QString("хмель\r\nольха серая 蓮\r\n").toUtf8() << QStringList{"хмель", "ольха серая 蓮"};
    // The mark is added by hand, and the line break is two bytes per character here, so the text
    // has to be decoded before it is split into lines.
    QTest::newRow("UTF-16LE with a mark")
        << "\xFF\xFE" + Encoded(QStringConverter::Utf16LE, "хмель\r\n10") << QStringList{"хмель", "10"};
    QTest::newRow("UTF-16BE with a mark, Cyrillic only")
        << "\xFE\xFF" + Encoded(QStringConverter::Utf16BE, "хмель") << QStringList{"хмель"};
}

void TestCatalogue::load_isWindows1251UnlessUnmistakablyOtherwise()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QTemporaryDir dir;
    WriteBytes(dir.filePath("ingrs.txt"), bytes);
    // The same bytes go into both files, so each line is expected twice, as a name and as its
    // price; this tests the decoding of both files at once.
    WriteBytes(dir.filePath("cast.txt"), bytes);
    Catalogue catalogue;
    QVERIFY(LoadCatalogue(catalogue, dir.path()).ok());
    QStringList flat;
    for (const QString &line : lines)
        flat << line << line;
    QCOMPARE(Flatten(catalogue.Entries), flat);
}

void TestCatalogue::saveThenLoad_givesTheSameEntries_data()
{
    QTest::addColumn<QStringList>("entries");   // name, price, name, price...

    // Saving has to choose bytes that the loader will not misread, so the doubtful texts of the
    // loading test return here as names and prices.
    QTest::newRow("first name begins with яю") << QStringList{"яюник", "5", "хмель", "10"};
    QTest::newRow("first name begins with юя") << QStringList{"юя", "15"};
    QTest::newRow("first name begins with п»ї") << QStringList{"п»ї", "1", "z", "2"};
    QTest::newRow("names that are UTF-8 in Windows-1251") << QStringList{"Р°Р±", "РїСЂ"};
    QTest::newRow("Р° alone") << QStringList{"Р°", "С‚"};
    QTest::newRow("яю and control codes") << QStringList{QString("яю") + QChar(1) + QChar(0), QString(QChar(8))};
    // A leading U+FEFF looks like a byte order mark once encoded, so the saved file must let the
    // loader tell it from a real one.
    QTest::newRow("first name begins with U+FEFF") << QStringList{"\uFEFFлён", "3"};
    QTest::newRow("beyond Windows-1251") << QStringList{"лотос 蓮", "5", "é😀", "∞"};
    // Empty lines at the end of both files must count as entries: three are saved and three must
    // come back.
    QTest::newRow("empty names and prices at the end") << QStringList{"хмель", "1", "", "", "", ""};
    QTest::newRow("namesakes take the first price") << QStringList{"Хмель", "1", "хмель", "2"};
    // The entries come back as "a b" with "1 2", "c d" with one space, and two spaces with "e"
    // plus two spaces: LF followed by CR is not a pair and gives one space for each.
    QTest::newRow("line breaks") << QStringList{"a\r\nb", "1\r2", "c\nd", "\n", "\r\r\n", "e\n\r"};
}

void TestCatalogue::saveThenLoad_givesTheSameEntries()
{
    QFETCH(QStringList, entries);
    const Catalogue saved = FromFlat(entries);
    QTemporaryDir dir;
    QVERIFY(SaveCatalogue(saved, dir.path()).ok());
    Catalogue loaded;
    QVERIFY(LoadCatalogue(loaded, dir.path()).ok());
    // Compared with AsSaved and not with the raw entries, as namesakes and line breaks change on
    // the way by design.
    QCOMPARE(Flatten(loaded.Entries), AsSaved(saved));
}

namespace {

// Pieces of text a player's catalogue could hold, and pieces that tempt a
// reader to guess: marks, Windows-1251 that is valid UTF-8, line breaks.
QString RandomText(QRandomGenerator &random)
{
    static const QStringList pieces = {
        "хмель", "Ё", "ё", "ъ", "агат", " ", "10", "-3", "z", "Q", "яю", "юя", "п»ї", "Р°", "Рџ", "С‚",
        "СЁ", "РЁ", "\uFEFF", "\r", "\n", "\r\n", "蓮", "😀", "é", "€", "№", "«»", "\u0098", "\u00A0",
        QString(QChar(0)), QString(QChar(1)), QString(QChar(8)), "\t"};
    QString text;
    // Zero to five pieces, so empty names and prices turn up often too.
    const int count = random.bounded(6);
    for (int i = 0; i < count; ++i) {
        switch (random.bounded(4)) {
        case 0: {   // any letter of the Basic Multilingual Plane but a surrogate
            char16_t c = char16_t(random.bounded(0x10000));
            // Surrogates are moved down by 0x800, so 0xD800 becomes 0xD000 and 0xDFFF becomes
            // 0xD7FF. A lone surrogate has no valid encoding and could not come back.
            text += QChar(c >= 0xD800 && c < 0xE000 ? char16_t(c - 0x800) : c);
            break;
        }
        // Three draws out of four take a listed piece, since purely random characters would rarely
        // form a mark or a line break.
        default: text += pieces[random.bounded(pieces.size())]; break;
        }
    }
    return text;
}

// Bytes of a file someone else made: marks, Windows-1251, UTF-8 and UTF-16
// text, line breaks, stray bytes.
QByteArray RandomFile(QRandomGenerator &random)
{
    // The piece with zero bytes states its length; without it the array would end at the first
    // zero.
    static const QList<QByteArray> pieces = {
        "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", QByteArray("\xFF\xFE\0\0", 4), "\r\n", "\n", "\r",
        Cp1251("хмель"), QString("хмель").toUtf8(), Encoded(QStringConverter::Utf16LE, "лён\r\n"),
        Encoded(QStringConverter::Utf16BE, "лён\n"), "\xD0\xB0", "\xD1\x82", "10", QByteArray(1, '\0'),
        "\x98", "\xC0\x80", "\xED\xA0\x80"};
    QByteArray bytes;
    const int count = random.bounded(10);
    for (int i = 0; i < count; ++i) {
        // One draw in three is a single arbitrary byte, which can break up a mark or a multibyte
        // character beside it.
        if (random.bounded(3) == 0)
            bytes += char(random.bounded(256));
        else
            bytes += pieces[random.bounded(pieces.size())];
    }
    return bytes;
}

} // namespace

void TestCatalogue::saveThenLoad_randomCatalogues_comeBackExactly()
{
    // A fixed seed: a failure names the round that shows it, every run alike.
    // Whole catalogues through the files here; many more single files in
    // memory below.
    QRandomGenerator random(20260102);
    // One folder serves all rounds, so a save often lands on longer files from the round before
    // and must leave nothing of them behind.
    QTemporaryDir dir;
    for (int round = 0; round < 100; ++round) {
        Catalogue saved;
        if (round % 2 == 0) {   // typed by the program's player
            const int entries = random.bounded(6);
            for (int i = 0; i < entries; ++i)
                saved.Entries.append({RandomText(random), RandomText(random)});
        } else {   // whatever another editor left in the files
            WriteBytes(dir.filePath("ingrs.txt"), RandomFile(random));
            WriteBytes(dir.filePath("cast.txt"), RandomFile(random));
            // Whatever the bytes, loading must succeed: odd content is no error. What was
            // understood from them then becomes the catalogue to save.
            QVERIFY(LoadCatalogue(saved, dir.path()).ok());
        }
        QVERIFY(SaveCatalogue(saved, dir.path()).ok());
        Catalogue loaded;
        QVERIFY(LoadCatalogue(loaded, dir.path()).ok());
        // Loaded catalogues may hold namesakes with different prices too, so both kinds of round
        // need AsSaved.
        const QStringList want = AsSaved(saved);
        const QStringList got = Flatten(loaded.Entries);
        if (got != want) {
            // Printed before QFAIL, which returns from the test. The bytes are in hex because
            // marks and control codes would not show as text.
            qWarning() << "round" << round << "saved" << want << "loaded" << got
                                 << "ingrs.txt" << ReadBytes(dir.filePath("ingrs.txt")).toHex(' ')
                                 << "cast.txt" << ReadBytes(dir.filePath("cast.txt")).toHex(' ');
            QFAIL("the saved catalogue did not load back");
        }
    }
}

// Tests the two conversions of a single file without the disk, which makes 100000 rounds
// affordable. Names and prices are not paired here, so only line breaks may change.
void TestCatalogue::fileBytesThenLines_randomLines_comeBackExactly()
{
    QRandomGenerator random(20260103);
    for (int round = 0; round < 100000; ++round) {
        QStringList lines;
        if (round % 2 == 0) {
            const int count = random.bounded(6);
            for (int i = 0; i < count; ++i)
                lines << RandomText(random);
        } else {
            // Lines decoded from arbitrary bytes are encoded again. The bytes may differ from the
            // first ones; the lines must not.
            lines = CatalogueFileLines(RandomFile(random));
        }
        QStringList want;
        // The expectation is built line by line, so an extra, lost or split line shows up as a
        // difference in the list.
        for (const QString &line : lines)
            want << OnOneLine(line);
        const QByteArray bytes = CatalogueFileBytes(lines);
        const QStringList got = CatalogueFileLines(bytes);
        if (got != want) {
            qWarning() << "round" << round << "saved" << want << "loaded" << got << bytes.toHex(' ');
            QFAIL("the saved lines did not read back");
        }
    }
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
