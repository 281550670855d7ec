// What lies in front of what on the map area, and so what a click meets:
// corridor pictures at the back, room pictures (the first room in front),
// the frame, icons and numbers; where icons and numbers stand and how big.

#include "windowfixture.h"
#include "model/centring.h"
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

    // Corridor pictures lie behind the rooms, the first room's picture in
    // front of a later one's, icons over the pictures and numbers over the
    // icons: on screen and for a click.
    void redraw_stacksCorridorsRoomsIconsLabels()
    {
        MakeMap({{300, 200}, {310, 215}}); // room 1 under room 0's lower right
        TMap &map = Map();
        map.Rooms[1].FromArchive = true; // another picture than room 0's
        RoomBody &r = map.Rooms[0];
        r.Fountain = 1;
        r.Golems = 3;
        r.HasExit = true;
        r.Mark = 4;
        r.Number = "77\n77\n77";
        Grow(0, 1 + 4 + 16 + 64);
        Scene()->RedrawMap(map);
        const TRoom first = map.Record(0); // growth appended rooms: fetch again
        const TRoom north = map.Record(map.Link(0, 1));
        FreshDrawing fresh(*Scene(), map);
        const QRectF picture0(first.X - 25, first.Y - 25, 50, 50), picture1(map.PositionOf(1).x - 25, map.PositionOf(1).y - 25, 50, 50);
        const QRectF northCorridor((first.X + north.X) / 2 - 25, (first.Y + north.Y) / 2 - 25, 50, 50);
        const QVector<QRectF> icons = IconBoxes(fresh, 0);
        const QRectF label = LabelBox(fresh, first);
        auto onIcon = [&](QPointF p) {
            return std::any_of(icons.begin(), icons.end(), [&](const QRectF &b) { return Inside(b, p); });
        };
        auto bare = [&](QPointF p) { return !onIcon(p) && !Inside(label, p); };
        const QRect around(200, 100, 200, 200);
        const QImage shown = Grab();
        const QImage known(DataDir() + "room_known.bmp");
        auto check = [&](std::optional<QPoint> at, MapDrawing::Hit hit, const char *what) {
            QVERIFY2(at, what);
            QVERIFY2(FreshHit(*at) == hit, qPrintable(QStringLiteral("%1: %2").arg(what, Describe(FreshHit(*at)))));
            QVERIFY2(Expected(*at) == hit, what);
            QCOMPARE(mPointer->RoomAt(*at), hit.room);
        };

        // A corridor under room 0's picture: the picture shows.
        const std::optional<QPoint> corridor = FirstPoint(around, [&](QPointF p) {
            return Inside(northCorridor, p) && Inside(picture0, p) && !Inside(picture1, p) && bare(p);
        });
        check(corridor, {0, MapDrawing::Part::Picture, -1}, "corridor under a room");
        QCOMPARE(shown.pixelColor(*corridor), known.pixelColor(*corridor - picture0.topLeft().toPoint()));
        // Room 0's picture over room 1's.
        const std::optional<QPoint> both = FirstPoint(around, [&](QPointF p) {
            return Inside(picture0, p) && Inside(picture1, p) && bare(p);
        });
        check(both, {0, MapDrawing::Part::Picture, -1}, "the first room over the second");
        QCOMPARE(shown.pixelColor(*both), known.pixelColor(*both - picture0.topLeft().toPoint()));
        // The fountain whole over the pictures; a click on it meets the icon.
        const std::optional<QPoint> fountain = FindPaintedPicture(Viewport(), DataDir() + "relax.bmp", AroundRoom({300, 200}));
        QVERIFY(fountain);
        const int fountainPlace = 2; // after the exit and the mark
        QCOMPARE(icons.value(fountainPlace).topLeft(), QPointF(*fountain));
        check(*fountain + QPoint(7, 9), {0, MapDrawing::Part::Icon, fountainPlace}, "on the fountain");
        // The number over the golems.
        const std::optional<QPoint> numberOnIcon = FirstPoint(around, [&](QPointF p) { return onIcon(p) && Inside(label, p); });
        check(numberOnIcon, {0, MapDrawing::Part::Label, -1}, "the number over an icon");
        const QRect overlap = label.intersected(icons.value(3)).toAlignedRect();
        QVERIFY(!overlap.isEmpty());
        map.Rooms[0].Number.clear();
        Scene()->RedrawMap(map);
        QVERIFY2(Grab().copy(overlap) != shown.copy(overlap), "the number is hidden behind the golems");
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
    }

    // Icons stack by room, whenever they were set: a later room's icon lies
    // in front of an earlier room's set after it. A deleted room's icon set
    // later is painted nowhere and takes no click.
    void emptyIcons_keepTheirStackingAndStayHidden()
    {
        MakeMap({{300, 200}, {330, 200}, {300, 270}});
        TMap &map = Map();
        auto apply = [&](int room) { Grow(room, 0); };
        apply(0);
        map.Rooms[1].Mark = 2;
        apply(1); // room 1's mark, set before room 0's exit
        map.Rooms[0].HasExit = true;
        apply(0);
        Scene()->RedrawMap(map);
        // Room 1's mark lies over room 0's exit, and shows whole.
        const std::optional<QPoint> mark = FindPaintedPicture(Viewport(), DataDir() + "spec2.bmp", AroundRoom({330, 200}));
        QVERIFY(mark);
        FreshDrawing fresh(*Scene(), map);
        const QRectF exit = IconBoxes(fresh, 0).value(0);
        const QRectF markBox(QPointF(*mark), QSizeF(16, 16));
        QVERIFY(exit.intersects(markBox));
        const QPoint both = exit.intersected(markBox).center().toPoint();
        QVERIFY(FreshHit(both) == (MapDrawing::Hit{1, MapDrawing::Part::Icon, 0}));
        QVERIFY(Expected(both) == (MapDrawing::Hit{1, MapDrawing::Part::Icon, 0}));
        QCOMPARE(mPointer->RoomAt(both), 1);

        apply(2);
        map.Rooms[2].Selected = true;
        mPrompts.Answers = {true};
        QVERIFY(DeleteSelectedRoom(State(), *Scene(), mPrompts));
        Scene()->DestroySelectionMarker();
        Scene()->SetRoomIcon(map, 2, 7); // a strong golem
        Scene()->RedrawMap(map);
        QVERIFY(!FindPaintedPicture(Viewport(), DataDir() + "stronggolem.bmp", AroundRoom({300, 270})));
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
        const QPoint golem(300 + 22 - 9, 270 + 22 - 8); // the middle of where it would stand
        QCOMPARE(FreshHit(golem).part, MapDrawing::Part::Nothing);
        QCOMPARE(mPointer->RoomAt(golem), -1);
        Click(golem);
        QCOMPARE(Scene()->FramedRoom(), -1);
    }

    // What a click meets is, after every kind of change, what a search of
    // every room's pictures, icons and numbers in the order they are
    // painted finds: for the window's own drawing (the room under the
    // pointer), and for a drawing made afresh (what part of it).
    void hitTest_findsWhatASearchOfEveryItemFinds()
    {
        // Rooms far apart, and rooms overlapping one another.
        MakeMap({{300, 200}, {1000, 200}, {1500, 200}, {300, 1400}, {330, 215}, {1020, 185}});
        TMap &map = Map();
        auto sweep = [&](const char *step, const QVector<QPointF> &more = {}) {
            FreshDrawing fresh(*Scene(), map);
            QVector<QPointF> points = more;
            for (int i = 0; i < map.RoomCount(); ++i) {
                if (!RoomIsPresent(map, i))
                    continue;
                const TRoom r = map.Record(i);
                for (int dy = -60; dy <= 60; dy += 3)
                    for (int dx = -60; dx <= 60; dx += 3)
                        points.append(QPointF(r.X + dx, r.Y + dy));
            }
            int hits = 0;
            for (const QPointF &at : points) {
                if (!View()->VisibleClientRect().adjusted(1, 1, -1, -1).contains(at))
                    View()->ShowClientAt(at, QPointF(330, 250));
                const MapDrawing::Hit expected = ExpectedHit(fresh, map, Scene()->Frame(), at);
                const MapDrawing::Hit found = fresh.drawing.HitAt(at, Scene()->Frame());
                const int pointed = mPointer->RoomAt(at);
                if (found != expected || pointed != expected.room) {
                    qWarning("after: %s, at %g, %g: expected %s, the drawing found %s, the pointer room %d", step,
                             at.x(), at.y(), qPrintable(Describe(expected)), qPrintable(Describe(found)), pointed);
                    QFAIL("the click found another thing");
                }
                hits += found.part != MapDrawing::Part::Nothing;
            }
            QVERIFY(hits > 0);
        };
        sweep("the first redraw");

        map.Rooms[0].Fountain = 1;
        map.Rooms[0].Golems = 2;
        map.Rooms[4].Mark = 3;
        map.Rooms[4].Number = "WWWWWW";
        map.Rooms[1].Number = "1234567";
        map.Rooms[5].Number = "5\n5\n5";
        Grow(0, 0);
        Grow(1, 0);
        Grow(4, 0);
        Scene()->RedrawMap(map);
        sweep("icons and numbers over one another");

        map.Rooms[0].Fountain = 0;
        Grow(0, 0);
        sweep("an icon emptied");
        map.Rooms[2].Fountain = 3;
        Grow(2, 0);
        sweep("an icon elsewhere");

        ClickAt({1000, 200});
        QCOMPARE(Scene()->FramedRoom(), 1);
        sweep("the frame behind every room");
        Scene()->RedrawMap(map);
        sweep("the frame over the room pictures");

        map.Rooms[1].Selected = true;
        mPrompts.Answers = {true};
        QVERIFY(DeleteSelectedRoom(State(), *Scene(), mPrompts));
        Scene()->RedrawMap(map);
        sweep("a room deleted");

        MoveMap(State(), *Scene(), 37, -11);
        sweep("the map moved");

        // A number in a big font, as far as a number may reach from its room.
        QFont big = mWindow->font();
        big.setPixelSize(40);
        Scene()->SetWindowFont(big);
        map.Rooms[3].Number = QString(201, QLatin1Char('8'));
        Scene()->RedrawMap(map);
        QVector<QPointF> along;
        for (int dx = -int(RoomLook::Reach); dx < RoomLook::Reach; dx += 7)
            along.append(QPointF(map.PositionOf(3).x + dx, map.PositionOf(3).y));
        sweep("a number reaching far", along);
    }

    // A redraw that changes nothing leaves the screen as it was; after a
    // click the frame lies behind the rooms, after the next redraw in front
    // of the room pictures and behind the icons and numbers.
    void redraw_keepsTheOrderWhenNothingMoved()
    {
        MakeMap({{300, 200}, {370, 200}, {300, 270}});
        Map().Rooms[1].Number = "WWWWWWWWWW";
        Grow(0, 4 + 16);
        Scene()->RedrawMap(Map());
        const QImage first = Grab();
        Scene()->RedrawMap(Map());
        QCOMPARE(Grab(), first);

        Click({370, 200});
        QCOMPARE(Scene()->FramedRoom(), 1);
        const MapDrawing::FrameMark frame = Scene()->Frame();
        FreshDrawing fresh(*Scene(), Map());
        const TRoom room = Map().Record(1);
        const QRectF picture(room.X - 25, room.Y - 25, 50, 50), label = LabelBox(fresh, room);
        const QRect around = frame.picture.rect().translated(frame.corner.toPoint());
        auto ring = [&](QPointF p) {
            const QPoint local = (p - frame.corner).toPoint();
            return frame.picture.rect().contains(local) && qAlpha(frame.picture.pixel(local)) != 0;
        };
        // The ring where it overlaps the room picture, and where the number
        // crosses it.
        const std::optional<QPoint> onPicture = FirstPoint(around, [&](QPointF p) {
            return ring(p) && Inside(picture, p) && !Inside(label, p);
        });
        const std::optional<QPoint> underNumber = FirstPoint(around, [&](QPointF p) { return ring(p) && Inside(label, p); });
        QVERIFY(onPicture && underNumber);
        const QColor frameColour = frame.picture.pixelColor(*onPicture - frame.corner.toPoint());
        const QColor roomColour = QImage(DataDir() + "room_known.bmp").pixelColor(*onPicture - picture.topLeft().toPoint());
        QVERIFY(frameColour != roomColour);

        QCOMPARE(Grab().pixelColor(*onPicture), roomColour);
        QVERIFY(FreshHit(*onPicture) == (MapDrawing::Hit{1, MapDrawing::Part::Picture, -1}));
        QVERIFY(FreshHit(*underNumber) == (MapDrawing::Hit{1, MapDrawing::Part::Label, -1}));
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
        Scene()->RedrawMap(Map());
        QCOMPARE(Grab().pixelColor(*onPicture), frameColour);
        QVERIFY(FreshHit(*onPicture) == (MapDrawing::Hit{1, MapDrawing::Part::Frame, -1}));
        QVERIFY(Expected(*onPicture) == (MapDrawing::Hit{1, MapDrawing::Part::Frame, -1}));
        QVERIFY(FreshHit(*underNumber) == (MapDrawing::Hit{1, MapDrawing::Part::Label, -1}));
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
        // The number is painted over the ring.
        const QImage withNumber = Grab();
        Map().Rooms[1].Number.clear();
        Scene()->RedrawMap(Map());
        const QRect crossing = label.intersected(QRectF(around)).toAlignedRect();
        QVERIFY(Grab().copy(crossing) != withNumber.copy(crossing));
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
        RoomBody &r = Map().Rooms[0];
        r.Unexplored = false;
        qint32 *fields[] = {&r.Fountain, &r.Golems, nullptr, &r.Mark, &r.Treasure};
        if (field == 2)
            r.HasExit = true;
        else
            *fields[field] = value;
        ApplyCorridors(State(), *Scene(), 0);
        // The whole picture, at its natural size, with its corner there.
        const QImage picture(DataDir() + file);
        const QPoint corner(300 - picture.width() + leftBase, 200 + bottom - picture.height());
        QCOMPARE(FindPaintedPicture(Viewport(), DataDir() + file, AroundRoom({300, 200})), std::optional<QPoint>(corner));
        const QPoint middle = corner + QPoint(picture.width() / 2, picture.height() / 2);
        QVERIFY(FreshHit(middle) == (MapDrawing::Hit{0, MapDrawing::Part::Icon, 0}));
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
        const QImage bare = Grab();
        Map().Rooms[0].Number = number;
        Scene()->RedrawMap(Map());
        FreshDrawing fresh(*Scene(), Map());
        QCOMPARE(RoomLook::LabelText(Map().Rooms[0]), shown);
        const QFont &font = fresh.drawing.LabelFont(int(number.size()));
        if (points < 0)
            QCOMPARE(font.pixelSize(), 11);
        else
            QCOMPARE(font.pointSize(), points);
        // The text is centred on the room, its corner on whole pixels, and
        // painted within its box; a click there meets the number.
        const QRectF box = LabelBox(fresh, Map().Record(0));
        QCOMPARE(box.isEmpty(), shown.isEmpty());
        const QImage labelled = Grab();
        QCOMPARE(labelled == bare, shown.isEmpty());
        if (shown.isEmpty())
            return;
        QCOMPARE(box.topLeft(), QPointF(300 - int(box.width()) / 2, 200 - int(box.height()) / 2));
        const QRect inked = box.toAlignedRect().adjusted(-1, -1, 1, 1);
        for (int y = 0; y < bare.height(); ++y)
            for (int x = 0; x < bare.width(); ++x)
                if (labelled.pixel(x, y) != bare.pixel(x, y) && !inked.contains(x, y))
                    QFAIL(qPrintable(QStringLiteral("painted at %1,%2 outside the number's box").arg(x).arg(y)));
        QVERIFY(FreshHit(box.center()) == (MapDrawing::Hit{0, MapDrawing::Part::Label, -1}));
        QCOMPARE(mPointer->RoomAt(box.center()), 0);
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
    }
};

QTEST_MAIN(MapStackingTest)
#include "tst_mapstacking.moc"
