/*
 * Runs the ingredients command of velmar-cli as a child process, feeds it a text on standard input
 * and checks the exit status, the JSON answer and the error text. A test that needs its own
 * catalogue writes names and prices in windows-1251 to a temporary folder, line N of ingrs.txt
 * being priced by line N of cast.txt, and passes the folder with --data. RunCli gathers the
 * results into a Run, which the tests compare with rows built by Rows. Expected statuses are 0 for
 * success, 1 for an unreadable catalogue and 2 for bad arguments.
 */
#include "ingredients/catalogue.h"
#include "nonregularfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

class TestCliIngredients : public QObject
{
    Q_OBJECT

private slots:
    void listRowsAndTotal_data();
    void listRowsAndTotal();
    void defaultDataFolder_usesTheShippedCatalogue();
    void missingCatalogue_reportsItAndStillFindsBuiltInNames();
    void catalogueThatIsNoFile_reportsItAndStillFindsBuiltInNames_data();
    void catalogueThatIsNoFile_reportsItAndStillFindsBuiltInNames();
    void badArguments_areUsageErrors_data();
    void badArguments_areUsageErrors();
};

namespace {

struct Run
{
    // Stays -1 when the process did not start, ran past the time limit or crashed, so it cannot be
    // mistaken for one of the exit codes 0, 1 and 2.
    int Status = -1;
    QByteArray Out;
    QByteArray Err;
    // Empty when Out is not a JSON object; the tests still have Out itself to look at.
    QJsonObject Json;
};

Run RunCli(const QStringList &args, const QString &input)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + "/velmar-cli", QStringList{"ingredients"} + args);
    Run run;
    if (!process.waitForStarted())
        return run;
    process.write(input.toUtf8());
    // Gives the child its end of input; a command that reads standard input to the end would
    // otherwise wait until the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return run;
    run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    run.Json = QJsonDocument::fromJson(run.Out).object();
    return run;
}

// QVERIFY returns from the function it stands in, so this has to be void, and a failure here does
// not by itself return from the calling test. The file is closed when the function ends, before
// the command is run on it.
void WriteCp1251(const QString &path, const QString &text)
{
    QStringEncoder encoder("windows-1251");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encoder.encode(text));
}

QJsonArray Rows(const QList<QStringList> &rows)
{
    QJsonArray array;
    for (const QStringList &row : rows)
        array.append(QJsonArray::fromStringList(row));
    return array;
}

} // namespace

void TestCliIngredients::listRowsAndTotal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<int>("total");

    // The rows follow the order of ingrs.txt, not of the text, with repeats kept together. ГАГАТ
    // contains агат, yet one агат row is expected, from the separate word. The total is 10 + 10 +
    // 25 = 45: 12.5 is no whole number and полынь has no price, so neither adds anything.
    QTest::newRow("capitals, repeats, groups in name order")
        << QString("Хмель, ГАГАТ и хмель.\r\nЕщё агат и полынь.")
        << QString("хмель\rхмель\rгагат\rагат\rполынь")
        << Rows({{"хмель", "10"}, {"хмель", "10"}, {"гагат", "25"}, {"агат", "12.5"}, {"полынь", ""}})
        << 45;
    QTest::newRow("ольха серая, not its words")
        << QString("Ольха серая") << QString("ольха серая")
        << Rows({{"ольха серая", "10 золотых"}}) << 0;
    // The name fits at positions 0, 1 and 2 of the four letters, so three rows are due and 3 * 7 =
    // 21.
    QTest::newRow("overlapping occurrences")
        << QString("аааа") << QString("аа\rаа\rаа")
        << Rows({{"аа", "+7"}, {"аа", "+7"}, {"аа", "+7"}}) << 21;
    QTest::newRow("capitalised catalogue name is never found")
        << QString("Мята, мята") << QString() << Rows({{"", ""}}) << 0;
    // With nothing found the answer still holds one blank row, not an empty array.
    QTest::newRow("empty text") << QString() << QString() << Rows({{"", ""}}) << 0;
}

void TestCliIngredients::listRowsAndTotal()
{
    QFETCH(QString, text);
    QFETCH(QString, list);
    QFETCH(QJsonArray, rows);
    QFETCH(int, total);

    QTemporaryDir dir;
    WriteCp1251(dir.filePath("ingrs.txt"),
                "хмель\r\nгагат\r\nагат\r\nХмель\r\nольха\r\nсерая\r\nольха серая\r\nаа\r\nМята\r\nполынь\r\n");
    // Nine prices for ten names: полынь, the last, is left without one. The 99 belongs to the
    // capitalised Хмель and would show up in the rows if that entry were matched.
    WriteCp1251(dir.filePath("cast.txt"), "10\r\n25\r\n12.5\r\n99\r\n1\r\n2\r\n10 золотых\r\n+7\r\n5\r\n");

    const Run run = RunCli({"--data", dir.path()}, text);
    QVERIFY2(run.Status == 0, run.Err.constData());
    QCOMPARE(run.Json.value("Ingredients").toString(), list);
    QCOMPARE(run.Json.value("Rows").toArray(), rows);
    // The default of -1 tells a missing Total from a real 0.
    QCOMPARE(run.Json.value("Total").toInt(-1), total);
}

void TestCliIngredients::defaultDataFolder_usesTheShippedCatalogue()
{
    // Expected prices are read from the same folder beside the executables, so the test holds when
    // the shipped prices change.
    Catalogue shipped;
    QVERIFY(LoadCatalogue(shipped, QCoreApplication::applicationDirPath() + "/data").ok());

    const Run run = RunCli({}, "Сардоникс и иван-да-марья");
    QVERIFY2(run.Status == 0, run.Err.constData());
    QCOMPARE(run.Json.value("Ingredients").toString(), QString("сардоникс\rиван-да-марья"));
    const QJsonArray rows = run.Json.value("Rows").toArray();
    // Has to pass before the rows are indexed below.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].toArray()[1].toString(), shipped.PriceOf("сардоникс"));
    QCOMPARE(rows[1].toArray()[1].toString(), shipped.PriceOf("иван-да-марья"));
    QCOMPARE(run.Json.value("Total").toInt(),
             shipped.PriceOf("сардоникс").toInt() + shipped.PriceOf("иван-да-марья").toInt());
}

void TestCliIngredients::missingCatalogue_reportsItAndStillFindsBuiltInNames()
{
    QTemporaryDir dir;
    const Run run = RunCli({"--data", dir.path()}, "Хмель");
    // Status 1 comes together with a usable answer on standard output: the name is found, its
    // price is blank and the total is 0.
    QCOMPARE(run.Status, 1);
    QVERIFY2(QString::fromUtf8(run.Err).contains("ingrs.txt"), run.Err.constData());
    QCOMPARE(run.Json.value("Ingredients").toString(), QString("хмель"));
    QCOMPARE(run.Json.value("Rows").toArray(), Rows({{"хмель", ""}}));
    QCOMPARE(run.Json.value("Total").toInt(-1), 0);
}

void TestCliIngredients::catalogueThatIsNoFile_reportsItAndStillFindsBuiltInNames_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("kind");   // "fifo", or the device linked to
    QTest::newRow("pipe as ingrs.txt") << "ingrs.txt" << "fifo";
    QTest::newRow("cast.txt linked to /dev/zero") << "cast.txt" << "/dev/zero";
}

void TestCliIngredients::catalogueThatIsNoFile_reportsItAndStillFindsBuiltInNames()
{
    QFETCH(QString, file);
    QFETCH(QString, kind);
    QTemporaryDir dir;
    WriteCp1251(dir.filePath("ingrs.txt"), "хмель\r\n");
    WriteCp1251(dir.filePath("cast.txt"), "10\r\n");
    // The path must be free first, as a pipe or link cannot be created over an existing name. The
    // other file stays valid, so the error has to name the replaced one.
    QVERIFY(QFile::remove(dir.filePath(file)));
    const QString skip = MakeSpecial(kind, dir.filePath(file));
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));

    // A pipe without a writer blocks whoever opens it for reading, and /dev/zero never ends. A
    // command that tried to read either would run into the limit in RunCli and give -1 instead of
    // 1.
    const Run run = RunCli({"--data", dir.path()}, "Хмель");
    QCOMPARE(run.Status, 1);
    const QString err = QString::fromUtf8(run.Err);
    QVERIFY2(err.contains(file) && err.contains("это не файл"), run.Err.constData());
    QCOMPARE(run.Json.value("Ingredients").toString(), QString("хмель"));
    // The price is blank in both cases, even when cast.txt is intact and only the name list is
    // unusable.
    QCOMPARE(run.Json.value("Rows").toArray(), Rows({{"хмель", ""}}));
}

void TestCliIngredients::badArguments_areUsageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("--data without a folder") << QStringList{"--data"};
    QTest::newRow("unknown argument") << QStringList{"--verbose"};
}

void TestCliIngredients::badArguments_areUsageErrors()
{
    QFETCH(QStringList, args);
    const Run run = RunCli(args, "хмель");
    QCOMPARE(run.Status, 2);
    // A usage error leaves standard output empty, unlike a bad catalogue, which still yields JSON.
    QVERIFY(run.Out.isEmpty());
}

// Creates a QCoreApplication without a GUI; applicationDirPath, used to find velmar-cli, depends
// on it.
QTEST_GUILESS_MAIN(TestCliIngredients)
#include "tst_cli_ingredients.moc"
