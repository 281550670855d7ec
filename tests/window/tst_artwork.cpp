// The shipped artwork: every picture the program reads from its data folder
// loads, transparent pictures carry their key colour at the bottom-left
// pixel, the cursors are real cursor files with a hotspot, and the glyphs
// built into the program are in its resources.

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

// The picture and cursor tests read files from mDataDir, which initTestCase has to find before
// they run, while the glyph test reads compiled-in resources and needs no folder. Each test
// function takes its rows from the _data slot of the same name, so a new picture is covered by
// adding its name there.
class TestArtwork : public QObject {
    Q_OBJECT

private:
    QString mDataDir;

private slots:
    void initTestCase()
    {
        // Registers the resource file by hand. Qt needs this when resources are linked in from a
        // static library, where the linker may drop their automatic registration and leave every
        // ":/artwork/" path unresolved.
        Q_INIT_RESOURCE(artwork);
        // Finds one picture known to be in the folder, then cuts off the last path part:
        // ".../data/room_known.bmp" becomes ".../data". If the file is not found the result is
        // empty, and the check below stops the run.
        mDataDir = QFINDTESTDATA("../../data/room_known.bmp").section('/', 0, -2);
        QVERIFY(!mDataDir.isEmpty());
    }

    void dataPicture_loads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("transparent");
        for (const char *name : {"room_known", "room_unknown", "room_loaded"})
            QTest::newRow(name) << QString(name) << false;
        for (const char *name : {"n1", "n2", "n3", "n4", "roomselect", "relax", "vost", "luck", "vozb", "vnim",
                                 "weakgolem", "stronggolem", "bggolem", "exit", "spec1", "spec2", "spec3",
                                 "spec4", "ingrs_good", "ingrs_bad", "ing_0", "ing_1", "ing_2", "ing_3"})
            QTest::newRow(name) << QString(name) << true;
    }

    void dataPicture_loads()
    {
        QFETCH(QString, name);
        QFETCH(bool, transparent);
        const QImage img(mDataDir + '/' + name + ".bmp");
        QVERIFY(!img.isNull());
        // Room pictures fill their whole square, so their exact size is checked and the key colour
        // is not looked for.
        if (!transparent) {
            QCOMPARE(img.size(), QSize(50, 50));
            return;
        }
        // Row 0 is the top in QImage, so the bottom-left pixel is at y = height - 1.
        const QColor key = img.pixelColor(0, img.height() - 1);
        QCOMPARE(key, QColor(255, 0, 255));
        // Counts the pixels that differ from the key, each comparison adding 0 or 1. A picture
        // filled with magenta would pass the key check above but be invisible when drawn.
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                opaque += img.pixelColor(x, y) != key;
        QVERIFY2(opaque > 0, "a transparent picture shows nothing");
    }

    void cursor_isCursorFileWithHotspot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("hand") << "HANDCURSOR.cur";
        QTest::newRow("erase") << "ERASECURSOR.cur";
    }

    void cursor_isCursorFileWithHotspot()
    {
        QFETCH(QString, name);
        const QString path = mDataDir + '/' + name;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Fourteen bytes reach just past the first directory entry's hotspot. The file type is at
        // offset 2, where 2 means cursor and 1 would mean icon; hotspot x is at 10 and y at 12.
        const QByteArray head = file.read(14);
        QCOMPARE(qFromLittleEndian<quint16>(head.constData() + 2), quint16(2));
        QVERIFY(qFromLittleEndian<quint16>(head.constData() + 10) < 32);
        QVERIFY(qFromLittleEndian<quint16>(head.constData() + 12) < 32);
        QCOMPARE(QImage(path).size(), QSize(32, 32));
    }

    void builtInGlyph_loads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        for (const char *name : {"new", "open", "save", "centre", "hand", "erase", "autonumber", "archive",
                                 "legend_relax", "legend_luck", "legend_vnim", "legend_vost", "legend_vozb",
                                 "legend_exit", "mark1", "mark2", "mark3", "mark4"})
            QTest::newRow(name) << QString(name) << QSize(16, 16);
        QTest::newRow("compass_button") << "compass_button" << QSize(19, 17);
        QTest::newRow("compass") << "compass" << QSize(63, 55);
        QTest::newRow("compass_rose") << "compass_rose" << QSize(63, 55);
    }

    void builtInGlyph_loads()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        // A missing or unreadable resource gives a null image of size 0 x 0, so this one
        // comparison checks both presence and size.
        QCOMPARE(QImage(":/artwork/" + name + ".png").size(), size);
    }
};

// QImage works without a GUI application, so these tests run where there is no display. A test
// using QPixmap or QCursor would need a different main.
QTEST_GUILESS_MAIN(TestArtwork)
#include "tst_artwork.moc"
