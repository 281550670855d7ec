/*
 * Drives the price list dialog against real files in a temporary folder and checks when an edit
 * reaches the catalogue in memory and when it reaches the disk. Typing a price changes the shared
 * Catalogue at once; only Button1 writes ingrs.txt and cast.txt, and a failed save keeps the
 * dialog open. The two files are matched line by line, names in one and prices in the other.
 * ScriptedPrompts stands in for message boxes and records what was shown.
 */
#include "dialogs/cataloguedialog.h"
#include "ingredients/catalogue.h"
#include "scriptedprompts.h"
#include "nonregularfiles.h"

#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

class TestCatalogueDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString dataDir;
    Catalogue catalogue;
    ScriptedPrompts prompts;

    // The file is not opened in text mode, so the CR LF in the text reaches the disk as written on
    // each platform.
    void writeFile(const QString &name, const QString &text)
    {
        QFile file(dataDir + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QStringEncoder cp1251("windows-1251");
        file.write(cp1251.encode(text));
    }
    // The marker keeps a file that cannot be opened apart from an empty one.
    QString readFile(const QString &name)
    {
        QFile file(dataDir + name);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        QStringDecoder cp1251("windows-1251");
        return cp1251.decode(file.readAll());
    }

private slots:
    // Runs before each test. The folder and members are shared by the class, so files, catalogue
    // and prompts are all set afresh here, or one test's prices would leak into the next.
    void init()
    {
        QVERIFY(dir.isValid());
        dataDir = dir.path() + "/";
        writeFile("ingrs.txt", "Хмель\r\nгагат\r\nаметист\r\n");
        // One price for three names: the first entry costs 10, the other two have an empty price.
        writeFile("cast.txt", "10\r\n");
        catalogue = Catalogue();
        QVERIFY(LoadCatalogue(catalogue, dataDir).ok());
        prompts = ScriptedPrompts();
    }

    void show_buildsGridFromCatalogue()
    {
        CatalogueDialog dialog(catalogue, dataDir, prompts);
        dialog.show();
        auto *grid = dialog.findChild<QTableWidget *>("ValueListEditor1");
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Ингридиент"));
        QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("Стоимость"));
        QCOMPARE(grid->columnWidth(0), 201);
        QCOMPARE(grid->columnWidth(1), 90);
        QCOMPARE(grid->item(0, 0)->text(), QString("Хмель"));
        QCOMPARE(grid->item(0, 1)->text(), QString("10"));
        QCOMPARE(grid->item(2, 1)->text(), QString());
        QVERIFY(!(grid->item(1, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(grid->item(1, 1)->flags() & Qt::ItemIsEditable);

        // Showing the dialog again refills the grid from the catalogue, so a price changed while
        // it was closed appears. The cell is fetched anew, not kept from before.
        dialog.close();
        catalogue.Entries[1].Price = "77";
        dialog.show();
        QCOMPARE(grid->item(1, 1)->text(), QString("77"));
    }

    void typedPrice_inForceAtOnce_closeIconDoesNotSave()
    {
        CatalogueDialog dialog(catalogue, dataDir, prompts);
        dialog.show();
        auto *grid = dialog.findChild<QTableWidget *>("ValueListEditor1");
        grid->item(1, 1)->setText("25");   // what the cell editor commits
        QCOMPARE(catalogue.PriceOf("гагат"), QString("25"));
        // Closing this way neither saves nor undoes: the file keeps its old text while the
        // catalogue keeps 25.
        dialog.close();
        QCOMPARE(readFile("cast.txt"), QString("10\r\n"));
        QCOMPARE(catalogue.Entries[1].Price, QString("25"));
    }

    void close_savesBothFiles()
    {
        CatalogueDialog dialog(catalogue, dataDir, prompts);
        dialog.show();
        dialog.findChild<QTableWidget *>("ValueListEditor1")->item(2, 1)->setText("7");
        QTest::mouseClick(dialog.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QVERIFY(prompts.Shown.isEmpty());
        QCOMPARE(readFile("ingrs.txt"), QString("Хмель\r\nгагат\r\nаметист\r\n"));
        // The second entry has no price and gets an empty line; without it the 7 would move up to
        // the wrong name.
        QCOMPARE(readFile("cast.txt"), QString("10\r\n\r\n7\r\n"));
    }

    void close_failingSave_showsErrorAndStaysOpen()
    {
        const QString missing = dataDir + "no such folder/";
        CatalogueDialog dialog(catalogue, missing, prompts);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // One message for the whole save, about ingrs.txt, although cast.txt cannot be written
        // there either.
        QCOMPARE(prompts.Shown.size(), 1);
        QVERIFY(prompts.Shown[0].contains("ingrs.txt"));
    }

    // This test has to stay last: the pipe remains in the shared folder, where init() writes
    // cast.txt before each test.
    void close_ontoAPipe_showsErrorStaysOpenAndKeepsThePipe()
    {
        QVERIFY(QFile::remove(dataDir + "cast.txt"));
        const QString skip = MakeFifo(dataDir + "cast.txt");
        // MakeFifo returns a reason when no pipe can be made, and the test is then skipped rather
        // than failed.
        if (!skip.isEmpty())
            QSKIP(qPrintable(skip));
        CatalogueDialog dialog(catalogue, dataDir, prompts);
        dialog.show();
        dialog.findChild<QTableWidget *>("ValueListEditor1")->item(2, 1)->setText("7");
        QTest::mouseClick(dialog.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(prompts.Shown.size(), 1);
        QVERIFY2(prompts.Shown[0].contains("cast.txt") && prompts.Shown[0].contains("это не файл"),
                 qPrintable(prompts.Shown[0]));
        const QFileInfo pipe(dataDir + "cast.txt");
        // Still there and still no regular file, so the save did not put an ordinary file in its
        // place.
        QVERIFY(pipe.exists() && !pipe.isFile());
        QCOMPARE(readFile("ingrs.txt"), QString("Хмель\r\nгагат\r\nаметист\r\n"));
        // The typed price outlives the failed save, so the user can try again.
        QCOMPARE(catalogue.Entries[2].Price, QString("7"));
    }
};

// Widgets need a full application object, unlike the command-line tests.
QTEST_MAIN(TestCatalogueDialog)
#include "tst_cataloguedialog.moc"
