#include "model/appstate.h"
#include "model/growth.h"
#include "model/tmap.h"
#include "render/iconplacement.h"
#include "render/mapdrawing.h"
#include "window/mapscene.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <limits>
#include <map>

namespace {

QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

// The client area as the map area paints it, with the pictures of `data`,
// on a transparent background.
QImage Painted(const TMap &map, const QString &data)
{
    const QSize client(MapScene::ClientWidth, MapScene::ClientHeight);
    QImage image(client, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    MapPictures pictures(data, [](const QString &) {});
    MapDrawing drawing(map, pictures, QFont(), Qt::black);
    drawing.Paint(painter, image.rect(), QPointF(0, 0), 1);
    return image;
}

// A room picture's 50 x 50 square around a room's centre.
QRect RoomSquare(const QPoint &centre)
{
    return QRect(centre - QPoint(25, 25), QSize(50, 50));
}

// Links rooms a and b by a corridor leaving a in direction d, and asks the
// scene for its picture, as growing does.
void AddCorridor(MapScene &scene, TMap &map, int a, int b, int d)
{
    map.Rooms[size_t(a)].Corridors |= DirectionBit(d);
    map.Rooms[size_t(b)].Corridors |= DirectionBit(Opposite(d));
    map.Link(a, d) = b;
    map.Link(b, Opposite(d)) = a;
    scene.AddCorridorPicture(map, a, b, d);
}

} // namespace

class MapSceneTest : public QObject
{
    Q_OBJECT

private slots:
    // Icons stand by their right and bottom edges: fountains and marks
    // with the right edge 5 px left of the room's centre, golems,
    // treasures and the exit 3 px inside the room's right edge; a fountain
    // on the room's bottom edge, golems and treasures 3 px above it, the
    // exit and marks 7 px above the centre.
    void iconPlacement_linesIconsUpByTheirEdges_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("slot");
        QTest::addColumn<qint64>("x");
        QTest::addColumn<qint64>("y");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("top");
        const qint64 lowest = std::numeric_limits<qint32>::min();
        const qint64 highest = std::numeric_limits<qint32>::max();
        QTest::newRow("fountain") << 3 << int(IconPlacement::FountainSlot) << qint64(300) << qint64(200)
                                  << QSize(14, 18) << qint64(281) << qint64(207);
        QTest::newRow("golem") << 6 << int(IconPlacement::GolemSlot) << qint64(300) << qint64(200) << QSize(20, 30)
                               << qint64(302) << qint64(192);
        QTest::newRow("exit") << 9 << int(IconPlacement::ExitSlot) << qint64(300) << qint64(200) << QSize(20, 10)
                              << qint64(302) << qint64(183);
        QTest::newRow("mark") << 13 << int(IconPlacement::MarkSlot) << qint64(300) << qint64(200) << QSize(8, 8)
                              << qint64(287) << qint64(185);
        QTest::newRow("treasure") << 15 << int(IconPlacement::TreasureSlot) << qint64(300) << qint64(200)
                                  << QSize(20, 15) << qint64(302) << qint64(207);
        QTest::newRow("mark at the lowest place") << 10 << int(IconPlacement::MarkSlot) << lowest << lowest
                                                  << QSize(10, 10) << lowest - 15 << lowest - 17;
        QTest::newRow("golem at the highest place") << 8 << int(IconPlacement::GolemSlot) << highest << highest
                                                    << QSize(10, 10) << highest + 12 << highest + 12;
    }
    void iconPlacement_linesIconsUpByTheirEdges()
    {
        QFETCH(int, code);
        QFETCH(int, slot);
        QFETCH(qint64, x);
        QFETCH(qint64, y);
        QFETCH(QSize, picture);
        QFETCH(qint64, left);
        QFETCH(qint64, top);
        const IconPlacement *placement = IconPlacement::ForCode(code);
        QVERIFY(placement);
        QCOMPARE(int(placement->slot), slot);
        const IconPlacement::Corner corner = placement->TopLeft(x, y, picture.width(), picture.height());
        QCOMPARE(corner.left, left);
        QCOMPARE(corner.top, top);
    }

    void iconPlacement_knowsOnlyItsCodes()
    {
        for (int code : {-6, -1, 0, 16})
            QVERIFY2(!IconPlacement::ForCode(code), qPrintable(QString::number(code)));
        const int emptied[] = {IconPlacement::FountainSlot, IconPlacement::GolemSlot, IconPlacement::ExitSlot,
                               IconPlacement::MarkSlot, IconPlacement::TreasureSlot};
        for (int code = -5; code <= -1; ++code)
            QCOMPARE(IconPlacement::SlotEmptiedBy(code), emptied[-code - 1]);
        for (int code : {-6, 0, 1, 15})
            QCOMPARE(IconPlacement::SlotEmptiedBy(code), -1);
    }

    // A picture file that is missing or cannot be read is told once for
    // each burst of work that needs it (a redraw ends one), however many
    // rooms, corridors or icons need it. A room then shows a grey square,
    // a corridor or an icon nothing.
    void brokenPictures_areToldOnceAndLeaveAGreyRoomOrNothing_data()
    {
        QTest::addColumn<QString>("file"); // empty: every picture is there
        QTest::addColumn<bool>("missing"); // else: a file that is no picture
        QTest::newRow("all there") << QString() << false;
        QTest::newRow("room missing") << "room_known.bmp" << true;
        QTest::newRow("room unreadable") << "room_known.bmp" << false;
        QTest::newRow("corridor missing") << "n3.bmp" << true;
        QTest::newRow("corridor unreadable") << "n3.bmp" << false;
        QTest::newRow("icon missing") << "luck.bmp" << true;
        QTest::newRow("icon unreadable") << "luck.bmp" << false;
    }
    void brokenPictures_areToldOnceAndLeaveAGreyRoomOrNothing()
    {
        QFETCH(QString, file);
        QFETCH(bool, missing);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        for (const QFileInfo &info : QDir(DataDir()).entryInfoList(QDir::Files))
            QVERIFY(QFile::copy(info.filePath(), data.filePath(info.fileName())));
        if (!file.isEmpty()) {
            QVERIFY(QFile::remove(data.filePath(file)));
            if (!missing) {
                QFile garbage(data.filePath(file));
                QVERIFY(garbage.open(QIODevice::WriteOnly));
                garbage.write(QByteArray(300, 'x'));
            }
        }
        AppState state;
        MapScene scene(data.path() + '/');
        QStringList told;
        connect(&scene, &MapScene::PictureError, this, [&](const QString &error) { told << error; });
        // Reading ahead, before any map, tells nothing; the map tells below.
        scene.ReadPicturesAhead();
        QVERIFY(told.isEmpty());
        TMap &map = state.CreateMap();
        // Five known rooms in a row; the last has no corridor and no icon.
        const QPoint centres[] = {{100, 100}, {170, 100}, {240, 100}, {310, 100}, {450, 100}};
        for (const QPoint &c : centres) {
            const int k = map.AddRoomRecord(false);
            map.SetRoomPosition(k, c.x(), c.y());
            map.Rooms[k].Id = k;
            map.Rooms[k].Unexplored = false;
        }

        // The first burst: two corridors from west to east, fountains in
        // rooms 0 and 2, the redraw.
        AddCorridor(scene, map, 0, 1, 3);
        AddCorridor(scene, map, 1, 2, 3);
        map.Rooms[0].Fountain = map.Rooms[2].Fountain = 3;
        scene.SetRoomIcon(map, 0, FountainIconCode(3));
        scene.SetRoomIcon(map, 2, FountainIconCode(3));
        scene.RedrawMap(map);
        QCOMPARE(told.size(), file.isEmpty() ? 0 : 1);
        if (!file.isEmpty()) {
            QVERIFY2(told[0].contains(file), qPrintable(told[0]));
            QCOMPARE(told[0].contains(QStringLiteral("файл не найден")), missing);
        }

        const QImage painted = Painted(map, data.path() + '/');
        // The room without a corridor or an icon.
        const QImage room = painted.copy(RoomSquare(centres[4]));
        if (file == "room_known.bmp") {
            QImage grey(room.size(), room.format());
            grey.fill(Qt::lightGray);
            QCOMPARE(room, grey);
        } else {
            const QImage known = QImage(DataDir() + "room_known.bmp").scaled(50, 50);
            QCOMPARE(room.pixelColor(25, 25), known.pixelColor(25, 25));
        }
        // Between rooms 1 and 2 only their corridor is painted.
        const QImage gap = painted.copy(QRect(196, 76, 19, 49));
        bool corridorPainted = false;
        for (int y = 0; y < gap.height(); ++y)
            for (int x = 0; x < gap.width(); ++x)
                corridorPainted = corridorPainted || qAlpha(gap.pixel(x, y)) != 0;
        QCOMPARE(corridorPainted, file != "n3.bmp");
        // Room 0 looks like the bare room 4 exactly when its fountain is not
        // painted.
        QCOMPARE(painted.copy(RoomSquare(centres[0])) == room, file == "luck.bmp");

        // The next burst tells the same file again, once.
        AddCorridor(scene, map, 2, 3, 3);
        map.Rooms[3].Fountain = 3;
        scene.SetRoomIcon(map, 3, FountainIconCode(3));
        scene.RedrawMap(map);
        QCOMPARE(told.size(), file.isEmpty() ? 0 : 2);
        if (!file.isEmpty())
            QCOMPARE(told[1], told[0]);
    }
};

QTEST_MAIN(MapSceneTest)
#include "tst_mapscene.moc"
