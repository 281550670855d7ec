// The map area shows the model as it is after every edit, move, deletion
// and redraw, and the pictures as their files are on disk.

#include "windowfixture.h"
#include "model/deletion.h"

#include <QPainter>
#include <QTemporaryDir>

#include <QtTest>

class MapFollowsModelTest : public QObject, public WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitCase(); }
    void init() { Init(this); }
    void cleanup() { Cleanup(); }

    // A redraw stacks only the tiles where an item joined or moved in the
    // stacking order; every tile must still end as if all were stacked.
    void redraw_leavesEveryTileStackedAsIfAllWere()
    {
        // Rooms in four tiles.
        MakeMap({{300, 200}, {1500, 200}, {300, 1400}, {2600, 2600}});
        TMap &map = Map();
        VerifyTilesStackAsIfAllRestacked();
        auto apply = [&](int room, qint32 corridors) {
            map.Rooms[room].Unexplored = false;
            State().PendingCorridors = corridors;
            ApplyCorridors(State(), *Scene(), room);
        };
        auto redrawAndVerify = [&](const char *step) {
            const bool failedBefore = QTest::currentTestFailed();
            Scene()->RedrawMap(map);
            VerifyTilesStackAsIfAllRestacked();
            if (!failedBefore && QTest::currentTestFailed())
                qWarning("after: %s", step);
        };

        map.Rooms[0].Fountain = 1;
        map.Rooms[0].Golems = 2;
        map.Rooms[0].Number = "12";
        apply(0, 4 + 16); // new rooms east and south, in the first tile
        redrawAndVerify("rooms grown in one tile");

        map.Rooms[1].Fountain = 2;
        map.Rooms[1].Treasure = 1;
        apply(1, 0); // icons made and sent to the front in a tile without new rooms
        redrawAndVerify("icons in another tile");

        apply(2, 0); // empty icon slots only: nothing joins a tile
        redrawAndVerify("empty icons");
        map.Rooms[2].HasExit = true;
        apply(2, 0); // the exit fills a slot made before the last redraw, not sent to the front
        redrawAndVerify("an exit in a slot made earlier");

        map.Rooms[0].Fountain = 0;
        apply(0, 4 + 16); // the fountain's icon is emptied and kept for reuse
        map.Rooms[3].Fountain = 3;
        apply(3, 0); // and reused in the far tile
        redrawAndVerify("an icon reused in another tile");

        Click({1500, 200});
        QVERIFY(Scene()->SelectionMarker());
        redrawAndVerify("the frame joins its room's tile");

        map.Rooms[1].Selected = true;
        mPrompts.Answers = {true};
        QVERIFY(DeleteSelectedRoom(State(), *Scene(), mPrompts));
        apply(4, 1 + 4); // more rooms and corridors next to the first tile's
        redrawAndVerify("a room deleted and more grown");
    }

    // Painting skips a whole region of the map when the box of the item its
    // pictures hang from is off the screen; that box must hold the pictures
    // shown there and nothing more. New icons and icons reused from a room
    // far away are the cases that once stretched it.
    void regionBoxes_holdOnlyWhatIsShownThere()
    {
        MakeMap({{100, 100}, {3000, 3000}, {3070, 3000}, {5000, 200}});
        TMap &map = Map();
        auto setIcons = [&](int room, int fountain, int golems, int mark, bool exit, int treasure) {
            TRoom &r = map.Rooms[room];
            r.Unexplored = false;
            r.Fountain = fountain;
            r.Golems = golems;
            r.Mark = mark;
            r.HasExit = exit;
            r.Treasure = treasure;
            State().PendingCorridors = 0;
            ApplyCorridors(State(), *Scene(), room);
        };
        setIcons(0, 1, 2, 3, true, 1);
        setIcons(0, 0, 0, 0, false, 0); // five spare icons near the origin
        setIcons(1, 2, 1, 1, true, 2);
        setIcons(2, 3, 3, 2, false, 1);
        setIcons(3, 0, 0, 4, false, 0);
        State().PendingCorridors = 4; // east, from the far pair
        ApplyCorridors(State(), *Scene(), 1);
        Scene()->RedrawMap(map);

        // What a region shows: the items hanging from it, or the corridor
        // pictures it paints.
        auto shownIn = [&](const QGraphicsItem *region) {
            QRectF shown;
            auto add = [&](const QRectF &box) {
                if (!box.isEmpty())
                    shown = shown.isEmpty() ? box : shown.united(box);
            };
            for (const QGraphicsItem *child : region->childItems())
                if (child->isVisible())
                    add(child->mapRectToParent(child->boundingRect()));
            for (ViewHandle h : map.Perexod.Pictures) {
                const MapScene::CorridorPictureInfo picture = Scene()->CorridorPicture(h);
                if (picture.layer == region && picture.shown)
                    add(picture.clientBox.translated(-Scene()->Offset()));
            }
            return shown;
        };
        // Every box holds what is shown in its region (it may keep the place
        // of a picture since moved or hidden: room 0 began at the centre).
        MakeAllItems();
        QGraphicsItem *root = Scene()->Item(map.Rooms[0].RoomImage)->topLevelItem();
        int regions = 0;
        int corridorRegions = 0;
        for (const QGraphicsItem *region : root->childItems()) {
            if (region->flags() & QGraphicsItem::ItemHasNoContents)
                continue;
            QVERIFY(region->boundingRect().contains(shownIn(region)));
            ++regions;
            corridorRegions += region->childItems().isEmpty();
        }
        QVERIFY(regions >= 4);
        QCOMPARE(corridorRegions, 1);
        // The far rooms' regions held nothing else, and their boxes are
        // exactly their pictures, icons and labels.
        for (int room : {1, 3}) {
            const QGraphicsItem *region = Scene()->Item(map.Rooms[room].RoomImage)->parentItem();
            QCOMPARE(region->boundingRect(), shownIn(region));
            QVERIFY(region->childItems().size() >= 3);
        }
    }

    // A redraw passes over rooms it drew from the same number, place and
    // picture; whatever else changed a label or a room is set again.
    void redraw_setsAgainWhatChangedSinceTheLast()
    {
        MakeMap({{300, 200}, {370, 200}});
        TMap &map = Map();
        map.Rooms[0].Number = "0123456789ab"; // longer than a label shows
        map.Rooms[1].Number = "ab";
        Scene()->RedrawMap(map);
        auto label = [&](int room) {
            return static_cast<MapTextItem *>(Scene()->Item(map.Rooms[room].NumberLabel));
        };
        auto picture = [&](int room) {
            return static_cast<QGraphicsPixmapItem *>(Scene()->Item(map.Rooms[room].RoomImage));
        };
        QCOMPARE(label(0)->text(), QStringLiteral("0123456789"));

        map.Rooms[0].Number[0] = u'7'; // edited in place
        Scene()->RedrawMap(map);
        QCOMPARE(label(0)->text(), QStringLiteral("7123456789"));

        Scene()->ClearLabelText(map.Rooms[1].NumberLabel); // the room keeps its number
        Scene()->RedrawMap(map);
        QCOMPARE(label(1)->text(), QStringLiteral("ab"));

        QFont font = label(0)->font();
        font.setPixelSize(15);
        Scene()->SetWindowFont(font);
        Scene()->RedrawMap(map);
        QCOMPARE(label(0)->font().pointSize(), 7); // the font for long numbers, from the new one
        QCOMPARE(label(0)->font().family(), font.family());
        QCOMPARE(label(1)->font().pixelSize(), 15);

        const qint64 before = picture(1)->pixmap().cacheKey();
        map.Rooms[1].Unexplored = !map.Rooms[1].Unexplored;
        map.SetRoomPosition(0, 300, 270);
        Scene()->RedrawMap(map);
        QVERIFY(picture(1)->pixmap().cacheKey() != before);
        QCOMPARE(Scene()->ClientPos(picture(0)), QPointF(275, 245));
        const QRectF box = label(0)->textRect();
        QCOMPARE(Scene()->ClientPos(label(0)) + box.topLeft(),
                 QPointF(300 - int(box.width()) / 2, 270 - int(box.height()) / 2));
    }

    void roomPictures_followTheirFileOnDisk()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString file = data.filePath("room_unknown.bmp");
        int stamp = 0;
        // Writes the room picture in `colour`; false when it cannot.
        auto paint = [&](QColor colour) {
            QImage image(50, 50, QImage::Format_RGB32);
            image.fill(colour);
            return WritePicture(file, image, stamp);
        };
        QVERIFY(paint(Qt::red));
        AppState state;
        MapScene scene(data.path() + '/');
        TMap &map = state.CreateMap();
        map.SetRoomPosition(map.AddRoomRecord(false), 100, 100);
        map.Rooms[0].Unexplored = true;
        scene.RedrawMap(map);
        auto colour = [&] {
            return static_cast<QGraphicsPixmapItem *>(scene.Item(map.Rooms[0].RoomImage))
                ->pixmap().toImage().pixelColor(25, 25);
        };
        QCOMPARE(colour(), QColor(Qt::red));
        QVERIFY(paint(Qt::blue));
        QTest::qWait(400);
        scene.RedrawMap(map);
        QCOMPARE(colour(), QColor(Qt::blue));
    }

    // A region paints its corridor pictures: a hidden one is not painted,
    // and once most of a region's pictures are destroyed (as a merging load
    // does to them all) the others keep their place, picture and order.
    void corridorPictures_hideAndCloseUpInTheirRegion()
    {
        AppState state;
        MapScene scene(DataDir());
        TMap &map = state.CreateMap();
        const int rooms = 201;
        for (int i = 0; i < rooms; ++i) {
            map.SetRoomPosition(map.AddRoomRecord(false), 100 + 4 * i, 100 + (i % 2) * 70);
            map.Rooms[i].Id = i;
        }
        for (int i = 0; i + 1 < rooms; ++i)
            scene.AddCorridorPicture(map, i, i + 1, i % 2 ? 2 : 4);
        auto painted = [&](const QRectF &client) {
            QImage image(client.size().toSize(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            scene.render(&painter, QRectF(QPointF(0, 0), client.size()), client.translated(-scene.Offset()));
            painter.end();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) != 0)
                        return true;
            return false;
        };

        // A picture apart from the others, in the same region, hidden.
        map.SetRoomPosition(map.AddRoomRecord(false), 600, 600);
        map.SetRoomPosition(map.AddRoomRecord(false), 670, 600);
        scene.AddCorridorPicture(map, rooms, rooms + 1, 3);
        const ViewHandle apart = map.Perexod.Pictures.back();
        const QRectF box = scene.CorridorPicture(apart).clientBox;
        QVERIFY(!box.isEmpty());
        QVERIFY(painted(box));
        scene.HideItem(apart);
        QVERIFY(!scene.IsShown(apart));
        QVERIFY(!scene.CorridorPicture(apart).shown);
        QVERIFY(!painted(box));

        // Two crossing corridors: the first made is painted in front.
        auto roomAt = [&](int x, int y) {
            const int index = map.AddRoomRecord(false);
            map.SetRoomPosition(index, x, y);
            return index;
        };
        const int sw = roomAt(300, 800), ne = roomAt(370, 730), nw = roomAt(300, 730), se = roomAt(370, 800);
        scene.AddCorridorPicture(map, sw, ne, 2);
        scene.AddCorridorPicture(map, nw, se, 4);
        const MapScene::CorridorPictureInfo front = scene.CorridorPicture(map.Perexod.Pictures.rbegin()[1]);
        const MapScene::CorridorPictureInfo back = scene.CorridorPicture(map.Perexod.Pictures.back());
        const QRectF crossing = front.clientBox | back.clientBox;
        QImage expected(crossing.size().toSize(), QImage::Format_ARGB32);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.drawPixmap(back.clientBox.topLeft() - crossing.topLeft(), back.pixmap);
            painter.drawPixmap(front.clientBox.topLeft() - crossing.topLeft(), front.pixmap);
        }
        QImage actual(expected.size(), QImage::Format_ARGB32);
        actual.fill(Qt::transparent);
        {
            QPainter painter(&actual);
            scene.render(&painter, QRectF(QPointF(0, 0), crossing.size()), crossing.translated(-scene.Offset()));
        }
        QCOMPARE(actual, expected);

        // Three of every four pictures of the row destroyed.
        std::vector<ViewHandle> kept;
        for (int p = 0; p + 1 < rooms; ++p) {
            const ViewHandle h = map.Perexod.Pictures[size_t(p)];
            if (p % 4 == 0)
                kept.push_back(h);
            else
                scene.DestroyItem(h);
        }
        for (int p = 0; p + 1 < rooms; ++p) {
            const ViewHandle h = map.Perexod.Pictures[size_t(p)];
            const MapScene::CorridorPictureInfo picture = scene.CorridorPicture(h);
            if (p % 4 != 0) {
                QVERIFY(!picture.layer);
                continue;
            }
            QVERIFY(picture.layer);
            QVERIFY(picture.shown);
            const TRoom &from = map.Rooms[size_t(p)];
            const TRoom &to = map.Rooms[size_t(p + 1)];
            QCOMPARE(picture.clientPos, QPointF((from.X + to.X) / 2 - 25, (from.Y + to.Y) / 2 - 25));
            QVERIFY(!picture.pixmap.isNull());
        }
        // Still painted, each in front of the ones made after it.
        int before = INT_MAX;
        for (ViewHandle h : kept) {
            const MapScene::CorridorPictureInfo picture = scene.CorridorPicture(h);
            QVERIFY(picture.paintOrder < before);
            before = picture.paintOrder;
        }
        QVERIFY(painted(scene.CorridorPicture(kept.back()).clientBox));
        QVERIFY(!painted(box));
    }

    // Corridors of a direction pair share one picture while its file stays
    // as it is; a file replaced while the editor runs shows on the corridors
    // made once the editor has looked at the disk again: at the first
    // corridor after a redraw, and every so often during a long burst.
    void corridorPictures_followTheirFileOnDisk()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString file = data.filePath("n3.bmp");
        int stamp = 0;
        // Writes the label picture in `colour`; false when it cannot.
        auto paint = [&](QColor colour) {
            QImage image(30, 20, QImage::Format_RGB32);
            image.fill(colour);
            image.setPixelColor(0, 19, QColor(255, 0, 255)); // the transparent key
            return WritePicture(file, image, stamp);
        };
        QVERIFY(paint(Qt::red));
        AppState state;
        MapScene scene(data.path() + '/');
        TMap &map = state.CreateMap();
        for (int i = 0; i < 4; ++i) {
            map.SetRoomPosition(map.AddRoomRecord(false), 100 + 70 * i, 100);
            map.Rooms[i].Id = i;
        }
        auto add = [&](int room) {
            scene.AddCorridorPicture(map, room, room + 1, 3);
            return scene.CorridorPicture(map.Perexod.Pictures.back()).pixmap;
        };
        const QPixmap first = add(0);
        QCOMPARE(first.size(), QSize(30, 20));
        QCOMPARE(first.toImage().pixelColor(10, 10), QColor(Qt::red));
        QCOMPARE(add(1).cacheKey(), first.cacheKey());

        QVERIFY(paint(Qt::blue));
        QTest::qWait(400);
        scene.RedrawMap(map); // a redraw ends every edit
        const QPixmap later = add(2);
        QCOMPARE(later.toImage().pixelColor(10, 10), QColor(Qt::blue));
        QCOMPARE(later.toImage().pixelColor(0, 19).alpha(), 0);
    }
};

QTEST_MAIN(MapFollowsModelTest)
#include "tst_mapfollowsmodel.moc"
