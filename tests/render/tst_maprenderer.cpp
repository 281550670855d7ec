// The plain map picture: the sketch keeps every room that is not deleted
// and finds the rooms of a part of the map by their cells; the renderer
// puts dots, squares and corridor lines where the rooms are, the same
// through the quick pixel path and through QPainter.

#include "model/growth.h"
#include "model/nullmapview.h"
#include "render/maprenderer.h"
#include "render/mapsketch.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

#include <set>

namespace {

const QColor Background(Qt::white);

// Rooms at the given centres, with the given corridor bits.
TMap MakeMap(const QVector<QPoint> &centres, const QVector<qint32> &corridors = {})
{
    TMap map;
    for (int i = 0; i < centres.size(); ++i) {
        const int k = map.AddRoomRecordAt(centres[i].x(), centres[i].y(), false);
        map.Rooms[size_t(k)].Id = k;
        map.Rooms[size_t(k)].Corridors = i < corridors.size() ? corridors[i] : 0;
    }
    map.NextId = map.RoomCount();
    return map;
}

QImage Paint(const MapSketch &sketch, QSize size, QPointF topLeft, qreal scale, bool throughPainter)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Background);
    QPainter painter(&image);
    // A clip leaves the pixel path to QPainter.
    if (throughPainter)
        painter.setClipRect(image.rect());
    MapRenderer().Paint(painter, sketch, image.rect(), topLeft, scale);
    return image;
}

} // namespace

class MapRendererTest : public QObject
{
    Q_OBJECT

private slots:
    void sketch_leavesOutDeletedRoomsAndKeepsKinds()
    {
        TMap map = MakeMap({{100, 100}, {170, 100}, {240, 100}, {310, 100}});
        NullMapView view;
        view.RedrawMap(map); // gives every room its picture
        map.Forget(1);
        map.Rooms[2].Unexplored = true;
        map.Rooms[3].FromArchive = true;
        map.Rooms[3].Unexplored = true;
        const MapSketch sketch(map, QPoint(100, 0));
        QCOMPARE(sketch.RoomCount(), 3);
        QCOMPARE(sketch.Bounds(), QRectF(-25, 75, 260, 50));
        std::set<std::pair<qreal, int>> seen;
        sketch.ForEachRoomNear(sketch.Bounds(), [&](qreal x, qreal y, const MapSketch::Room &r) {
            QCOMPARE(y, 100.0);
            seen.insert({x, r.kind});
        });
        const std::set<std::pair<qreal, int>> expected = {
            {0, MapSketch::Known}, {140, MapSketch::Unexplored}, {210, MapSketch::Loaded}};
        QCOMPARE(seen, expected);
        QVERIFY(MapSketch(MakeMap({})).Bounds().isEmpty());
    }

    // Whatever part is asked for, every room whose centre lies in it is
    // visited, also on a map spread over the whole range of coordinates
    // (its cells then grow wider).
    void sketch_visitsEveryRoomOfAnArea_data()
    {
        QTest::addColumn<qint64>("spread");
        QTest::newRow("a few thousand pixels") << qint64(5000);
        QTest::newRow("the whole 32 bits") << qint64(4294967295LL);
    }
    void sketch_visitsEveryRoomOfAnArea()
    {
        QFETCH(qint64, spread);
        QRandomGenerator rng(7);
        QVector<QPoint> centres;
        for (int i = 0; i < 3000; ++i)
            centres.append(QPoint(int(qint64(rng.generate64() % quint64(spread)) - spread / 2),
                                  int(qint64(rng.generate64() % quint64(spread)) - spread / 2)));
        centres.append(QPoint(INT_MIN, INT_MAX));
        const TMap map = MakeMap(centres);
        const MapSketch sketch(map);
        QCOMPARE(sketch.RoomCount(), centres.size());
        for (int k = 0; k < 40; ++k) {
            const qreal w = qreal(spread) * rng.bounded(0.5);
            const QRectF area(qreal(spread) * (rng.bounded(1.0) - 0.6), qreal(spread) * (rng.bounded(1.0) - 0.6), w, w);
            std::multiset<std::pair<qreal, qreal>> expected, seen;
            for (const QPoint &c : centres)
                if (area.contains(QPointF(c)))
                    expected.insert({c.x(), c.y()});
            sketch.ForEachRoomNear(area, [&](qreal x, qreal y, const MapSketch::Room &) {
                if (area.contains(QPointF(x, y)))
                    seen.insert({x, y});
            });
            QCOMPARE(seen, expected);
        }
    }

    // Dots, then squares and lines: each drawn where its room is, the pixel
    // path and QPainter alike.
    void paint_putsRoomsAndCorridorsWhereTheyAre_data()
    {
        QTest::addColumn<bool>("throughPainter");
        QTest::newRow("pixels") << false;
        QTest::newRow("painter") << true;
    }
    void paint_putsRoomsAndCorridorsWhereTheyAre()
    {
        QFETCH(bool, throughPainter);
        // 0 and 1 joined east-west; 2 alone, south of 0, unexplored
        TMap map = MakeMap({{1000, 1000}, {1070, 1000}, {1000, 1140}}, {DirectionBit(3), DirectionBit(7)});
        map.Rooms[2].Unexplored = true;
        const MapSketch sketch(map);
        const MapRenderer::Colours colours = MapRenderer::DefaultColours();

        // 2 %: each room one dot of its kind's dark colour, nothing else
        const QImage dots = Paint(sketch, QSize(40, 40), QPointF(500, 500), 0.02, throughPainter);
        QCOMPARE(dots.pixelColor(10, 10), colours.kinds[MapSketch::Known].edge);
        QCOMPARE(dots.pixelColor(11, 10), colours.kinds[MapSketch::Known].edge);
        QCOMPARE(dots.pixelColor(10, 12), colours.kinds[MapSketch::Unexplored].edge);
        int marked = 0;
        for (int y = 0; y < dots.height(); ++y)
            for (int x = 0; x < dots.width(); ++x)
                marked += dots.pixelColor(x, y) != Background;
        QCOMPARE(marked, 3);

        // 20 %: squares of ten pixels with outlines, a corridor line between
        // 0 and 1 and none between 0 and 2
        const QImage squares = Paint(sketch, QSize(100, 100), QPointF(900, 900), 0.2, throughPainter);
        QCOMPARE(squares.pixelColor(20, 20), colours.kinds[MapSketch::Known].fill);
        QCOMPARE(squares.pixelColor(20, 48), colours.kinds[MapSketch::Unexplored].fill);
        QCOMPARE(squares.pixelColor(27, 20), colours.corridor);
        QCOMPARE(squares.pixelColor(20, 34), Background);
        QCOMPARE(squares.pixelColor(60, 60), Background);

        // a room just outside the target still paints what reaches into it
        const QImage edge = Paint(sketch, QSize(20, 20), QPointF(1030, 980), 1, throughPainter);
        QCOMPARE(edge.pixelColor(3, 20 - 1), colours.corridor);
        QCOMPARE(edge.pixelColor(19, 10), colours.kinds[MapSketch::Known].fill);
    }
};

QTEST_MAIN(MapRendererTest)
#include "tst_maprenderer.moc"
