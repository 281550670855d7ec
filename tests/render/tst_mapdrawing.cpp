// The drawing that paints the map area and the exported pictures: where it
// paints corridor pictures wherever the rooms lie, and what a point of the
// map meets, which must be what is painted topmost there.

#include "model/appstate.h"
#include "model/tmap.h"
#include "render/mapdrawing.h"
#include "render/mappictures.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

namespace {

QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

int AddRoom(TMap &map, qint32 x, qint32 y)
{
    const int k = map.AddRoomRecord(false);
    map.SetRoomPosition(k, x, y);
    map.Rooms[size_t(k)].Id = k;
    map.Rooms[size_t(k)].Unexplored = false;
    return k;
}

// Two rooms 70 px apart across `centre`, linked east-west, with the
// corridor picture between them.
void AddCorridorAt(TMap &map, QPoint centre)
{
    const int a = AddRoom(map, centre.x() - 35, centre.y());
    const int b = AddRoom(map, centre.x() + 35, centre.y());
    map.Rooms[size_t(a)].Corridors |= DirectionBit(3);
    map.Rooms[size_t(b)].Corridors |= DirectionBit(7);
    map.Link(a, 3) = b;
    map.Link(b, 7) = a;
    map.Perexod.append(ViewHandle(map.Perexod.size() + 1), a, b);
}

// A 50 x 50 square of the map around a point as the drawing paints it.
QImage PaintedAround(MapDrawing &drawing, QPointF centre)
{
    QImage image(50, 50, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawing.Paint(painter, image.rect(), centre - QPointF(25, 25), 1);
    return image;
}

using Part = MapDrawing::Part;

} // namespace

class MapDrawingTest : public QObject
{
    Q_OBJECT

private slots:
    // A corridor picture paints at its place wherever it lies: off the
    // origin either way, far out, on the edges of the squares the drawing
    // indexes by, and after every room moved. Each looks like the one near
    // the origin.
    void corridorPictures_keepTheirPlaceAnywhere()
    {
        AppState state;
        TMap &map = state.CreateMap();
        const qint32 far = 2147483000;
        // Far enough apart that no two meet in the squares compared.
        const QPoint centres[] = {{100, 100}, {255, 600},  {256, 900},  {256, 1280},        {511, 1791},
                                  {-1, -1},   {-256, 100}, {-257, 300}, {-1000000, 999999}, {far, -far},
                                  {-far, far}};
        for (const QPoint &c : centres)
            AddCorridorAt(map, c);
        MapPictures pictures(DataDir(), [](const QString &) {});
        MapDrawing drawing(map, pictures, QFont(), Qt::black);
        const QImage reference = PaintedAround(drawing, centres[0]);
        QImage empty(50, 50, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        QVERIFY(reference != empty);
        for (const QPoint &c : centres)
            QVERIFY2(PaintedAround(drawing, c) == reference, qPrintable(QStringLiteral("%1,%2").arg(c.x()).arg(c.y())));

        // Every room moved: the pictures made before and after alike.
        map.MoveAll(-37, 5000);
        drawing.Move(-37, 5000);
        const int before = map.RoomCount();
        AddCorridorAt(map, {-37 + 1100, 5000 + 1100});
        drawing.UpdateRooms({before, before + 1});
        QVERIFY(PaintedAround(drawing, QPointF(-37 + 1100, 5000 + 1100)) == reference);
        QVERIFY(PaintedAround(drawing, QPointF(256 - 37, 1280 + 5000)) == reference);
        QVERIFY(PaintedAround(drawing, QPointF(256, 1280)) != reference);
    }

    // What a point meets is what is painted topmost there. Room 0 at
    // (100, 100) and room 1 at (120, 100) overlap, as rooms a file places
    // off the grid do: room pictures stack with the first room in front,
    // icons over every room picture, numbers over everything, the frame
    // behind everything right after a click and over the room pictures
    // once the map is redrawn.
    void hitAt_findsWhatIsPaintedOnTop()
    {
        AppState state;
        TMap &map = state.CreateMap();
        AddRoom(map, 100, 100);
        AddRoom(map, 120, 100);
        AddRoom(map, 2147483000, -2147483000);
        map.Rooms[0].HasExit = true;
        map.Rooms[1].Number = QStringLiteral("12");
        MapPictures pictures(DataDir(), [](const QString &) {});
        MapDrawing drawing(map, pictures, QFont(), Qt::black);

        MapDrawing::FrameMark none;
        MapDrawing::FrameMark frame;
        frame.shown = true;
        frame.room = 1;
        frame.corner = QPointF(120 - RoomLook::FrameReach, 100 - RoomLook::FrameReach);
        frame.picture = pictures.Transparent(QStringLiteral("roomselect.bmp")).toImage();
        QVERIFY(!frame.picture.isNull());
        // The frame's left edge, where it lies over room 0's picture, and its
        // middle, where it paints nothing.
        QVERIFY(qAlpha(frame.picture.pixel(0, 27)) != 0);
        QVERIFY(qAlpha(frame.picture.pixel(37, 1)) != 0);
        QVERIFY(qAlpha(frame.picture.pixel(27, 40)) == 0);
        MapDrawing::FrameMark over = frame;
        over.behindAll = false;

        // The exit icon's box: its right edge 3 px inside room 0's right
        // edge, its bottom 7 px above the centre.
        const QImage exit = pictures.Transparent(QStringLiteral("exit.bmp")).toImage();
        QVERIFY(!exit.isNull());
        const QPointF onExit(122 - exit.width() / 2.0, 93 - exit.height() / 2.0);

        const struct
        {
            QPointF point;
            const MapDrawing::FrameMark &frame;
            int room;
            Part part;
        } cases[] = {
            {{120, 100}, none, 1, Part::Label},     // the number over both pictures
            {{110, 120}, none, 0, Part::Picture},   // both pictures: the first room's
            {{140, 120}, none, 1, Part::Picture},
            {{75, 120}, none, 0, Part::Picture},    // a picture's first column
            {{74.9, 120}, none, -1, Part::Nothing}, // left of it
            {{144.9, 120}, none, 1, Part::Picture}, // its last column
            {{145, 120}, none, -1, Part::Nothing},
            {onExit, none, 0, Part::Icon},          // the icon over room 1's picture
            {{93, 100}, frame, 0, Part::Picture},   // the frame behind room 0
            {{93, 100}, over, 1, Part::Frame},      // and over it once redrawn
            {{130, 74}, frame, 1, Part::Frame},     // the frame where nothing else is
            {{130, 113}, over, 1, Part::Picture},   // its empty middle
            {{120, 113}, over, 0, Part::Picture},
            {{2147483000, -2147483000}, none, 2, Part::Picture},
        };
        for (const auto &c : cases) {
            const MapDrawing::Hit hit = drawing.HitAt(c.point, c.frame);
            const QString what = QStringLiteral("%1,%2").arg(c.point.x()).arg(c.point.y());
            QVERIFY2(hit.room == c.room, qPrintable(what + QStringLiteral(" room %1").arg(hit.room)));
            QVERIFY2(hit.part == c.part, qPrintable(what + QStringLiteral(" part %1").arg(int(hit.part))));
        }
        // Of two rooms 5 px apart, the later one's exit and number are in
        // front of the earlier one's.
        AddRoom(map, 500, 100);
        AddRoom(map, 505, 100);
        map.Rooms[3].HasExit = map.Rooms[4].HasExit = true;
        map.Rooms[3].Number = map.Rooms[4].Number = QStringLiteral("8");
        drawing.UpdateRooms({3, 4});
        QCOMPARE(drawing.HitAt({515, 85}, none).room, 4);
        QCOMPARE(drawing.HitAt({515, 85}, none).part, Part::Icon);
        QCOMPARE(drawing.HitAt({507, 85}, none).room, 3);
        QCOMPARE(drawing.HitAt({503, 100}, none).room, 4);
        QCOMPARE(drawing.HitAt({503, 100}, none).part, Part::Label);
        QCOMPARE(drawing.HitAt({480, 120}, none).room, 3);

        // A deleted room meets nothing; where it covered room 1, room 1 is met.
        map.SetRoomPosition(0, 0, 0);
        map.Forget(0);
        drawing.UpdateRooms({0});
        QCOMPARE(drawing.HitAt({110, 120}, none).room, 1);
        QCOMPARE(drawing.HitAt({80, 120}, none).part, Part::Nothing);
    }
};

QTEST_MAIN(MapDrawingTest)
#include "tst_mapdrawing.moc"
