// The map area shows the model as it is after every edit, move, deletion
// and redraw, wherever the view goes, and the pictures as their files are
// on disk.

#include "windowfixture.h"

#include "model/deletion.h"
#include "model/walk.h"
#include "paintedpicture.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A map scene and a map area of their own on a data folder of the test's,
// without the rest of the window.
struct OwnArea
{
    AppState state;
    MapScene scene;
    MapWidget view;
    explicit OwnArea(const QString &dataDir) : scene(dataDir), view(&scene)
    {
        view.SetMapProvider([this]() -> const TMap * { return state.CurrentMap.get(); });
        view.resize(MapScene::ClientWidth, MapScene::ClientHeight);
        view.show();
    }
    QImage Grab()
    {
        view.viewport()->repaint();
        return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

class MapFollowsModelTest : public QObject, public WindowFixture
{
    Q_OBJECT

    // Empty when every present room, seen at the middle of the map area at
    // 100 % and the whole map at 30 %, shows as a fresh drawing shows it.
    QString EveryRoomDiffers()
    {
        for (int i = 0; i < Map().RoomCount(); ++i) {
            if (!RoomIsPresent(Map(), i))
                continue;
            const TRoom r = Map().Record(i);
            const QString differs = ShownDiffersAround(*View(), *Scene(), Map(), QPointF(r.X, r.Y));
            if (!differs.isEmpty())
                return QStringLiteral("around room %1: %2").arg(i).arg(differs);
        }
        const QRectF bounds = View()->RoomBounds();
        return ShownDiffersAround(*View(), *Scene(), Map(), bounds.center(), 0.3);
    }

private slots:
    void initTestCase() { InitCase(); }
    void init() { Init(this); }
    void cleanup() { Cleanup(); }

    // Rooms grown, icons set, emptied and set elsewhere, the frame, a room
    // deleted: after each redraw every part of the map shows as the model
    // has it.
    void edits_leaveEveryPartOfTheMapAsTheModelHasIt()
    {
        MakeMap({{300, 200}, {1500, 200}, {300, 1400}, {2600, 2600}});
        TMap &map = Map();
        auto redrawAndVerify = [&](const char *step) {
            Scene()->RedrawMap(map);
            const QString differs = EveryRoomDiffers();
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("after %1: %2").arg(QLatin1String(step), differs)));
        };
        redrawAndVerify("the first redraw");

        map.Rooms[0].Fountain = 1;
        map.Rooms[0].Golems = 2;
        map.Rooms[0].Number = "12";
        Grow(0, 4 + 16);
        redrawAndVerify("rooms grown");

        map.Rooms[1].Fountain = 2;
        map.Rooms[1].Treasure = 1;
        Grow(1, 0);
        redrawAndVerify("icons far away");

        Grow(2, 0);
        map.Rooms[2].HasExit = true;
        Grow(2, 0);
        redrawAndVerify("an exit");

        map.Rooms[0].Fountain = 0;
        Grow(0, 4 + 16);
        map.Rooms[3].Fountain = 3;
        Grow(3, 0);
        redrawAndVerify("a fountain taken away and another set far away");

        ClickAt({1500, 200});
        QCOMPARE(Scene()->FramedRoom(), 1);
        redrawAndVerify("the frame");

        map.Rooms[1].Selected = true;
        mPrompts.Answers = {true};
        QVERIFY(DeleteSelectedRoom(State(), *Scene(), mPrompts));
        Grow(4, 1 + 4);
        redrawAndVerify("a room deleted and more grown");
    }

    // Icons set and taken away near the origin, rooms and icons far from it:
    // every view shows them as the model has them, at every scale.
    void farRoomsAndIcons_areShownWhereverTheViewGoes()
    {
        MakeMap({{100, 100}, {3000, 3000}, {3070, 3000}, {5000, 200}});
        TMap &map = Map();
        auto setIcons = [&](int room, int fountain, int golems, int mark, bool exit, int treasure) {
            RoomBody &r = map.Rooms[room];
            r.Fountain = fountain;
            r.Golems = golems;
            r.Mark = mark;
            r.HasExit = exit;
            r.Treasure = treasure;
            Grow(room, 0);
        };
        setIcons(0, 1, 2, 3, true, 1);
        setIcons(0, 0, 0, 0, false, 0);
        setIcons(1, 2, 1, 1, true, 2);
        setIcons(2, 3, 3, 2, false, 1);
        setIcons(3, 0, 0, 4, false, 0);
        Grow(1, 4); // east, from the far pair
        Scene()->RedrawMap(map);
        for (int i = 0; i < map.RoomCount(); ++i)
            for (const qreal scale : {1.0, 2.5, 0.4}) {
                const TRoom r = map.Record(i);
                const QString differs = ShownDiffersAround(*View(), *Scene(), map, QPointF(r.X, r.Y), scale);
                QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("room %1: %2").arg(i).arg(differs)));
            }
        // The icons near the origin are gone from the screen.
        View()->ResetView();
        for (const char *file : {"relax.bmp", "vost.bmp", "exit.bmp", "spec3.bmp", "ingrs_good.bmp"})
            QVERIFY2(!FindPaintedPicture(Viewport(), DataDir() + file, AroundRoom({100, 100})), file);
    }

    // A redraw shows what changed since the last: a number edited in place,
    // another window font, another picture and another place.
    void redraw_setsAgainWhatChangedSinceTheLast()
    {
        MakeMap({{300, 200}, {370, 200}});
        TMap &map = Map();
        map.Rooms[0].Number = "0123456789ab"; // longer than a label shows
        map.Rooms[1].Number = "ab";
        Scene()->RedrawMap(map);
        QCOMPARE(RoomLook::LabelText(map.Rooms[0]), QStringLiteral("0123456789"));
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
        QImage last = Grab();
        auto changed = [&](const char *step) {
            const QImage now = Grab();
            QVERIFY2(now != last, step);
            QVERIFY2(Differs().isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step), Differs())));
            last = now;
        };

        map.Rooms[0].Number[0] = u'7'; // edited in place
        Scene()->RedrawMap(map);
        changed("a number edited in place");

        QFont font = mWindow->font();
        font.setPixelSize(15);
        Scene()->SetWindowFont(font);
        Scene()->RedrawMap(map);
        changed("another window font");
        FreshDrawing fresh(*Scene(), map);
        QCOMPARE(fresh.drawing.LabelFont(12).pointSize(), 7); // the font for long numbers, from the new one
        QCOMPARE(fresh.drawing.LabelFont(12).family(), font.family());
        QCOMPARE(fresh.drawing.LabelFont(2).pixelSize(), 15);

        map.Rooms[1].Unexplored = !map.Rooms[1].Unexplored;
        Scene()->RedrawMap(map);
        changed("another picture");
        map.SetRoomPosition(0, 300, 270);
        Scene()->RedrawMap(map);
        changed("another place");
        const QImage unknown(DataDir() + "room_unknown.bmp");
        QCOMPARE(last.pixelColor(275 + 2, 245 + 2), unknown.pixelColor(2, 2)); // room 0 is not explored
    }

    void roomPictures_followTheirFileOnDisk()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString file = data.filePath("room_unknown.bmp");
        int stamp = 0;
        auto paint = [&](QColor colour) {
            QImage image(50, 50, QImage::Format_RGB32);
            image.fill(colour);
            return WritePicture(file, image, stamp);
        };
        QVERIFY(paint(Qt::red));
        OwnArea area(data.path() + '/');
        TMap &map = area.state.CreateMap();
        map.SetRoomPosition(map.AddRoomRecord(false), 100, 100);
        map.Rooms[0].Unexplored = true;
        area.scene.RedrawMap(map);
        QCOMPARE(area.Grab().pixelColor(100, 100), QColor(Qt::red));
        QVERIFY(paint(Qt::blue));
        QTest::qWait(400);
        area.scene.RedrawMap(map);
        QCOMPARE(area.Grab().pixelColor(100, 100), QColor(Qt::blue));
    }

    // Corridor pictures of a deleted room are not painted; of two crossing
    // corridors the first made is painted in front; once most rooms of a
    // long row are gone, the corridors left keep their place and picture.
    void corridorPictures_hideAndCloseUp()
    {
        MakeMap({{300, 800}, {370, 730}, {300, 730}, {370, 800}});
        TMap &map = Map();
        Grow(0, DirectionBit(2)); // south-west to north-east, made first
        Grow(2, DirectionBit(4)); // north-west to south-east
        QCOMPARE(map.RoomCount(), 4);
        Scene()->RedrawMap(map);
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
        // The middle of the crossing, clear of the four rooms' pictures.
        const QRect crossing(326, 756, 19, 19);
        MapPictures pictures(DataDir(), [](const QString &) {});
        auto cut = [&](int pair) { return pictures.CorridorPixmaps()[size_t(pictures.CorridorCut(pair))]; };
        QImage expected(400, 800, QImage::Format_RGB32); // client points
        expected.fill(View()->backgroundBrush().color());
        {
            QPainter painter(&expected);
            painter.drawPixmap(310, 740, cut(3)); // the later one behind
            painter.drawPixmap(310, 740, cut(1));
        }
        QImage reversed = expected;
        {
            QPainter painter(&reversed);
            painter.drawPixmap(310, 740, cut(3));
        }
        QVERIFY(reversed.copy(crossing) != expected.copy(crossing)); // the order shows
        View()->ResetView();
        View()->ShowClientAt(QPointF(0, 600), QPointF(0, 0));
        const QPoint shift = View()->AreaPosOf(QPointF(0, 0)).toPoint();
        QCOMPARE(Grab().copy(crossing.translated(shift)), expected.copy(crossing));

        // Room 3 deleted: its corridor goes, the other stays.
        map.Rooms[3].Selected = true;
        mPrompts.Answers = {true};
        QVERIFY(DeleteSelectedRoom(State(), *Scene(), mPrompts));
        Scene()->RedrawMap(map);
        expected.fill(View()->backgroundBrush().color());
        {
            QPainter painter(&expected);
            painter.drawPixmap(310, 740, cut(1));
        }
        QCOMPARE(Grab().copy(crossing.translated(shift)), expected.copy(crossing));

        // A row of rooms, three of every four then deleted.
        MakeMap({{100, 100}});
        for (int i = 0; i < 40; ++i)
            Grow(i, DirectionBit(3));
        Scene()->RedrawMap(Map());
        for (int i = 1; i < Map().RoomCount(); ++i)
            if (i % 4 != 0) {
                SelectOnly(Map(), i);
                mPrompts.Answers = {true};
                QVERIFY(DeleteSelectedRoom(State(), *Scene(), mPrompts));
            }
        Scene()->DestroySelectionMarker();
        Scene()->RedrawMap(Map());
        const QString differs = EveryRoomDiffers();
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // No corridor is painted between the rooms left.
        View()->ResetView();
        const QImage row = Grab();
        const QColor background = View()->backgroundBrush().color();
        for (int x = 126; x < 100 + 70 * 4 - 25; ++x)
            QCOMPARE(row.pixelColor(x, 100), background);
    }

    // A corridor picture file replaced while the editor runs shows on the
    // corridors once the editor has looked at the disk again.
    void corridorPictures_followTheirFileOnDisk()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QString file = data.filePath("n3.bmp");
        int stamp = 0;
        auto paint = [&](QColor colour) {
            QImage image(20, 20, QImage::Format_RGB32);
            image.fill(colour);
            image.setPixelColor(0, 19, QColor(255, 0, 255)); // the transparent key
            return WritePicture(file, image, stamp);
        };
        QVERIFY(paint(Qt::red));
        OwnArea area(data.path() + '/');
        TMap &map = area.state.CreateMap();
        CreateFirstRoom(map, area.scene);
        map.SetRoomPosition(0, 100, 100);
        auto grow = [&](int room) {
            map.Rooms[size_t(room)].Unexplored = false;
            area.state.PendingCorridors = DirectionBit(3);
            ApplyCorridors(area.state, area.scene, room);
            area.scene.RedrawMap(map);
        };
        // Corridor i lies between x = 125 + 70 i and 145 + 70 i.
        grow(0);
        grow(1);
        QImage shown = area.Grab();
        QCOMPARE(shown.pixelColor(135, 100), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(205, 100), QColor(Qt::red));
        QCOMPARE(shown.pixelColor(125, 109), area.view.backgroundBrush().color()); // the key colour shows nothing

        QVERIFY(paint(Qt::blue));
        QTest::qWait(400);
        grow(2);
        shown = area.Grab();
        QCOMPARE(shown.pixelColor(275, 100), QColor(Qt::blue));
        QCOMPARE(shown.pixelColor(265, 109), area.view.backgroundBrush().color());
    }
};

QTEST_MAIN(MapFollowsModelTest)
#include "tst_mapfollowsmodel.moc"
