/*
 * Runs velmar-cli's render command as a separate process and checks the picture it writes, or the
 * refusal and what is left on disk. Maps are either built in memory by MapFile and saved in one
 * temporary folder shared by all tests, or read from the test data. initTestCase has to run first,
 * as it writes the two maps with extreme coordinates that several tests use by name. Expected
 * sizes follow one rule: a room is 50 pixels wide, and a margin of 20 is added on each side.
 */
#include "nonregularfiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

#include <sys/stat.h>

namespace {

// A map file of explored rooms at the given centres, each with a mask.
QByteArray MapFile(const QVector<QPair<QPoint, qint32>> &rooms)
{
    // A record is 808 bytes, with x at offset 0, y at 4 and the corridor mask at 32; the other
    // bytes stay zero. Files are plain records one after another, with no header.
    QByteArray file;
    for (const auto &[centre, mask] : rooms) {
        QByteArray record(808, '\0');
        auto put = [&record](int offset, qint32 v) {
            // Writes the lowest byte first whatever the machine's byte order. The cast to unsigned
            // keeps the shift well defined for negative values: -500 is 0xFFFFFE0C and is stored
            // as 0C FE FF FF.
            for (int i = 0; i < 4; ++i)
                record[offset + i] = char((quint32(v) >> (8 * i)) & 0xFF);
        };
        put(0, centre.x());
        put(4, centre.y());
        put(32, mask);
        file += record;
    }
    return file;
}

struct Run
{
    int status;
    QByteArray err;
};

Run Cli(const QStringList &args)
{
    QProcess process;
    process.start(QCoreApplication::applicationDirPath() + "/velmar-cli", args);
    // The exit code and the error text are read after this wait, once the process has ended. The
    // limit is 60 seconds.
    process.waitForFinished(60000);
    return {process.exitCode(), process.readAllStandardError()};
}

} // namespace

class CliRenderTest : public QObject
{
    Q_OBJECT
    QTemporaryDir mDir;

private slots:
    void initTestCase()
    {
        QFile file(mDir.filePath("both-ends.map"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The distance between these two rooms is 4294967295, which does not fit in an int, so the
        // width of the picture has to be worked out in a wider type.
        file.write(MapFile({{{std::numeric_limits<int>::min(), 0}, 0}, {{std::numeric_limits<int>::max(), 0}, 0}}));
        QFile far(mDir.filePath("far-apart.map"));
        QVERIFY(far.open(QIODevice::WriteOnly));
        far.write(MapFile({{{333, 275}, 0}, {{333 + 2000000, 275 + 2000000}, 0}}));
    }

    // Two rooms 2,000,000 pixels apart would make a picture of four
    // trillion pixels: refused at once, nothing written. As SVG it is two
    // rooms.
    void render_roomsFarApart_isRefusedAtOnceAsPng()
    {
        QElapsedTimer clock;
        clock.start();
        const QString out = mDir.filePath("far.png");
        const Run run = Cli({"render", mDir.filePath("far-apart.map"), "-o", out});
        QCOMPARE(run.status, 1);
        // The limit is half of the 60 seconds Cli waits, so a slow refusal is told apart from one
        // that comes before any drawing.
        QVERIFY2(clock.elapsed() < 30000, "the picture was started");
        const QString err = QString::fromUtf8(run.err);
        QVERIFY2(err.contains(QStringLiteral("Не удалось создать рисунок размером 2000090 × 2000090 точек: "
                                             "в рисунке PNG не больше 17 миллиардов точек")),
                 qPrintable(err));
        QVERIFY(!QFile::exists(out));
        const QString svg = mDir.filePath("far.svg");
        QCOMPARE(Cli({"render", mDir.filePath("far-apart.map"), "-o", svg}).status, 0);
        // The size of an SVG depends on the number of rooms and not on the area between them, so
        // two rooms stay far below a megabyte.
        QVERIFY(QFileInfo(svg).size() < 1000000);
    }

    // A device, a pipe or a link to a device as the output is refused and
    // stays what it was.
    void render_ontoSpecialFile_isRefused_data()
    {
        QTest::addColumn<QString>("kind");
        // The kind goes to MakeSpecial as it stands, except for "device", where the real /dev/full
        // is the output and nothing is made.
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("a link to /dev/null") << "/dev/null";
        QTest::newRow("/dev/full itself") << "device";
    }
    void render_ontoSpecialFile_isRefused()
    {
        QFETCH(QString, kind);
        QFile map(mDir.filePath("two.map"));
        QVERIFY(map.open(QIODevice::WriteOnly));
        map.write(MapFile({{{333, 275}, 4}, {{403, 275}, 64}}));
        // Closing writes the buffered bytes out before the other process reads the map.
        map.close();
        QString out = mDir.filePath("special.png");
        // The rows share this path, so the pipe left by the first row has to go before the link of
        // the second can be made.
        QFile::remove(out);
        if (kind == "device") {
            out = "/dev/full";
            if (!QFile::exists(out))
                QSKIP("/dev/full does not exist here");
        } else {
            const QString skip = MakeSpecial(kind, out);
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
        }
        struct stat before;
        // lstat looks at a link itself and not at its target, so a link replaced by an ordinary
        // file would be noticed.
        QVERIFY(::lstat(QFile::encodeName(out).constData(), &before) == 0);
        const Run run = Cli({"render", map.fileName(), "-o", out});
        QCOMPARE(run.status, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(QStringLiteral("»: это не файл")), run.err.constData());
        struct stat after;
        QVERIFY(::lstat(QFile::encodeName(out).constData(), &after) == 0);
        QCOMPARE(after.st_mode, before.st_mode);
        // The inode catches an output that was deleted and made again with the same type and
        // rights, which the mode alone would miss.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_rdev, before.st_rdev);
    }

    void render_drawsTheWholeMapCroppedToItsRooms_data()
    {
        QTest::addColumn<QPoint>("west");
        QTest::newRow("far from the window's area") << QPoint(1000, -500);
        // The room's left edge is 25 below its centre, and so below the smallest int: cropping
        // must not do this sum in 32 bits.
        QTest::newRow("at the lowest coordinates")
            << QPoint(std::numeric_limits<int>::min(), std::numeric_limits<int>::min());
    }
    void render_drawsTheWholeMapCroppedToItsRooms()
    {
        QFETCH(QPoint, west);
        // Two explored rooms joined east-west.
        QFile file(mDir.filePath("map.map"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Mask 4 opens the west room to the east and mask 64 opens the east room to the west.
        file.write(MapFile({{west, 4}, {west + QPoint(70, 0), 64}}));
        file.close();
        const QString out = mDir.filePath("map.png");
        const Run run = Cli({"render", file.fileName(), "-o", out});
        QCOMPARE(run.status, 0);
        QImage image(out);
        QVERIFY(!image.isNull());
        // rooms span 120 x 50 pixels, plus a margin of 20 on every side
        QCOMPARE(image.size(), QSize(160, 90));
        // an explored room is drawn with the explored-room picture
        const QImage known(QCoreApplication::applicationDirPath() + "/data/room_known.bmp");
        // The west room's picture starts at (20, 20), after the margin, so this is its pixel (25,
        // 10), compared with the same pixel of the bitmap scaled to 50 x 50.
        QCOMPARE(image.pixelColor(20 + 25, 20 + 10), known.scaled(50, 50).pixelColor(25, 10));
        // the corridor between them is drawn behind, in the gap
        QVERIFY(image.pixelColor(80, 45) != image.pixelColor(2, 2));
    }

    void render_atScaleOne_drawsWhatItAlwaysDrew()
    {
        // A map of every kind of room, icon, corridor and number length,
        // and the picture velmar-cli drew of it through the window's scene.
        const QString map = QFINDTESTDATA("cli/data/rendered.map");
        const QImage before(QFINDTESTDATA("cli/data/rendered.png"));
        QVERIFY(!map.isEmpty() && !before.isNull());
        const QString out = mDir.filePath("rendered.png");
        const Run run = Cli({"render", map, "-o", out});
        QCOMPARE(run.status, 0);
        const QImage now(out);
        // QImage's comparison also takes the pixel format into account, so both are brought to the
        // same one; after that a single differing pixel fails the test.
        QCOMPARE(now.convertToFormat(QImage::Format_RGB32), before.convertToFormat(QImage::Format_RGB32));
    }

    void render_scaleAndFormat_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("svg");
        // The fixture is 440 x 300 at 100 %.
        QTest::newRow("half") << QStringList{"--scale", "0.5"} << "half.png" << QSize(220, 150) << false;
        QTest::newRow("double") << QStringList{"--scale", "2"} << "double.png" << QSize(880, 600) << false;
        // 440 x 0.02 is 8.8, which becomes 9 pixels, and 300 x 0.02 is exactly 6.
        QTest::newRow("plain squares") << QStringList{"--scale", "0.02"} << "tiny.png" << QSize(9, 6) << false;
        QTest::newRow("svg by name") << QStringList{} << "map.svg" << QSize(440, 300) << true;
        // The name ends in .png, yet SVG is expected: the switch overrides the ending.
        QTest::newRow("svg by switch") << QStringList{"--svg", "--scale", "0.5"} << "svg.png" << QSize(220, 150)
                                       << true;
    }
    void render_scaleAndFormat()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, svg);
        const QString out = mDir.filePath(name);
        const Run run = Cli(QStringList{"render", QFINDTESTDATA("cli/data/rendered.map"), "-o", out} + options);
        QCOMPARE(run.status, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(400);
        // One comparison serves both formats: an SVG must begin with the XML declaration, and a
        // PNG must not.
        QCOMPARE(head.startsWith("<?xml"), svg);
        if (svg) {
            QVERIFY(head.contains(QStringLiteral("width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height()).toLatin1()));
        } else {
            QCOMPARE(QImage(out).size(), size);
        }
    }

    void render_reportsErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        // Status 2 stands for a wrong command line and 1 for a run that fails on its files or on
        // the size of the picture.
        QTest::newRow("no output") << QStringList{"render", "x.map"} << 2;
        QTest::newRow("two files") << QStringList{"render", "a.map", "b.map", "-o", "x.png"} << 2;
        QTest::newRow("missing map") << QStringList{"render", "нет.map", "-o", "x.png"} << 1;
        QTest::newRow("rooms at both ends of the coordinates")
            << QStringList{"render", "both-ends.map", "-o", "x.png"} << 1;
        // Rendering this map to PNG fails with status 1 anyway, so a 2 here shows that the scale
        // is refused before the map is drawn.
        QTest::newRow("scale not a number") << QStringList{"render", "both-ends.map", "-o", "x.png", "--scale", "x"}
                                            << 2;
        QTest::newRow("scale too large") << QStringList{"render", "both-ends.map", "-o", "x.png", "--scale", "5"}
                                         << 2;
        // The same map renders to SVG without trouble in a folder that exists, so this failure is
        // due to the output path.
        QTest::newRow("into a missing folder") << QStringList{"render", "far-apart.map", "-o", "нет/x.svg"} << 1;
    }
    void render_sideBeyondPng_isRefusedInRussian()
    {
        const Run run = Cli({"render", mDir.filePath("both-ends.map"), "-o", mDir.filePath("x.png")});
        QCOMPARE(run.status, 1);
        // The width is the distance of 4294967295 between the centres, plus 50 for the two half
        // rooms and 40 for the margins. A sum that wrapped round at 32 bits would show a small
        // number here.
        QVERIFY(QString::fromUtf8(run.err).contains(QStringLiteral("Не удалось создать рисунок размером 4294967385 × 90 точек")));
    }

    void render_reportsErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        // Moves file names into the temporary folder and leaves switches and scale values alone.
        // As arg is a reference, the list itself changes.
        for (QString &arg : args)
            if (arg.endsWith(".map") || arg.endsWith(".png") || arg.endsWith(".svg"))
                arg = mDir.filePath(arg);
        const Run run = Cli(args);
        QCOMPARE(run.status, status);
        QVERIFY(run.err.startsWith("velmar-cli: "));
        // In Russian, with the reason in Russian: no text of the system's
        // own in English.
        const QString first = QString::fromUtf8(run.err.left(run.err.indexOf('\n')));
        QVERIFY2(first.contains(QRegularExpression(QStringLiteral("[а-яё]{3}"))), qPrintable(first));
        if (args.last().endsWith("нет/x.svg")) // the reason the program gives, not only the system's
            QVERIFY2(first.contains(QStringLiteral("»: папка не найдена")), qPrintable(first));
        // A failed run prints a single line, while a wrong command line may be followed by more
        // text.
        if (status == 1)
            QCOMPARE(run.err.count('\n'), 1);
        // The folder is shared, but the other test that names x.png expects a refusal too, so a
        // file found here means that a refused run left output behind.
        QVERIFY(!QFile::exists(mDir.filePath("x.png")));
    }
};

QTEST_GUILESS_MAIN(CliRenderTest)
#include "tst_cli_render.moc"
