// Pictures of a map written to files: a PNG drawn in bands or in runs of a
// row is the picture drawn at once, an SVG is well-formed with one <use> a
// room and each picture defined once, and a size PNG cannot hold is refused
// before anything is written.

#include "model/nullmapview.h"
#include "render/mapexport.h"
#include "render/programfont.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <map>

#include <sys/stat.h>

namespace {

// The path is taken from the running QCoreApplication, so call this from test bodies and not from
// a static initialiser.
QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

// A grid of columns x rows rooms 70 pixels apart, each joined to its east
// and south neighbours, numbered, with an icon in every few rooms; room 1
// is deleted and room 2 (in a grid that has one) unexplored.
struct GridMap
{
    TMap map;
    NullMapView view;

    // Rooms are added row by row, so room k is j * columns + i. The second pass finds neighbours
    // by that sum and needs every record to exist first. In a 3-column grid room 0 is joined to
    // room 1 by direction 3 and to room 3 by direction 5.
    GridMap(int columns, int rows)
    {
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const int k = map.AddRoomRecordAt(100 + 70 * i, 80 + 70 * j, false);
                RoomBody &r = map.Rooms[size_t(k)];
                r.Id = k;
                r.Number = QString::number(k * 37);
                r.Golems = k % 4;
                r.Fountain = k % 7 == 3 ? 2 : 0;
                r.HasExit = k == 5;
            }
        map.NextId = map.RoomCount();
        // The 2 x 1 grids used below have only rooms 0 and 1, so index 2 would be past the end.
        if (map.RoomCount() > 2)
            map.Rooms[2].Unexplored = true;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const int k = j * columns + i;
                auto join = [&](int other, int d) {
                    // Each pair is joined once, from its western or northern room, so both
                    // directions of the link must be set here.
                    map.Link(k, d) = other;
                    map.Link(other, Opposite(d)) = k;
                    view.AddCorridorPicture(map, k, other, d);
                };
                // The last column has no east neighbour. Without the check, room 2 of a 3-column
                // grid would be joined to room 3, the start of the next row.
                if (i + 1 < columns)
                    join(k + 1, 3);
                if (j + 1 < rows)
                    join(k + columns, 5);
            }
        view.RedrawMap(map);
        // Room 1 is forgotten only after its links and corridor pictures were made, so the exports
        // meet a map with a room really deleted, not one that never had it.
        map.Forget(1);
    }
};

} // namespace

// The tests share one temporary folder and keep apart by file name, so a check that no file exists
// cannot be misled by another test's output. Keep the names distinct when adding a test.
class MapExportTest : public QObject
{
    Q_OBJECT
    QTemporaryDir mDir;

private slots:
    void png_inBandsOrRuns_isThePictureDrawnAtOnce_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qint64>("bandPixels");
        // The limits are chosen against the row width of the 20-column picture. At full size 5000
        // pixels have room for three whole rows and 300 for less than one. At half size 2000 have
        // room for two rows, and at a tenth 40 again fall short of one.
        QTest::newRow("bands of a few rows") << 1.0 << qint64(5000);
        QTest::newRow("rows in runs") << 1.0 << qint64(300);
        QTest::newRow("half size, bands") << 0.5 << qint64(2000);
        QTest::newRow("plain squares, runs") << 0.1 << qint64(40);
    }
    void png_inBandsOrRuns_isThePictureDrawnAtOnce()
    {
        QFETCH(qreal, scale);
        QFETCH(qint64, bandPixels);
        // 1,450 x 730 map pixels: many bands, and rows wider than a run.
        GridMap grid(20, 10);
        MapPictures pictures(DataDir(), {});
        MapDrawing drawing(grid.map, pictures, ProgramFont(11), Qt::black);
        MapExport request;
        request.area = MapExport::WholeMap(drawing);
        request.scale = scale;

        // The reference is painted in one go on the background that the export is to use. Its
        // format has no alpha, so the comparison below is about colours only.
        QImage whole(int(request.Width()), int(request.Height()), QImage::Format_RGB32);
        whole.fill(request.background);
        {
            // The inner scope ends the painter before the image is read and compared.
            QPainter painter(&whole);
            drawing.Paint(painter, whole.rect(), request.area.topLeft(), scale);
        }
        // Set only now, and only Write() sees it: the reference above was painted by the drawing
        // directly, without the request.
        request.bandPixels = bandPixels;
        const QString path = mDir.filePath(QStringLiteral("banded.png"));
        const Outcome written = request.Write(drawing, path, MapExport::Png);
        QVERIFY2(written.ok(), qPrintable(written.Error));
        const QImage banded(path);
        QCOMPARE(banded.size(), whole.size());
        // The format of an image loaded from a file is up to the reader, and QImages of different
        // formats never compare equal, hence the conversion first.
        QCOMPARE(banded.convertToFormat(QImage::Format_RGB32), whole);
        // Rooms were drawn, not only the background.
        QVERIFY(whole.pixel(whole.width() / 2, whole.height() / 2) != request.background.rgb()
                || whole.pixel(whole.width() / 3, whole.height() / 3) != request.background.rgb());
    }

    void png_withLegend_putsItUnderTheMap()
    {
        GridMap grid(3, 2);
        MapPictures pictures(DataDir(), {});
        MapDrawing drawing(grid.map, pictures, ProgramFont(11), Qt::black);
        MapExport request;
        request.area = MapExport::WholeMap(drawing);
        request.legend = QImage(400, 30, QImage::Format_RGB32);
        request.legend.fill(Qt::red);
        const QString path = mDir.filePath(QStringLiteral("legend.png"));
        QVERIFY(request.Write(drawing, path, MapExport::Png).ok());
        const QImage image(path);
        // 3 x 2 rooms: 230 x 160 with the margins; the legend is wider.
        QCOMPARE(image.size(), QSize(400, 160 + 30));
        // The last pixel of the last row: 160 rows of map and 30 of legend end at row 189, and the
        // legend's 400 columns end at 399.
        QCOMPARE(image.pixelColor(399, 189), QColor(Qt::red));
        // Column 399 lies beyond the 230-pixel map. It exists only because the legend widened the
        // picture, and must be filled with the background.
        QCOMPARE(image.pixelColor(399, 0), request.background);
    }

    void svg_isWellFormed_withAUsePerRoomAndEachPictureOnce()
    {
        GridMap grid(6, 4);
        MapPictures pictures(DataDir(), {});
        MapDrawing drawing(grid.map, pictures, ProgramFont(11), Qt::black);
        MapExport request;
        request.area = MapExport::WholeMap(drawing);
        request.scale = 2;
        const QString path = mDir.filePath(QStringLiteral("map.svg"));
        const Outcome written = request.Write(drawing, path, MapExport::Svg);
        QVERIFY2(written.ok(), qPrintable(written.Error));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        std::map<QString, int> defined, used;
        int texts = 0;
        QString width;
        // After an error the reader never reaches EndDocument, so the loop must stop on hasError()
        // too. The error itself is reported after the loop.
        while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
            if (!xml.isStartElement())
                continue;
            // The href of a <use> is looked up by its namespace, so the prefix written in the file
            // does not matter. An <image> without an id counts as no definition.
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == QLatin1String("svg"))
                width = a.value(QLatin1String("width")).toString();
            else if (xml.name() == QLatin1String("image") && a.hasAttribute(QLatin1String("id")))
                ++defined[a.value(QLatin1String("id")).toString()];
            else if (xml.name() == QLatin1String("use"))
                ++used[a.value(QLatin1String("http://www.w3.org/1999/xlink"), QLatin1String("href")).toString()];
            else if (xml.name() == QLatin1String("text"))
                ++texts;
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber())));
        // 24 rooms, one deleted: 22 known and one unexplored.
        QCOMPARE(used[QStringLiteral("#room-known")], 22);
        QCOMPARE(used[QStringLiteral("#room-unexplored")], 1);
        QCOMPARE(texts, 23);
        // The width carries the scale: six columns span 5 * 70 pixels between centres, 90 more
        // make 440, and doubled that is 880.
        QCOMPARE(width, QString::number(2 * (5 * 70 + 50 + 40)));
        for (const auto &[id, count] : defined)
            QVERIFY2(count == 1, qPrintable(id));
        // Every reference must lead to a definition; mid(1) drops the leading #, so "#room-known"
        // is sought as "room-known".
        for (const auto &[href, count] : used)
            QVERIFY2(defined.count(href.mid(1)) == 1, qPrintable(href));
        QVERIFY(defined.count(QStringLiteral("room-loaded")) == 0); // not shown, not defined
        // The grid is joined by directions 3 and 5 only, so the pictures of the north-south
        // corridors are expected under 1, not under 5.
        QVERIFY(used[QStringLiteral("#corridor-3")] > 0 && used[QStringLiteral("#corridor-1")] > 0);
    }

    void png_tooWide_isRefusedAndWritesNothing()
    {
        GridMap grid(2, 1);
        MapPictures pictures(DataDir(), {});
        MapDrawing drawing(grid.map, pictures, ProgramFont(11), Qt::black);
        MapExport request;
        // Times the scale of 4 this is 4000000000 x 40. The width does not fit a signed 32-bit
        // int, so the message also shows that the size is worked out in a wider type.
        request.area = QRectF(0, 0, 1e9, 10);
        request.scale = 4;
        const QString path = mDir.filePath(QStringLiteral("huge.png"));
        const Outcome written = request.Write(drawing, path, MapExport::Png);
        QVERIFY(written.Error.startsWith(QStringLiteral("Не удалось создать рисунок размером 4000000000 × 40")));
        QVERIFY(!QFile::exists(path));
    }

    // Sides a PNG can hold, but far too many pixels in all: refused before
    // the file is made. The same area as SVG is written.
    void png_tooManyPixels_isRefusedAndWritesNothing()
    {
        GridMap grid(2, 1);
        MapPictures pictures(DataDir(), {});
        MapDrawing drawing(grid.map, pictures, ProgramFont(11), Qt::black);
        MapExport request;
        // Each side is far below the 2147483647 a PNG header allows, but the product is about 4 *
        // 10^12 pixels, so only a limit on the total can refuse it.
        request.area = QRectF(0, 0, 2000090, 2000090);
        const QString path = mDir.filePath(QStringLiteral("far.png"));
        const Outcome written = request.Write(drawing, path, MapExport::Png);
        QCOMPARE(written.Error, QStringLiteral("Не удалось создать рисунок размером 2000090 × 2000090 точек: в рисунке "
                                               "PNG не больше 17 миллиардов точек. Уменьшите масштаб или выберите SVG."));
        QVERIFY(!QFile::exists(path));
        request.area = QRectF(0, 0, 131072, 131072); // exactly the most pixels
        QVERIFY(request.Width() * request.Height() == MapExport::LargestPngPixels);
        // 131072 * 131072 is 17179869184 pixels, too many to write in a test. Stopping at the
        // first progress report is enough: the error is then the interruption and not the size,
        // which shows that the limit itself is still allowed.
        request.progress = [](double) { return false; };
        QCOMPARE(request.Write(drawing, path, MapExport::Png).Error, QStringLiteral("Экспорт изображения прерван"));
        request.area = QRectF(0, 0, 2000090, 2000090);
        // Left in place, the callback would stop the SVG as well.
        request.progress = {};
        QVERIFY(request.Write(drawing, mDir.filePath(QStringLiteral("far.svg")), MapExport::Svg).ok());
    }

    // The one check every writer makes: a pipe or a device is never
    // replaced by the picture.
    void export_ontoSpecialFile_isRefused()
    {
        GridMap grid(2, 1);
        MapPictures pictures(DataDir(), {});
        MapDrawing drawing(grid.map, pictures, ProgramFont(11), Qt::black);
        MapExport request;
        request.area = MapExport::WholeMap(drawing);
        const QString pipe = mDir.filePath(QStringLiteral("pipe.png"));
        // Nobody reads from this pipe, and opening such a pipe for writing normally waits for a
        // reader. The refusal therefore has to come before the target is opened, or the test could
        // hang.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        for (const MapExport::Format format : {MapExport::Png, MapExport::Svg}) {
            const Outcome written = request.Write(drawing, pipe, format);
            QCOMPARE(written.Error, QStringLiteral("Не удалось записать рисунок «%1»: это не файл").arg(pipe));
            // Checked inside the loop, so that the second format is tried on a pipe known to have
            // survived the first.
            QVERIFY(QFileInfo::exists(pipe) && !QFileInfo(pipe).isFile());
        }
    }

    void export_stopped_leavesNoFile()
    {
        GridMap grid(4, 4);
        MapPictures pictures(DataDir(), {});
        MapDrawing drawing(grid.map, pictures, ProgramFont(11), Qt::black);
        MapExport request;
        request.area = MapExport::WholeMap(drawing);
        // The 4 x 4 grid makes a picture of 300 x 300, and 1000 pixels hold three rows of it, so
        // the export is stopped with most of the picture still to come.
        request.bandPixels = 1000;
        request.progress = [](double) { return false; };
        const QString path = mDir.filePath(QStringLiteral("stopped.png"));
        QCOMPARE(request.Write(drawing, path, MapExport::Png).Error, QStringLiteral("Экспорт изображения прерван"));
        QVERIFY(!QFile::exists(path));
    }
};

// Fonts and painted text need a GUI application object, which this macro creates.
QTEST_MAIN(MapExportTest)
#include "tst_mapexport.moc"
