// What lies in front of what on the map area, and so what a click meets:
// corridor pictures at the back, room pictures (the first room in front),
// the frame, icons and numbers; where icons and numbers stand and how big.

#include "windowfixture.h"
#include "model/deletion.h"
#include "paintedpicture.h"

#include <QTextLayout>

#include <QtTest>

class MapStackingTest : public QObject, public WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitCase(); }
    void init() { Init(this); }
    void cleanup() { Cleanup(); }

    void redraw_stacksCorridorsRoomsIconsLabels()
    {
        MakeMap({{300, 200}});
        TRoom &r = Map().Rooms[0];
        r.Unexplored = false;
        r.Fountain = 1;
        r.Golems = 2;
        r.HasExit = true;
        r.Mark = 4;
        r.Number = "7";
        State().PendingCorridors = 1 + 4 + 16 + 64;
        ApplyCorridors(State(), *Scene(), 0);
        Scene()->RedrawMap(Map());
        const QHash<const QGraphicsItem *, int> places = StackPlaces();
        auto place = [&](ViewHandle h) { return places.value(Scene()->Item(h), -1); };
        int frontCorridor = -1, backRoom = INT_MAX, frontRoom = -1;
        for (ViewHandle h : Map().Perexod.Pictures)
            frontCorridor = qMax(frontCorridor, places.value(Scene()->CorridorPicture(h).layer, -1));
        for (const TRoom &room : Map().Rooms) {
            backRoom = qMin(backRoom, place(room.RoomImage));
            frontRoom = qMax(frontRoom, place(room.RoomImage));
        }
        QVERIFY(frontCorridor >= 0 && frontCorridor < backRoom);
        const TRoom &first = Map().Rooms[0]; // growth appended rooms: fetch again
        QVERIFY(place(first.RoomImage) > place(Map().Rooms[1].RoomImage)); // later rooms behind
        QVERIFY(place(first.FountainIcon) > frontRoom);
        QVERIFY(place(first.NumberLabel) > place(first.FountainIcon));
        QVERIFY(place(Map().Rooms.back().NumberLabel) > place(first.NumberLabel));
    }

    // An icon slot filled long before its icon gets a picture keeps the
    // place in the stacking order it was given when filled; a deleted room's
    // slots stay hidden when they get a picture later.
    void emptyIcons_keepTheirStackingAndStayHidden()
    {
        MakeMap({{300, 200}, {370, 200}, {300, 270}});
        TMap &map = Map();
        auto apply = [&](int room) {
            map.Rooms[room].Unexplored = false;
            State().PendingCorridors = 0;
            ApplyCorridors(State(), *Scene(), room);
        };
        apply(0); // room 0's slots, all empty
        map.Rooms[1].Mark = 2;
        apply(1); // room 1's mark, filled after room 0's slots
        map.Rooms[0].HasExit = true;
        apply(0);
        auto z = [this](ViewHandle h) { return Scene()->Item(h)->zValue(); };
        QVERIFY(z(map.Rooms[0].ExitIcon) < z(map.Rooms[1].MarkIcon));

        apply(2);
        map.Rooms[2].Selected = true;
        mPrompts.Answers = {true};
        QVERIFY(DeleteSelectedRoom(State(), *Scene(), mPrompts));
        TRoom &gone = map.Rooms[2];
        QVERIFY(gone.GolemIcon != NoView);
        QVERIFY(!Scene()->IsShown(gone.GolemIcon));
        Scene()->SetRoomIcon(map, 2, 7); // a strong golem
        QGraphicsItem *golem = Scene()->Item(gone.GolemIcon);
        QVERIFY(golem && !golem->isVisible());
        QVERIFY(!static_cast<QGraphicsPixmapItem *>(golem)->pixmap().isNull());
        QVERIFY(!Scene()->ClickableItemAt(golem->sceneBoundingRect().center() + Scene()->Offset()));
    }

    // The item a click finds is, after every kind of change, the one a
    // search through every item of the scene finds: the topmost visible
    // room picture, label, icon with a picture or frame whose box and shape
    // hold the point.
    void hitTest_findsWhatASearchOfEveryItemFinds()
    {
        // Rooms on both sides of x = 1024, where regions of the map meet.
        MakeMap({{300, 200}, {1000, 200}, {1500, 200}, {300, 1400}});
        TMap &map = Map();
        auto bruteForce = [&](const QPointF &client) {
            const QPointF at = client - Scene()->Offset();
            QGraphicsItem *best = nullptr;
            for (QGraphicsItem *item : Scene()->items()) {
                const int kind = MapScene::KindOf(item);
                const bool clickable = kind == MapScene::RoomPicture || kind == MapScene::NumberLabel
                    || kind == MapScene::SelectionFrame
                    || (kind == MapScene::Icon && !static_cast<QGraphicsPixmapItem *>(item)->pixmap().isNull());
                if (!clickable || !item->isVisible() || (best && item->zValue() < best->zValue()))
                    continue;
                if (item->sceneBoundingRect().contains(at) && item->contains(item->mapFromScene(at)))
                    best = item;
            }
            return best;
        };
        auto sweep = [&](const char *step) {
            MakeAllItems(); // for the search of every item
            QRectF area;
            for (QGraphicsItem *item : Scene()->items())
                if (MapScene::KindOf(item) != 0 && item->isVisible())
                    area |= item->sceneBoundingRect();
            area.translate(Scene()->Offset());
            area.adjust(-20, -20, 20, 20);
            const qreal stride = qMax<qreal>(3, std::sqrt(area.width() * area.height() / 40000));
            int hits = 0;
            for (qreal y = area.top(); y < area.bottom(); y += stride)
                for (qreal x = area.left(); x < area.right(); x += stride) {
                    QGraphicsItem *found = Scene()->ClickableItemAt(QPointF(x, y));
                    if (found != bruteForce(QPointF(x, y))) {
                        qWarning("after: %s, at %g, %g", step, x, y);
                        QFAIL("the click found another item");
                    }
                    hits += found != nullptr;
                }
            QVERIFY(hits > 0);
        };
        auto apply = [&](int room) {
            map.Rooms[room].Unexplored = false;
            State().PendingCorridors = 0;
            ApplyCorridors(State(), *Scene(), room);
        };
        sweep("the first redraw");

        map.Rooms[0].Fountain = 1;
        map.Rooms[0].Golems = 2;
        map.Rooms[1].Number = "1234567";
        apply(0);
        apply(1);
        Scene()->RedrawMap(map);
        sweep("icons and a label across the border");

        map.Rooms[0].Fountain = 0; // its icon is emptied and kept...
        apply(0);
        sweep("an icon emptied");
        map.Rooms[2].Fountain = 3; // ...and used again in another region
        apply(2);
        sweep("an icon used again elsewhere");

        Click({1000, 200});
        QVERIFY(Scene()->SelectionMarker());
        sweep("the frame behind every room");
        Scene()->RedrawMap(map);
        sweep("the frame in its room's region");

        map.Rooms[1].Selected = true;
        mPrompts.Answers = {true};
        QVERIFY(DeleteSelectedRoom(State(), *Scene(), mPrompts));
        Scene()->RedrawMap(map);
        sweep("a room deleted");

        // A label far wider than a region, reaching over the next ones.
        QFont huge = mWindow->font();
        huge.setPixelSize(900);
        Scene()->SetWindowFont(huge);
        map.Rooms[3].Number = QString(201, QLatin1Char('8'));
        Scene()->RedrawMap(map);
        sweep("a label reaching far");
    }

    // A redraw that has nothing to restack leaves the order a full one gives;
    // after a click the frame sits behind the rooms, after the next redraw
    // in front of the room pictures and behind the labels.
    void redraw_keepsTheOrderWhenNothingMoved()
    {
        MakeMap({{300, 200}, {370, 200}, {300, 270}});
        Map().Rooms[0].Unexplored = false;
        State().PendingCorridors = 4 + 16;
        ApplyCorridors(State(), *Scene(), 0);
        Scene()->RedrawMap(Map());
        auto order = [this] {
            MakeAllItems();
            QList<QGraphicsItem *> items = Scene()->items();
            std::sort(items.begin(), items.end(),
                      [](QGraphicsItem *a, QGraphicsItem *b) { return a->zValue() < b->zValue(); });
            return items;
        };
        const QList<QGraphicsItem *> first = order();
        Scene()->RedrawMap(Map());
        QCOMPARE(order(), first);

        Click({370, 200});
        QGraphicsItem *frame = Scene()->SelectionMarker();
        auto z = [this](ViewHandle h) { return Scene()->Item(h)->zValue(); };
        for (const TRoom &r : Map().Rooms)
            QVERIFY(frame->zValue() < z(r.RoomImage));
        Scene()->RedrawMap(Map());
        for (const TRoom &r : Map().Rooms) {
            QVERIFY(frame->zValue() > z(r.RoomImage));
            QVERIFY(frame->zValue() < z(r.NumberLabel));
        }
    }

    void icons_arePlacedByTheirCorner_data()
    {
        QTest::addColumn<int>("field"); // 0 fountain, 1 golems, 2 exit, 3 mark, 4 treasure
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("leftBase");   // left = X - W + leftBase
        QTest::addColumn<int>("bottom");     // top = Y + bottom - H
        QTest::newRow("fountain") << 0 << 3 << "luck.bmp" << -5 << 25;
        QTest::newRow("golems") << 1 << 3 << "bggolem.bmp" << 22 << 22;
        QTest::newRow("exit") << 2 << 1 << "exit.bmp" << 22 << -7;
        QTest::newRow("mark") << 3 << 2 << "spec2.bmp" << -5 << -7;
        QTest::newRow("treasure") << 4 << 2 << "ingrs_bad.bmp" << 22 << 22;
    }
    void icons_arePlacedByTheirCorner()
    {
        QFETCH(int, field);
        QFETCH(int, value);
        QFETCH(QString, file);
        QFETCH(int, leftBase);
        QFETCH(int, bottom);
        MakeMap({{300, 200}});
        TRoom &r = Map().Rooms[0];
        r.Unexplored = false;
        qint32 *fields[] = {&r.Fountain, &r.Golems, nullptr, &r.Mark, &r.Treasure};
        if (field == 2)
            r.HasExit = true;
        else
            *fields[field] = value;
        ApplyCorridors(State(), *Scene(), 0);
        const ViewHandle iconSlots[] = {r.FountainIcon, r.GolemIcon, r.ExitIcon, r.MarkIcon, r.TreasureIcon};
        auto *icon = static_cast<QGraphicsPixmapItem *>(Scene()->Item(iconSlots[field]));
        const QImage picture(DataDir() + file);
        QCOMPARE(icon->pixmap().size(), picture.size());
        QCOMPARE(Scene()->ClientPos(icon),
                 QPointF(300 - picture.width() + leftBase, 200 + bottom - picture.height()));
    }

    void labels_takeTheirSizeFromTheNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("points"); // -1: the window font
        QTest::newRow("empty") << "" << "" << -1;
        QTest::newRow("two") << "12" << "12" << -1;
        QTest::newRow("four") << "12ab" << "12ab" << 8;
        QTest::newRow("twelve") << "абвгдеёжзийк" << "абвгдеёжзи" << 7;
        QTest::newRow("wide letters") << "WWWWWWWWWW" << "WWWWWWWWWW" << 7;
        QTest::newRow("three lines") << "a\nb\nc" << "a\nb\nc" << 8;
        QTest::newRow("tab") << "a\tb" << "a\tb" << 8;
        QTest::newRow("wide ligature") << QString(QChar(0xFDFD)) << QString(QChar(0xFDFD)) << -1;
    }
    void labels_takeTheirSizeFromTheNumber()
    {
        QFETCH(QString, number);
        QFETCH(QString, shown);
        QFETCH(int, points);
        MakeMap({{300, 200}});
        Map().Rooms[0].Number = number;
        Scene()->RedrawMap(Map());
        auto *label = static_cast<MapTextItem *>(Scene()->Item(Map().Rooms[0].NumberLabel));
        QCOMPARE(label->text(), shown);
        if (points < 0)
            QCOMPARE(label->font().pixelSize(), 11);
        else
            QCOMPARE(label->font().pointSize(), points);
        // The text is centred on the room, its corner on whole pixels, and
        // lies within the label's box.
        const QRectF box = label->textRect();
        QCOMPARE(box.isEmpty(), shown.isEmpty());
        QCOMPARE(Scene()->ClientPos(label) + box.topLeft(),
                 QPointF(300 - int(box.width()) / 2, 200 - int(box.height()) / 2));
        QVERIFY(box.isEmpty() || label->boundingRect().contains(box));
    }
};

QTEST_MAIN(MapStackingTest)
#include "tst_mapstacking.moc"
