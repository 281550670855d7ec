#include "ingredients/catalogue.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>


class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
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
    void save_whenCastIsAFolder_keepsNewNamesAndReportsCast();
    void save_lineBreakInPrice_keepsLinesAligned();
    void save_textBeyondCp1251_isKeptAsUtf8();
    void shippedCatalogue_holdsTheBuiltInNamesWithWholePrices();
};

namespace {

QByteArray Cp1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

using Entries = QVector<CatalogueEntry>;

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
    QTest::newRow("lone CR is dropped")
        << QString("хм\rель\r\n") << QString("1\r0\r\n") << QStringList{"хмель", "10"};
    QTest::newRow("cast shorter: missing prices are empty")
        << QString("хмель\r\nгагат\r\nаметист\r\n") << QString("10\r\n")
        << QStringList{"хмель", "10", "гагат", "", "аметист", ""};
    QTest::newRow("cast longer: extra lines ignored")
        << QString("хмель\r\n") << QString("10\r\n25\r\n30\r\n") << QStringList{"хмель", "10"};
    QTest::newRow("empty lines are entries")
        << QString("\r\nгагат\r\n\r\n") << QString("1\r\n2\r\n3\r\n") << QStringList{"", "1", "гагат", "2", "", "3"};
    QTest::newRow("empty ingrs gives no entries") << QString() << QString("10\r\n") << QStringList{};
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
    WriteBytes(dir.filePath("ingrs.txt"), Cp1251("хмель\r\n"));
    WriteBytes(dir.filePath("cast.txt"), "10\r\n");
    QVERIFY(QFile::remove(dir.filePath(missing)));

    Catalogue catalogue;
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
    WriteBytes(dir.filePath("ingrs.txt"), QString("хмель\r\nольха серая\r\n").toUtf8());
    WriteBytes(dir.filePath("cast.txt"), "\xEF\xBB\xBF" "10\r\n20\r\n");   // with a byte order mark
    Catalogue catalogue;
    QVERIFY(LoadCatalogue(catalogue, dir.path()).ok());
    QCOMPARE(Flatten(catalogue.Entries), QStringList({"хмель", "10", "ольха серая", "20"}));
}

void TestCatalogue::priceOf_ignoresLetterCaseAndTakesFirstMatch()
{
    Catalogue catalogue;
    catalogue.Entries = {{"Хмель", "10"}, {"хмель", "20"}, {"ЁЖИК", "3"}, {"", "7"}};
    QCOMPARE(catalogue.PriceOf("хмель"), QString("10"));
    QCOMPARE(catalogue.PriceOf("ХМЕЛЬ"), QString("10"));
    QCOMPARE(catalogue.PriceOf("ёжик"), QString("3"));
    QCOMPARE(catalogue.PriceOf(""), QString("7"));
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
    QCOMPARE(ReadBytes(dir.filePath("cast.txt")), QByteArray("10\r\n\r\n10\r\n12.5\r\n"));
}

void TestCatalogue::save_thenLoad_givesTheSameCatalogue()
{
    QTemporaryDir dir;
    Catalogue saved;
    saved.Entries = {{"иван-да-марья", "25"}, {"", ""}, {"Золототысячник", "-3"}, {"ёж", "абв"}};
    QVERIFY(SaveCatalogue(saved, dir.path()).ok());
    Catalogue loaded;
    QVERIFY(LoadCatalogue(loaded, dir.path()).ok());
    QCOMPARE(Flatten(loaded.Entries), Flatten(saved.Entries));
}

void TestCatalogue::save_emptyCatalogue_writesEmptyFiles()
{
    QTemporaryDir dir;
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
    QVERIFY(!QFile::exists(missing));
}

void TestCatalogue::save_whenCastIsAFolder_keepsNewNamesAndReportsCast()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("cast.txt"));
    Catalogue catalogue;
    catalogue.Entries = {{"хмель", "10"}};
    const Outcome outcome = SaveCatalogue(catalogue, dir.path());
    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.Error.contains("cast.txt"), qPrintable(outcome.Error));
    QCOMPARE(ReadBytes(dir.filePath("ingrs.txt")), Cp1251("хмель\r\n"));
}

void TestCatalogue::save_lineBreakInPrice_keepsLinesAligned()
{
    QTemporaryDir dir;
    Catalogue catalogue;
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
    catalogue.Entries = {{QString::fromUtf8("лотос \u84EE"), "5"}, {"хмель", "10"}};
    QVERIFY(SaveCatalogue(catalogue, dir.path()).ok());
    Catalogue loaded;
    QVERIFY(LoadCatalogue(loaded, dir.path()).ok());
    QCOMPARE(Flatten(loaded.Entries), Flatten(catalogue.Entries));
}

void TestCatalogue::shippedCatalogue_holdsTheBuiltInNamesWithWholePrices()
{
    const QString data = QCoreApplication::applicationDirPath() + "/data";
    QVERIFY(QFile::exists(data + "/ingrs.txt"));
    QCOMPARE(ReadBytes(data + "/ingrs.txt").count("\r\n"), ReadBytes(data + "/ingrs.txt").count('\n'));
    Catalogue catalogue;
    const Outcome outcome = LoadCatalogue(catalogue, data);
    QVERIFY2(outcome.ok(), qPrintable(outcome.Error));
    QVERIFY(catalogue.Entries.size() >= 30);
    for (const char *name : {"хмель", "сардоникс", "гагат", "можжевельник", "иван-да-марья", "аметист",
                             "золототысячник", "ольха серая"})
        QVERIFY2(!catalogue.PriceOf(QString::fromUtf8(name)).isEmpty(), name);
    for (const CatalogueEntry &entry : catalogue.Entries) {
        QCOMPARE(entry.Name, entry.Name.toLower());
        bool whole = false;
        QVERIFY2(entry.Price.toInt(&whole) > 0 && whole, qPrintable(entry.Name));
    }
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
