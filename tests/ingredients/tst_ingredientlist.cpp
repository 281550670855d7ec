/*
 * Checks how ingredient names get from a room's text to a priced total, using plain strings and no
 * files. Extraction yields names joined by CR, splitting undoes that join, and the rows built from
 * the names take their prices from a catalogue before the total is summed. Most steps are tested
 * alone through table rows, where QTest runs a function named with _data first and then its
 * partner once per row. The last test chains splitting, price lookup and total on one list.
 */
#include "ingredients/ingredientlist.h"

#include <QTest>

#include <limits>

class TestIngredientList : public QObject
{
    Q_OBJECT

private slots:
    void extract_data();
    void extract();
    void extract_builtInNamesAreTakenOutOfTheText();
    void split_data();
    void split();
    void readPrice_data();
    void readPrice();
    void total_data();
    void total();
    void rowsOf_giveEachNameItsCataloguePrice();
};

namespace {

// CR separates the names in a list, and the split rows show that it is the sole separator.
const QChar CR = QLatin1Char('\r');

QString List(const QStringList &names)
{
    return names.join(CR);
}

} // namespace

void TestIngredientList::extract_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("catalogue");
    QTest::addColumn<QString>("expected");

    // With an empty catalogue, what is found can come from the built-in names alone.
    const QStringList none;
    QTest::newRow("empty text") << QString() << QStringList{"мята"} << QString();
    QTest::newRow("nothing known") << QString("пустая комната") << QStringList{"мята"} << QString();
    QTest::newRow("capital and small letters, then another built-in")
        << QString("Хмель, гагат и хмель") << none << List({"хмель", "хмель", "гагат"});
    QTest::newRow("whole text in capitals")
        << QString("ХМЕЛЬ И АМЕТИСТ") << none << List({"хмель", "аметист"});
    // "гагат" contains "агат". The built-in name is taken out of the text first, so nothing is
    // left in which the catalogue name could match.
    QTest::newRow("catalogue name inside a built-in name is not counted")
        << QString("Найден гагат.") << QStringList{"агат"} << List({"гагат"});
    QTest::newRow("catalogue name beside a built-in one still counts")
        << QString("гагат, агат") << QStringList{"агат"} << List({"гагат", "агат"});
    QTest::newRow("ольха серая against its two words")
        << QString("Ольха серая") << QStringList{"ольха", "серая"} << List({"ольха серая"});
    // The fourth hit lies inside "мятая", since a name also matches as part of a longer word.
    QTest::newRow("four occurrences, no CR at the end")
        << QString("мята мята, МЯТА и мятая трава") << QStringList{"мята"}
        << List({"мята", "мята", "мята", "мята"});
    // The search moves on by one letter after a hit, not by the length of the name: "аа" is found
    // in "аааа" at positions 0, 1 and 2.
    QTest::newRow("overlapping occurrences each count")
        << QString("аааа") << QStringList{"аа"} << List({"аа", "аа", "аа"});
    // The text is compared in small letters while the catalogue name is used as it stands, so a
    // capital in the name can match nothing.
    QTest::newRow("catalogue name with a capital is never found")
        << QString("Мята и мята") << QStringList{"Мята"} << QString();
    // An empty string would match at every position, so such a name has to be passed over.
    QTest::newRow("empty catalogue name is never found")
        << QString("мята") << QStringList{"", "мята"} << List({"мята"});
    QTest::newRow("groups follow the name order, not the text order")
        << QString("полынь хмель мята полынь") << QStringList{"мята", "полынь"}
        << List({"хмель", "мята", "полынь", "полынь"});
    QTest::newRow("a name listed twice is searched twice")
        << QString("мята") << QStringList{"мята", "мята"} << List({"мята", "мята"});
    QTest::newRow("a missing name between two found ones adds no CR")
        << QString("мята полынь") << QStringList{"мята", "зверобой", "полынь"}
        << List({"мята", "полынь"});
    QTest::newRow("no word boundaries")
        << QString("хмельной") << none << List({"хмель"});
    QTest::newRow("ё and Ё are one letter")
        << QString("ЁЖИК и ёжик") << QStringList{"ёжик"} << List({"ёжик", "ёжик"});
    // Here the expected value is the built-in list itself, so the result must keep that list's
    // order whatever order the text has.
    QTest::newRow("all eight built-in names in order")
        << QString("ольха серая золототысячник аметист иван-да-марья можжевельник гагат сардоникс хмель")
        << none << BuiltInIngredientNames().join(CR);
}

void TestIngredientList::extract()
{
    QFETCH(QString, text);
    QFETCH(QStringList, catalogue);
    QFETCH(QString, expected);
    QCOMPARE(ExtractIngredients(text, catalogue), expected);
}

void TestIngredientList::extract_builtInNamesAreTakenOutOfTheText()
{
    // Taking "хмель" out joins "мя" and "та": the catalogue name is found
    // across the join, and no catalogue name is found inside "хмель".
    QCOMPARE(ExtractIngredients("мяхмельта", {"мята"}), List({"хмель", "мята"}));
    // Letter case is folded before the search, so the whole text is taken out as "хмель" and no
    // "хм" or "ель" remains to be found.
    QCOMPARE(ExtractIngredients("ХмЕлЬ", {"хм", "ель"}), List({"хмель"}));
}

void TestIngredientList::split_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("names");

    // Splitting gives at least one name even for empty text, so callers get a single empty name
    // and not an empty list.
    QTest::newRow("empty text is one empty name") << QString() << QStringList{QString()};
    QTest::newRow("one name") << QString("хмель") << QStringList{"хмель"};
    QTest::newRow("three names") << List({"хмель", "гагат", "хмель"}) << QStringList{"хмель", "гагат", "хмель"};
    QTest::newRow("trailing CR ends the last name") << QString("хмель\r") << QStringList{"хмель"};
    QTest::newRow("a lone CR is one empty name") << QString("\r") << QStringList{QString()};
    QTest::newRow("inner empty names stay") << QString("а\r\rб") << QStringList{"а", "", "б"};
    // The final CR closes the name before it, here an empty one: "а", CR, empty name, CR gives two
    // names and not three.
    QTest::newRow("only the last CR is swallowed") << QString("а\r\r") << QStringList{"а", ""};
    QTest::newRow("CR LF keeps the LF") << QString("а\r\nб") << QStringList{"а", "\nб"};
}

void TestIngredientList::split()
{
    QFETCH(QString, list);
    QFETCH(QStringList, names);
    QCOMPARE(SplitIngredientList(list), names);
}

void TestIngredientList::readPrice_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << QString("25") << true << 25;
    QTest::newRow("leading blanks") << QString("  \t7") << true << 7;
    QTest::newRow("plus sign") << QString("+5") << true << 5;
    QTest::newRow("minus sign") << QString("-12") << true << -12;
    QTest::newRow("leading zeros") << QString("007") << true << 7;
    // Both prefixes mark hexadecimal: 1F is 1 * 16 + 15 = 31.
    QTest::newRow("hex with $") << QString("$1F") << true << 31;
    QTest::newRow("hex with 0x") << QString("0x1f") << true << 31;
    QTest::newRow("largest") << QString("2147483647") << true << std::numeric_limits<int>::max();
    QTest::newRow("smallest") << QString("-2147483648") << true << std::numeric_limits<int>::min();
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("blanks only") << QString("  ") << false << 0;
    QTest::newRow("sign only") << QString("-") << false << 0;
    QTest::newRow("decimal point") << QString("12.5") << false << 0;
    QTest::newRow("currency word") << QString("10 золотых") << false << 0;
    // Blanks are accepted before the number but not after it.
    QTest::newRow("trailing blank") << QString("12 ") << false << 0;
    // One above the largest 32-bit value is refused, not wrapped round to a negative price.
    QTest::newRow("beyond 32 bits") << QString("2147483648") << false << 0;
    QTest::newRow("far beyond 32 bits") << QString("99999999999999999999") << false << 0;
    QTest::newRow("below 32 bits") << QString("-2147483649") << false << 0;
    QTest::newRow("hex prefix alone") << QString("0x") << false << 0;
    // These are Arabic-Indic digits, which QChar::isDigit accepts; a price is read from ASCII
    // digits.
    QTest::newRow("non-ASCII digits") << QString::fromUtf8("\u0661\u0662") << false << 0;
}

void TestIngredientList::readPrice()
{
    QFETCH(QString, price);
    QFETCH(bool, reads);
    QFETCH(int, value);
    // The start value occurs in no row, so the last comparison proves that a failed read leaves
    // the caller's variable untouched.
    qint32 read = -999;
    QCOMPARE(ReadIngredientPrice(price, &read), reads);
    QCOMPARE(read, reads ? value : -999);
}

void TestIngredientList::total_data()
{
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<int>("total");

    QTest::newRow("no rows") << QStringList{} << 0;
    QTest::newRow("10 + 25 + 10") << QStringList{"10", "25", "10"} << 45;
    // The four unreadable texts add nothing and do not stop the sum: 10 + 5 = 15.
    QTest::newRow("unreadable prices count 0")
        << QStringList{"10", "", "12.5", "10 золотых", "абв", "5"} << 15;
    QTest::newRow("negative price") << QStringList{"10", "-3"} << 7;
    QTest::newRow("sum beyond 32 bits is held at the top")
        << QStringList{"2147483647", "1"} << std::numeric_limits<int>::max();
    QTest::newRow("sum below 32 bits is held at the bottom")
        << QStringList{"-2147483648", "-1"} << std::numeric_limits<int>::min();
    // The limit is applied to the finished sum, not at each step. Here 2147483647 + 10 - 20 gives
    // 2147483637, while holding the sum after the second price would give 2147483627.
    QTest::newRow("passing beyond and coming back gives the true sum")
        << QStringList{"2147483647", "10", "-20"} << 2147483637;
}

void TestIngredientList::total()
{
    QFETCH(QStringList, prices);
    QFETCH(int, total);
    QVector<IngredientRow> rows;
    // The name plays no part in the total, so one placeholder serves all the rows.
    for (const QString &price : prices)
        rows.append({QStringLiteral("x"), price});
    QCOMPARE(IngredientListTotal(rows), total);
}

void TestIngredientList::rowsOf_giveEachNameItsCataloguePrice()
{
    Catalogue catalogue;
    // "Хмель" and "хмель" differ in case alone, and the first entry wins: both requests for
    // "хмель" get 10, not 99.
    catalogue.Entries = {{"Хмель", "10"}, {"гагат", "25"}, {"хмель", "99"}};
    const QVector<IngredientRow> rows = IngredientRowsOf(List({"хмель", "гагат", "хмель", "мята"}), catalogue);
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].Price, QString("10"));
    QCOMPARE(rows[1].Price, QString("25"));
    QCOMPARE(rows[2].Price, QString("10"));
    QCOMPARE(rows[3].Name, QString("мята"));
    // A name missing from the catalogue still gets its row, with an empty price that counts as 0,
    // so the total is 10 + 25 + 10 = 45.
    QCOMPARE(rows[3].Price, QString());
    QCOMPARE(IngredientListTotal(rows), 45);
}

// This main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestIngredientList)
#include "tst_ingredientlist.moc"
