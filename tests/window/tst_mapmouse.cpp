// The mouse on the map area: clicks, double clicks, the hand and the erase
// modes, drags, the context menu and the hints, each on what is painted
// under the pointer.

#include "windowfixture.h"
#include "model/deletion.h"
#include "paintedpicture.h"

#include <QDialog>
#include <QMenu>
#include <QToolTip>

#include <QtTest>

class MapMouseTest : public QObject, public WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitCase(); }
    void init() { Init(this); }
    void cleanup() { Cleanup(); }

    void click_framesTheRoomAndMarksNone()
    {
        MakeMap({{200, 200}, {270, 200}});
        // The frame's ring at its left edge: its outer pixels lie beside the
        // room picture, so they show even behind everything.
        const QImage ring(DataDir() + "roomselect.bmp");
        const QPoint beside(243, 200);
        QVERIFY(Grab().pixelColor(beside) != ring.pixelColor(0, 27));
        Click({275, 205});
        QCOMPARE(Scene()->FramedRoom(), 1);
        QCOMPARE(Scene()->Frame().corner, QPointF(243, 173));
        QCOMPARE(Grab().pixelColor(beside), ring.pixelColor(0, 27));
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
        QCOMPARE(State().SelectedRoom(), -1);
        QCOMPARE(mRoomDialogRoom, -2);
        // a click on the free background changes nothing
        Click({500, 300});
        QCOMPARE(Scene()->FramedRoom(), 1);
        QCOMPARE(Scene()->Frame().corner, QPointF(243, 173));
    }

    void doubleClick_opensTheRoomDialogOnTheRoom()
    {
        MakeMap({{200, 200}, {270, 200}});
        DoubleClick({205, 190});
        QCOMPARE(mRoomDialogRoom, 0);
        QCOMPARE(State().SelectedRoom(), 0);
    }

    void roomsAtTheEndsOfTheCoordinates_areDrawnAndFoundWhereTheyAre_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("corridor");
        const int lowest = std::numeric_limits<int>::min();
        QTest::newRow("lowest x, corridor east") << lowest << 275 << 3;
        QTest::newRow("highest x, corridor west") << 2147483600 << 275 << 7;
        QTest::newRow("lowest y, corridor south") << 333 << lowest << 5;
        QTest::newRow("highest y, corridor north") << 333 << 2147483600 << 1;
    }
    void roomsAtTheEndsOfTheCoordinates_areDrawnAndFoundWhereTheyAre()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, corridor);
        MakeMap({{x, y}});
        TMap &map = Map();
        map.Rooms[0].Unexplored = false;
        map.Rooms[0].Fountain = 1;
        State().PendingCorridors = DirectionBit(corridor);
        ApplyCorridors(State(), *Scene(), 0);
        Scene()->RedrawMap(map);
        QCOMPARE(map.RoomCount(), 2);
        const TRoom r = map.Record(0);
        const TRoom n = map.Record(1);
        // The room shown at (300, 250) of the map area.
        View()->ShowClientAt(QPointF(r.X, r.Y), QPointF(300, 250));
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
        const QImage shown = Grab();
        const QImage known(DataDir() + "room_known.bmp");
        QCOMPARE(shown.pixelColor(275 + 2, 225 + 2), known.pixelColor(2, 2));
        QCOMPARE(shown.pixelColor(275 + 47, 225 + 47), known.pixelColor(47, 47));
        const std::optional<QPoint> fountain = FindPaintedPicture(Viewport(), DataDir() + "relax.bmp", AroundRoom({300, 250}));
        QVERIFY(fountain);
        QVERIFY2(qAbs(fountain->x() - 300) < 50 && qAbs(fountain->y() - 250) < 50,
                 qPrintable(QStringLiteral("%1, %2").arg(fountain->x()).arg(fountain->y())));
        // The corridor picture halfway to the new room.
        const QPoint middle = View()->AreaPosOf(QPointF((qint64(r.X) + n.X) / 2, (qint64(r.Y) + n.Y) / 2)).toPoint();
        const QColor background = View()->backgroundBrush().color();
        int painted = 0;
        for (int dy = -8; dy <= 8; ++dy)
            for (int dx = -8; dx <= 8; ++dx)
                painted += shown.pixelColor(middle + QPoint(dx, dy)) != background;
        QVERIFY(painted > 0);
        QCOMPARE(mWindow->HitTestRooms(QPoint(x, y)), 0);
        Click({300, 250});
        QCOMPARE(Scene()->FramedRoom(), 0);
    }

    void handMode_ignoresClicksButDrags()
    {
        MakeMap({{300, 200}, {370, 200}});
        State().PendingCorridors = 4;
        Map().Rooms[0].Unexplored = false;
        ApplyCorridors(State(), *Scene(), 0);
        Scene()->RedrawMap(Map());
        const QImage before = Grab();

        Button("SpeedButton1")->click();
        QVERIFY(mWindow->HandMode());
        QCOMPARE(mWindow->CursorNumber(), 1);
        DoubleClick({300, 200});
        QCOMPARE(mRoomDialogRoom, -2);
        QCOMPARE(Scene()->FramedRoom(), -1);

        QTest::mousePress(Viewport(), Qt::LeftButton, {}, {300, 200});
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, {340, 180});
        QCOMPARE(Map().PositionOf(0).x, 340);
        QCOMPARE(Map().PositionOf(0).y, 180);
        QCOMPARE(Map().PositionOf(1).x, 410);
        // Both rooms and the corridor between them are painted where they went.
        const QRect pair(275, 175, 120, 50);
        QCOMPARE(Grab().copy(pair.translated(40, -20)), before.copy(pair));
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
        QCOMPARE(mWindow->DragStart(), QPoint());
        // the grid search follows the map: no new room to the east
        State().PendingCorridors = 4;
        ApplyCorridors(State(), *Scene(), 0);
        QCOMPARE(Map().RoomCount(), 2);

        // a release after hand mode was switched off only ends the drag
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, {100, 100});
        Button("SpeedButton1")->click();
        QCOMPARE(mWindow->CursorNumber(), 0);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, {150, 150});
        QCOMPARE(Map().PositionOf(0).x, 340);
        QCOMPARE(mWindow->DragStart(), QPoint());
    }

    // What is painted follows the map: after a drag the picture is the old
    // one shifted, and rooms far away (in regions never on screen before)
    // are painted once they are dragged into view.
    void drag_paintsTheMapWhereItWent()
    {
        MakeMap({{300, 200}, {370, 200}, {300, 270}, {2700, 1900}});
        TMap &map = Map();
        map.Rooms[0].Unexplored = false;
        map.Rooms[0].Fountain = 2;
        map.Rooms[0].Number = "17";
        State().PendingCorridors = 4 + 16 + 8;
        ApplyCorridors(State(), *Scene(), 0);
        Scene()->RedrawMap(map);
        QWidget *viewport = Viewport();
        const QImage before = viewport->grab().toImage();

        Button("SpeedButton1")->click();
        QTest::mousePress(viewport, Qt::LeftButton, {}, {300, 200});
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, {340, 180});
        const QImage after = viewport->grab().toImage();
        int compared = 0;
        for (int y = 20; y < 500; y += 3) {
            for (int x = 0; x + 40 < 661; x += 3) {
                QCOMPARE(after.pixel(x + 40, y - 20), before.pixel(x, y));
                ++compared;
            }
        }
        QVERIFY(compared > 10000);

        // Bring the far room (now at 2740, 1880) to (500, 300).
        mWindow->MouseDown({2740, 1880});
        mWindow->MouseUp({500, 300});
        QCOMPARE(QPoint(map.PositionOf(3).x, map.PositionOf(3).y), QPoint(500, 300));
        const QImage far = viewport->grab().toImage();
        const QImage known = QImage(DataDir() + "room_known.bmp").scaled(50, 50);
        QCOMPARE(far.pixelColor(500 - 25 + 2, 300 - 25 + 2), known.pixelColor(2, 2));
        QCOMPARE(far.pixelColor(500 + 20, 300 - 20), known.pixelColor(45, 5));
    }

    // In hand mode the area keeps its picture and a drag paints only what
    // it uncovers: whatever comes between drags (a frame, an edit, a pan,
    // another size), the first paint after each shows the map as it is.
    void handDrags_paintTheMapAsItIsAfterAnything()
    {
        QVector<QPoint> centres;
        for (int i = 0; i < 12 * 9; ++i)
            centres.append(QPoint(40 + (i % 12) * GridStep, 30 + (i / 12) * GridStep));
        MakeMap(centres);
        TMap &map = Map();
        for (int i = 0; i < map.RoomCount(); ++i) {
            RoomBody &r = map.Rooms[size_t(i)];
            r.Unexplored = i % 5 == 0;
            r.Fountain = i % 3;
            r.HasExit = i % 7 == 0;
            r.Number = i % 4 ? QString::number(i * 37) : QString();
        }
        Scene()->RedrawMap(map);
        Button("SpeedButton1")->click();
        Viewport()->repaint();

        enum Between { Nothing, Frame, Edit, Pan, Resize };
        const struct
        {
            QPoint by;
            Between before;
        } drags[] = {{{40, -20}, Nothing}, {{-300, 10}, Nothing}, {{5, 333}, Frame}, {{-5, -333}, Edit},
                     {{900, 0}, Nothing},  {{-900, 0}, Pan},      {{-3, -2}, Resize}, {{70, 70}, Frame}};
        const QPoint from(330, 250);
        int step = 0;
        for (const auto &drag : drags) {
            if (drag.before == Frame) { // on the room nearest the middle of the area
                const QPointF middle = View()->ClientAt(QPointF(330, 250));
                int nearest = 0;
                for (int i = 1; i < map.RoomCount(); ++i) {
                    const auto away = [&](int k) {
                        return QLineF(middle, QPointF(map.PositionOf(k).x, map.PositionOf(k).y)).length();
                    };
                    if (away(i) < away(nearest))
                        nearest = i;
                }
                Scene()->ShowSelectionMarker(map, nearest);
            }
            if (drag.before == Edit) {
                map.Rooms[size_t(step)].Number = QStringLiteral("новый");
                map.Rooms[size_t(step + 1)].Fountain = 4;
                Scene()->RedrawMap(map);
            }
            if (drag.before == Pan)
                QTest::keyClick(View(), Qt::Key_Left);
            if (drag.before == Resize)
                mWindow->resize(mWindow->size() + QSize(37, 21));
            QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
            QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, from + drag.by);
            const QString differs = ShownDiffers(*View(), *Scene(), map, false);
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("drag %1: %2").arg(step).arg(differs)));
            ++step;
        }
        QCOMPARE(map.PositionOf(0).x, 40 + 40 - 300 + 5 - 5 + 900 - 900 - 3 + 70);
    }

    void eraseMode_asksOnceAndEndsWhateverTheAnswer_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void eraseMode_asksOnceAndEndsWhateverTheAnswer()
    {
        QFETCH(bool, answer);
        MakeMap({{300, 200}, {370, 200}});
        Button("SpeedButton2")->click();
        QVERIFY(mWindow->EraseMode());
        QCOMPARE(mWindow->CursorNumber(), 2);
        mPrompts.Answers = {answer};
        Click({370, 200});
        QTRY_COMPARE(mPrompts.Asked.count("Удалить комнату?"), 1);
        QVERIFY(!mWindow->EraseMode());
        QVERIFY(!Button("SpeedButton2")->isChecked());
        QCOMPARE(mWindow->CursorNumber(), 0);
        QCOMPARE(RoomIsPresent(Map(), 1), !answer);
        // the next click is a plain click again
        Click({300, 200});
        QTest::qWait(30);
        QCOMPARE(mPrompts.Asked.count("Удалить комнату?"), 1);
    }

    void centring_putsRoomZeroAtTheFixedCentre()
    {
        MakeMap({{100, 100}, {170, 100}});
        Button("SpeedButton7")->click();
        QCOMPARE(QPoint(Map().PositionOf(0).x, Map().PositionOf(0).y), QPoint(333, 275));
        // Room 1's picture is painted where it went.
        const QImage known(DataDir() + "room_known.bmp");
        const QImage shown = Grab();
        const QPoint corner = View()->AreaPosOf(QPointF(403 - 25, 275 - 25)).toPoint();
        QCOMPARE(shown.pixelColor(corner + QPoint(2, 2)), known.pixelColor(2, 2));
        QCOMPARE(shown.pixelColor(corner + QPoint(47, 47)), known.pixelColor(47, 47));
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
    }

    // The hint shown over a room is that room's, whichever room it is.
    void tooltip_isTheHintOfTheRoomUnderThePointer()
    {
        MakeMap({{100, 100}, {300, 100}});
        Map().Rooms[0].Comment = "первая";
        Map().Rooms[1].Comment = "вторая";
        mEditor->CurrentSettings.roomhelp = 2;
        for (const QPoint &at : {QPoint(300, 100), QPoint(100, 100)}) {
            QHelpEvent help(QEvent::ToolTip, at, Viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(Viewport(), &help);
            QCOMPARE(QToolTip::text(), at.x() == 300 ? QString("вторая") : QString("первая"));
        }
    }

    // The ingredient entry dialog stays open beside the map and holds the
    // focus; a pointer resting on a room still shows the room's hint.
    void tooltip_showsWhileTheEntryDialogHasTheFocus()
    {
        MakeMap({{100, 100}, {600, 100}}); // room 1 beside the dialog, not under it
        Map().Rooms[1].Comment = "вторая";
        mEditor->CurrentSettings.roomhelp = 2;
        Click({600, 100});
        emit mWindow->IngredientEntryRequested();
        auto *entry = mWindow->findChild<QDialog *>("TForm5");
        QVERIFY(entry);
        QVERIFY(QTest::qWaitForWindowExposed(entry));
        entry->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), entry);
        QVERIFY(!mWindow->isActiveWindow());
        QToolTip::hideText();
        QTest::mouseMove(Viewport(), {590, 95});
        QTest::mouseMove(Viewport(), {600, 100});
        QTRY_COMPARE(QToolTip::text(), QString("вторая"));
        QVERIFY(QToolTip::isVisible());
        entry->close();
    }

    // A corridor picture takes no click; an icon is clicked as its room, and
    // once the room has it no more it is painted nowhere and takes no click.
    void corridorsAndIcons_keepTheirKind()
    {
        MakeMap({{100, 100}});
        Grow(0, 4); // east
        Scene()->RedrawMap(Map());
        Click({135, 100});
        QCOMPARE(Scene()->FramedRoom(), -1);
        QCOMPARE(FreshHit({135, 100}).part, MapDrawing::Part::Nothing);
        Click({100, 100});
        QCOMPARE(Scene()->FramedRoom(), 0);
        Scene()->DestroySelectionMarker();

        const QString treasure = DataDir() + "ingrs_good.bmp";
        Map().Rooms[0].Treasure = 1;
        Grow(0, 0);
        const std::optional<QPoint> corner = FindPaintedPicture(Viewport(), treasure, AroundRoom({100, 100}));
        QVERIFY(corner);
        const QPoint onIcon = *corner + QPoint(6, 6);
        QCOMPARE(FreshHit(onIcon).part, MapDrawing::Part::Icon);
        QCOMPARE(FreshHit(onIcon).room, 0);
        Click(onIcon);
        QCOMPARE(Scene()->FramedRoom(), 0);
        Scene()->DestroySelectionMarker();

        Map().Rooms[0].Treasure = 0;
        Grow(0, 0);
        QVERIFY(!FindPaintedPicture(Viewport(), treasure, AroundRoom({100, 100})));
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
        QCOMPARE(FreshHit(onIcon).part, MapDrawing::Part::Picture); // the room's own picture under it
        QCOMPARE(mPointer->RoomAt(onIcon), 0);
    }

    // A new map leaves nothing of the old one on screen, however much it
    // held (pictures, icons, corridors, the frame), and works.
    void newMap_leavesNothingOfTheOldMap()
    {
        Button("SpeedButton3")->click();
        const qsizetype fresh = Scene()->items().size();
        const QImage first = Grab();
        TMap &map = Map();
        map.Rooms[0].Unexplored = false;
        map.Rooms[0].Fountain = 2;
        map.Rooms[0].Golems = 1;
        State().PendingCorridors = 1 + 4 + 16 + 64;
        ApplyCorridors(State(), *Scene(), 0);
        map.Rooms[0].Golems = 0;
        ApplyCorridors(State(), *Scene(), 0);
        Scene()->RedrawMap(map);
        Click({map.PositionOf(1).x, map.PositionOf(1).y});
        QCOMPARE(Scene()->FramedRoom(), 1);
        QVERIFY(Grab() != first);

        mPrompts.Answers = {true};
        Button("SpeedButton3")->click();
        QCOMPARE(Scene()->items().size(), fresh);
        QCOMPARE(Scene()->FramedRoom(), -1);
        QCOMPARE(Grab(), first);
        QVERIFY2(Differs().isEmpty(), qPrintable(Differs()));
        const TRoom room = Map().Record(0);
        Click({room.X, room.Y});
        QCOMPARE(Scene()->FramedRoom(), 0);
        QCOMPARE(FreshHit(QPointF(room.X, room.Y)).room, 0);
    }

    void contextMenu_marksTheRoomEvenInHandMode()
    {
        MakeMap({{200, 200}});
        Button("SpeedButton1")->click();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(210, 210), Viewport()->mapToGlobal(QPoint(210, 210)));
        QApplication::sendEvent(Viewport(), &event);
        QCOMPARE(State().SelectedRoom(), 0);
        auto *menu = mWindow->findChild<QMenu *>("PopupMenu1");
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }
};

QTEST_MAIN(MapMouseTest)
#include "tst_mapmouse.moc"
