#include "model/appstate.h"
#include "model/tmap.h"
#include "render/iconplacement.h"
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

// The client area as the scene paints it, on a transparent background.
QImage Painted(MapScene &scene)
{
    const QSize client(MapScene::ClientWidth, MapScene::ClientHeight);
    QImage image(client, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.MakeItemsIn(QRectF(-scene.Offset(), client));
    scene.render(&painter, QRectF(QPointF(0, 0), client), QRectF(-scene.Offset(), client));
    return image;
}

// A room picture's 50 x 50 square around a room's centre.
QRect RoomSquare(const QPoint &centre)
{
    return QRect(centre - QPoint(25, 25), QSize(50, 50));
}

// A 50 x 50 square of the scene around a point, as the scene paints it.
QImage PaintedAround(MapScene &scene, const QPointF &centre)
{
    QImage image(50, 50, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render(&painter, QRectF(0, 0, 50, 50), QRectF(centre - QPointF(25, 25), QSizeF(50, 50)));
    return image;
}

// Two rooms 70 px apart across `centre` and the east-west corridor picture
// between them, centred there; its handle.
ViewHandle AddCorridorAt(MapScene &scene, TMap &map, QPoint centre)
{
    const int a = map.AddRoomRecord(false);
    map.SetRoomPosition(a, centre.x() - 35, centre.y());
    const int b = map.AddRoomRecord(false);
    map.SetRoomPosition(b, centre.x() + 35, centre.y());
    scene.AddCorridorPicture(map, a, b, 3);
    return map.Perexod.Pictures.back();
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
        scene.AddCorridorPicture(map, 0, 1, 3);
        scene.AddCorridorPicture(map, 1, 2, 3);
        scene.SetRoomIcon(map, 0, 3);
        scene.SetRoomIcon(map, 2, 3);
        scene.RedrawMap(map);
        QCOMPARE(told.size(), file.isEmpty() ? 0 : 1);
        if (!file.isEmpty()) {
            QVERIFY2(told[0].contains(file), qPrintable(told[0]));
            QCOMPARE(told[0].contains(QStringLiteral("файл не найден")), missing);
        }

        const QImage painted = Painted(scene);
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
        scene.AddCorridorPicture(map, 2, 3, 3);
        scene.SetRoomIcon(map, 3, 3);
        scene.RedrawMap(map);
        QCOMPARE(told.size(), file.isEmpty() ? 0 : 2);
        if (!file.isEmpty())
            QCOMPARE(told[1], told[0]);
    }

    // A corridor picture keeps its place wherever it lies: off the origin
    // either way, far out, on the edge between the squares the pictures are
    // grouped in (a picture goes with the square of its box's centre) and
    // after the map has moved. Each paints as the one near the origin.
    void corridorPictures_keepTheirPlaceAnywhere()
    {
        AppState state;
        MapScene scene(DataDir());
        TMap &map = state.CreateMap();
        const qint32 far = 2147483000;
        // The centre of each picture and the square it must share with the
        // others of the same square, and only with them.
        const struct
        {
            QPoint centre;
            QPoint square;
        } cases[] = {
            {{100, 100}, {0, 0}},          {{1023, 300}, {0, 0}},
            {{1024, 400}, {1, 0}},         {{1024, 1024}, {1, 1}},
            {{2047, 2047}, {1, 1}},        {{-1, -1}, {-1, -1}},
            {{-1024, 100}, {-1, 0}},       {{-1025, 200}, {-2, 0}},
            {{-1000000, 999999}, {-977, 976}}, {{far, -far}, {2097151, -2097152}},
            {{-far, far}, {-2097152, 2097151}},
        };
        std::vector<ViewHandle> handles;
        for (const auto &c : cases)
            handles.push_back(AddCorridorAt(scene, map, c.centre));
        const QImage reference = PaintedAround(scene, cases[0].centre);
        QVERIFY(reference != QImage(50, 50, QImage::Format_ARGB32) && !reference.isNull());
        std::map<const QGraphicsItem *, QPoint> squareOf;
        for (size_t k = 0; k < std::size(cases); ++k) {
            const QPoint centre = cases[k].centre;
            const MapScene::CorridorPictureInfo info = scene.CorridorPicture(handles[k]);
            QVERIFY(info.layer);
            QCOMPARE(info.clientPos, QPointF(centre - QPoint(25, 25)));
            QCOMPARE(info.clientBox.center(), QPointF(centre));
            const auto [known, added] = squareOf.emplace(info.layer, cases[k].square);
            QVERIFY2(added || known->second == cases[k].square, qPrintable(QString::number(k)));
            if (std::abs(centre.x()) < 100000)
                QCOMPARE(PaintedAround(scene, centre), reference);
        }
        QCOMPARE(squareOf.size(), size_t(9));

        // Moving the map moves the pictures made before and after alike.
        scene.MoveMapItems(-37, 5000);
        const ViewHandle moved = AddCorridorAt(scene, map, {-37 + 1100, 5000 + 1100});
        QCOMPARE(scene.CorridorPicture(moved).clientPos, QPointF(-37 + 1100 - 25, 5000 + 1100 - 25));
        QCOMPARE(PaintedAround(scene, QPointF(1100, 1100)), reference);
        QCOMPARE(scene.CorridorPicture(handles[3]).clientPos, QPointF(1024 - 37 - 25, 1024 + 5000 - 25));
        QCOMPARE(scene.CorridorPicture(moved).layer, scene.CorridorPicture(handles[3]).layer);
    }

    // Destroying most pictures of a square closes the rest up; every handle
    // still finds its own picture, in the order they were made.
    void corridorPictures_destroyedLeaveTheOthersFound()
    {
        AppState state;
        MapScene scene(DataDir());
        TMap &map = state.CreateMap();
        std::vector<ViewHandle> handles;
        std::vector<QPoint> centres;
        for (int k = 0; k < 120; ++k) {
            centres.push_back(QPoint(100 + k % 10 * 80, 100 + k / 10 * 70));
            handles.push_back(AddCorridorAt(scene, map, centres.back()));
        }
        const QGraphicsItem *layer = scene.CorridorPicture(handles[0]).layer;
        scene.HideItem(handles[8]);
        for (int k = 0; k < 120; ++k)
            if (k % 4 != 0)
                scene.DestroyItem(handles[size_t(k)]);
        scene.HideItem(handles[12]);
        scene.ShowItem(handles[8]);
        int order = INT_MAX;
        for (int k = 0; k < 120; ++k) {
            const MapScene::CorridorPictureInfo info = scene.CorridorPicture(handles[size_t(k)]);
            if (k % 4 != 0) {
                QVERIFY(!info.layer);
                continue;
            }
            QCOMPARE(info.layer, layer);
            QCOMPARE(info.clientPos, QPointF(centres[size_t(k)] - QPoint(25, 25)));
            QCOMPARE(info.shown, k != 12);
            QCOMPARE(scene.IsShown(handles[size_t(k)]), k != 12);
            QVERIFY(info.paintOrder < order); // the first made in front
            order = info.paintOrder;
        }
        // Closed up: fewer places than pictures made stand behind the first.
        QVERIFY(scene.CorridorPicture(handles[0]).paintOrder < 119);
    }
};

QTEST_MAIN(MapSceneTest)
#include "tst_mapscene.moc"
