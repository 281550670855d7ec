#include "fixedclock.h"
#include "menutext.h"
#include "scriptedprompts.h"

#include "mapfiles/mapfile.h"
#include "model/deletion.h"
#include "model/allocator.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "dialogs/roominfodialog.h"
#include "dialogs/settingsdialog.h"
#include "dialogs/statisticsdialog.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapundo.h"
#include "window/mapwidget.h"

#include <QDialog>
#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QGroupBox>
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUndoStack>
#include <QWindow>
#include <QtTest>

#include <functional>

namespace {

QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    std::unique_ptr<Editor> mEditor;
    MainWindow *mWindow = nullptr;
    int mRoomDialogRoom = -2;

    AppState &State() { return mEditor->State; }
    TMap &Map() { return *State().CurrentMap; }
    MapScene *Scene() { return mWindow->Scene(); }
    QWidget *Viewport() { return mWindow->View()->viewport(); }
    QToolButton *Button(const char *name) { return mWindow->findChild<QToolButton *>(QLatin1String(name)); }

    // A map with rooms at the given centres (Id = index), drawn.
    void MakeMap(const QVector<QPoint> &centres)
    {
        mPrompts.Answers = {true};
        mWindow->NewMap();
        TMap &map = Map();
        map.SetRoomPosition(0, centres[0].x(), centres[0].y());
        for (int i = 1; i < centres.size(); ++i) {
            const int k = map.AddRoomRecord(false);
            map.SetRoomPosition(k, centres[i].x(), centres[i].y());
            map.Rooms[k].Id = k;
        }
        map.NextId = map.RoomCount();
        Scene()->RedrawMap(map);
    }

    // Every item's place from the back, in the order the scene paints: a
    // parent before its children, siblings in their stacking order.
    // Makes the items of every room, which the scene otherwise makes only
    // where it paints or a click searches.
    void MakeAllItems() { Scene()->MakeItemsIn(QRectF(-1e12, -1e12, 2e12, 2e12)); }

    QHash<const QGraphicsItem *, int> StackPlaces()
    {
        MakeAllItems();
        QHash<const QGraphicsItem *, int> places;
        std::function<void(const QList<QGraphicsItem *> &)> walk = [&](const QList<QGraphicsItem *> &items) {
            for (QGraphicsItem *item : items) {
                places.insert(item, int(places.size()));
                walk(item->childItems()); // in stacking order, back to front
            }
        };
        QList<QGraphicsItem *> top;
        for (QGraphicsItem *item : Scene()->items())
            if (!item->parentItem())
                top.append(item);
        std::stable_sort(top.begin(), top.end(),
                         [](QGraphicsItem *a, QGraphicsItem *b) { return a->zValue() < b->zValue(); });
        walk(top);
        return places;
    }

    // Checks each tile's children, back to front, against the order that
    // sending every room picture to the back and every label to the front
    // again, room by room, would give: the room pictures (later rooms
    // behind), the other items as they stand, the labels (later rooms in
    // front); and in a corridor tile the corridor pictures in the order of
    // the map's list, the first in front.
    void VerifyTilesStackAsIfAllRestacked()
    {
        QSet<QGraphicsItem *> roomTiles;
        QSet<const QGraphicsItem *> corridorTiles;
        for (const TRoom &r : Map().Rooms)
            roomTiles.insert(Scene()->Item(r.RoomImage)->parentItem());
        for (ViewHandle h : Map().Perexod.Pictures)
            corridorTiles.insert(Scene()->CorridorPicture(h).layer);
        QVERIFY(roomTiles.size() > 1);
        for (QGraphicsItem *tile : roomTiles) {
            const QList<QGraphicsItem *> painted = tile->childItems(); // back to front
            QList<QGraphicsItem *> pictures, others, labels;
            for (QGraphicsItem *item : painted) {
                const int kind = MapScene::KindOf(item);
                (kind == MapScene::RoomPicture ? pictures : kind == MapScene::NumberLabel ? labels : others)
                    .append(item);
            }
            auto byRoom = [](QGraphicsItem *a, QGraphicsItem *b) { return MapScene::RoomOf(a) < MapScene::RoomOf(b); };
            std::sort(pictures.begin(), pictures.end(), byRoom);
            std::reverse(pictures.begin(), pictures.end());
            std::sort(labels.begin(), labels.end(), byRoom);
            QCOMPARE(painted, pictures + others + labels);
        }
        for (const QGraphicsItem *tile : corridorTiles) {
            int before = INT_MAX; // painted after the next one of the list
            for (ViewHandle h : Map().Perexod.Pictures) {
                const MapScene::CorridorPictureInfo picture = Scene()->CorridorPicture(h);
                if (picture.layer != tile)
                    continue;
                QVERIFY(picture.paintOrder < before);
                before = picture.paintOrder;
            }
        }
    }

    // Writes a picture file with a later modification time than the last
    // one `stamp` counted: two saves within one tick of the file system's
    // clock would carry the same time; an editor's saves are seconds apart.
    static bool WritePicture(const QString &file, const QImage &image, int &stamp)
    {
        QFile saved(file);
        return image.save(file, "BMP") && saved.open(QIODevice::ReadWrite)
            && saved.setFileTime(QDateTime::currentDateTime().addSecs(++stamp), QFileDevice::FileModificationTime);
    }

    void Click(const QPoint &p) { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, p); }
    void DoubleClick(const QPoint &p)
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, p);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        qputenv("XDG_CONFIG_HOME", mConfig.path().toUtf8());
    }

    void init()
    {
        mPrompts = ScriptedPrompts();
        mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        mWindow = mEditor->Window();
        mRoomDialogRoom = -2;
        // The room dialog is not opened here: the test notes which room it
        // would work on.
        disconnect(mWindow, &MainWindow::RoomDialogRequested, nullptr, nullptr);
        connect(mWindow, &MainWindow::RoomDialogRequested, this,
                [this] { mRoomDialogRoom = State().SelectedRoom(); });
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }

    void cleanup() { mEditor.reset(); }

    void controls_standWhereTheyBelong_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("checkable");
        QTest::newRow("new") << "SpeedButton3" << 4 << 23 << "Новая карта" << false;
        QTest::newRow("load") << "SpeedButton4" << 33 << 23 << "Загрузить карту" << false;
        QTest::newRow("save") << "SpeedButton5" << 62 << 23 << "Сохранить карту" << false;
        QTest::newRow("centre") << "SpeedButton7" << 120 << 23 << "Центрировать карту" << false;
        QTest::newRow("hand") << "SpeedButton1" << 150 << 23 << "Перемещение карты" << true;
        QTest::newRow("erase") << "SpeedButton2" << 180 << 23 << "Удаление комнаты" << true;
        QTest::newRow("numbering") << "SpeedButton8" << 236 << 23 << "Автоматическая нумерация комнат" << true;
        QTest::newRow("compass") << "SpeedButton9" << 264 << 23 << "" << true;
        QTest::newRow("hints") << "SpeedButton10" << 293 << 23 << "" << false;
        QTest::newRow("archive") << "SpeedButton11" << 431 << 23 << "Сохранить карту в архив" << false;
        QTest::newRow("analyse") << "SpeedButton6" << 464 << 185 << "" << false;
    }
    void controls_standWhereTheyBelong()
    {
        QFETCH(QString, name);
        QFETCH(int, x);
        QFETCH(int, width);
        QFETCH(QString, hint);
        QFETCH(bool, checkable);
        auto *button = mWindow->findChild<QToolButton *>(name);
        QVERIFY(button);
        QCOMPARE(button->geometry(), QRect(x, 4, width, 22));
        QCOMPARE(button->toolTip(), hint);
        QCOMPARE(button->isCheckable(), checkable);
    }

    void window_hasItsFixedClientAreaMenuAndLegend()
    {
        QCOMPARE(mWindow->windowTitle(), QString("Вельмарь"));
        QCOMPARE(mWindow->centralWidget()->size(), QSize(661, 503));
        QCOMPARE(Button("SpeedButton6")->text(), QString("Проанализировать лабиринт"));
        QVERIFY(!Button("SpeedButton6")->isEnabled());
        const QStringList items = {"N5", "N2", "N3", "N6", "N4"};
        const QStringList texts = {"Новая карта", "Загрузить карту", "Сохранить карту", "Очистить карту", "Закрыть"};
        auto *file = mWindow->findChild<QMenu *>("N1");
        QVERIFY(file);
        QCOMPARE(WithoutAccelerator(file->title()), QString("Файл"));
        for (int i = 0; i < items.size(); ++i) {
            auto *action = mWindow->findChild<QAction *>(items[i]);
            QVERIFY2(action, qPrintable(items[i]));
            QCOMPARE(WithoutAccelerator(action->text()), texts[i]);
        }
        QCOMPARE(WithoutAccelerator(mWindow->findChild<QAction *>("N7")->text()), QString("Настройки"));
        QCOMPARE(WithoutAccelerator(mWindow->findChild<QAction *>("N8")->text()), QString("О программе..."));
        auto *panel = mWindow->findChild<QWidget *>("Panel1");
        QCOMPARE(panel->geometry(), QRect(0, 432, 661, 71));
        const QStringList captions = {" - Релакс", " - Удача", " - Внимание", " - Выздоровление", " - Возбуждение", " - выход"};
        const QStringList hints = {"Снимает измоты", "Удача +2", "конц. +4, воспр. -1", "Восстанавливает жизни",
                                   "Концентрация +4, Восп. +4, конц. -1, быстр. -1", "Выход из лабиринта"};
        for (int i = 0; i < captions.size(); ++i) {
            auto *label = mWindow->findChild<QLabel *>(QStringLiteral("LegendLabel%1").arg(i + 1));
            QCOMPARE(label->text(), captions[i]);
            QCOMPARE(label->toolTip(), hints[i]);
        }
        QCOMPARE(mWindow->findChild<QLabel *>("LegendImage3")->toolTip(), QString("Концентрация +4 восприятие -2"));
        // first start: compass hidden, toggles up, hint mode 0
        auto *compass = mWindow->findChild<QLabel *>("Image7");
        QVERIFY(compass->isHidden());
        QVERIFY(!Button("SpeedButton8")->isChecked());
        QVERIFY(!Button("SpeedButton9")->isChecked());
        QCOMPARE(mWindow->HintMode(), 0);
        Button("SpeedButton9")->click();
        QVERIFY(compass->isVisible());
        QCOMPARE(compass->geometry().right() + 1, 667 - 5);
        QCOMPARE(compass->geometry().bottom() + 1, 432 - 5);
        QVERIFY(mEditor->CurrentSettings.showkompas);
    }

    void click_framesTheRoomAndMarksNone()
    {
        MakeMap({{200, 200}, {270, 200}});
        Click({275, 205});
        QGraphicsItem *frame = Scene()->SelectionMarker();
        QVERIFY(frame);
        QCOMPARE(Scene()->ClientPos(frame), QPointF(243, 173));
        QCOMPARE(State().SelectedRoom(), -1);
        QCOMPARE(mRoomDialogRoom, -2);
        // a click on the free background changes nothing
        Click({500, 300});
        QCOMPARE(Scene()->ClientPos(frame), QPointF(243, 173));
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
        const TRoom &r = map.Rooms[0];
        const TRoom &n = map.Rooms[1];
        const QPointF centre(r.X, r.Y);
        QCOMPARE(Scene()->ClientPos(Scene()->Item(r.RoomImage)), centre - QPointF(25, 25));
        const QPointF fountain = Scene()->ClientPos(Scene()->Item(r.FountainIcon));
        QVERIFY2(qAbs(fountain.x() - centre.x()) < 50 && qAbs(fountain.y() - centre.y()) < 50,
                 qPrintable(QStringLiteral("%1, %2").arg(fountain.x()).arg(fountain.y())));
        const QPointF middle((qint64(r.X) + n.X) / 2 - 25, (qint64(r.Y) + n.Y) / 2 - 25);
        QCOMPARE(Scene()->CorridorPicture(map.Perexod.Pictures[0]).clientPos, middle);
        QCOMPARE(mWindow->HitTestRooms(QPoint(x, y)), 0);
    }

    void handMode_ignoresClicksButDrags()
    {
        MakeMap({{300, 200}, {370, 200}});
        State().PendingCorridors = 4;
        Map().Rooms[0].Unexplored = false;
        ApplyCorridors(State(), *Scene(), 0);
        Scene()->RedrawMap(Map());
        QGraphicsItem *picture = Scene()->Item(Map().Rooms[1].RoomImage);
        const ViewHandle corridor = Map().Perexod.Pictures[0];
        const QPointF corridorBefore = Scene()->CorridorPicture(corridor).clientPos;

        Button("SpeedButton1")->click();
        QVERIFY(mWindow->HandMode());
        QCOMPARE(mWindow->CursorNumber(), 1);
        DoubleClick({300, 200});
        QCOMPARE(mRoomDialogRoom, -2);
        QVERIFY(!Scene()->SelectionMarker());

        QTest::mousePress(Viewport(), Qt::LeftButton, {}, {300, 200});
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, {340, 180});
        QCOMPARE(Map().Rooms[0].X, 340);
        QCOMPARE(Map().Rooms[0].Y, 180);
        QCOMPARE(Map().Rooms[1].X, 410);
        QCOMPARE(Scene()->ClientPos(picture), QPointF(410 - 25, 180 - 25));
        QCOMPARE(Scene()->CorridorPicture(corridor).clientPos, corridorBefore + QPointF(40, -20));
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
        QCOMPARE(Map().Rooms[0].X, 340);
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
        QCOMPARE(QPoint(map.Rooms[3].X, map.Rooms[3].Y), QPoint(500, 300));
        const QImage far = viewport->grab().toImage();
        const QImage known = QImage(DataDir() + "room_known.bmp").scaled(50, 50);
        QCOMPARE(far.pixelColor(500 - 25 + 2, 300 - 25 + 2), known.pixelColor(2, 2));
        QCOMPARE(far.pixelColor(500 + 20, 300 - 20), known.pixelColor(45, 5));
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

    void handButton_releasesEraseMode()
    {
        Button("SpeedButton2")->click();
        Button("SpeedButton1")->click();
        QVERIFY(!mWindow->EraseMode());
        QVERIFY(!Button("SpeedButton2")->isChecked());
        QCOMPARE(mWindow->CursorNumber(), 1);
        Button("SpeedButton1")->click();
        QCOMPARE(mWindow->CursorNumber(), 0);
        Button("SpeedButton1")->click();
        Button("SpeedButton2")->click();
        QVERIFY(!mWindow->HandMode());
        QCOMPARE(mWindow->CursorNumber(), 2);
    }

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

    void analyseButton_followsRoomCountAndMerge()
    {
        MakeMap({{100, 100}, {170, 100}});
        QVERIFY(!Button("SpeedButton6")->isEnabled());
        MakeMap({{100, 100}, {170, 100}, {240, 100}});
        QVERIFY(Button("SpeedButton6")->isEnabled());
        State().ArchiveMerged = true;
        Scene()->RedrawMap(Map());
        QVERIFY(!Button("SpeedButton6")->isEnabled());
    }

    void centring_putsRoomZeroAtTheFixedCentre()
    {
        MakeMap({{100, 100}, {170, 100}});
        QGraphicsItem *picture = Scene()->Item(Map().Rooms[1].RoomImage);
        Button("SpeedButton7")->click();
        QCOMPARE(QPoint(Map().Rooms[0].X, Map().Rooms[0].Y), QPoint(333, 275));
        QCOMPARE(Scene()->ClientPos(picture), QPointF(403 - 25, 275 - 25));
    }

    void hintButton_cyclesThroughFourModes()
    {
        mEditor->CurrentSettings.roomhelp = 2;
        mWindow->ShowHintMode(2);
        QList<int> seen;
        for (int i = 0; i < 4; ++i) {
            Button("SpeedButton10")->click();
            seen << mWindow->HintMode();
            QCOMPARE(mEditor->CurrentSettings.roomhelp, mWindow->HintMode());
        }
        QCOMPARE(seen, (QList<int>{3, 0, 1, 2}));
        QVERIFY(mPrompts.Shown.isEmpty());
    }

    void hintButton_missingPicture_isToldOnce()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        for (const QFileInfo &file : QDir(DataDir()).entryInfoList(QDir::Files))
            if (file.fileName() != "ing_1.bmp")
                QVERIFY(QFile::copy(file.filePath(), data.filePath(file.fileName())));
        mEditor.reset();
        mPrompts = ScriptedPrompts();
        mEditor = std::make_unique<Editor>(data.path() + '/', mPrompts, mClock);
        mWindow = mEditor->Window();
        mWindow->ShowHintMode(0);
        QVERIFY(mPrompts.Shown.isEmpty());
        Button("SpeedButton10")->click();
        QCOMPARE(mWindow->HintMode(), 1);
        QCOMPARE(mEditor->CurrentSettings.roomhelp, 1);
        QCOMPARE(mPrompts.Shown.size(), 1);
        QVERIFY2(mPrompts.Shown.first().contains("ing_1.bmp"), qPrintable(mPrompts.Shown.first()));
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

    // The dialogs that open over the main window stand centred on it, frame
    // on frame, and in the same place every time they open. Offscreen a
    // frame is as wide on every side; the caption of a window manager's
    // frame shows what this guards against when run on a desktop
    // (QT_QPA_PLATFORM=xcb), and tst_placement covers its arithmetic.
    void dialogs_openCentredOnTheWindowTheSameEveryTime_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("ingredient entry, left open") << "TForm5";
        QTest::newRow("comment") << "TForm6";
        QTest::newRow("settings") << "TForm3";
        QTest::newRow("about") << "TForm4";
    }
    void dialogs_openCentredOnTheWindowTheSameEveryTime()
    {
        QFETCH(QString, dialog);
        const QHash<QString, void (MainWindow::*)()> open = {
            {"TForm5", &MainWindow::IngredientEntryRequested},
            {"TForm6", &MainWindow::CommentRequested},
            {"TForm3", &MainWindow::SettingsRequested},
            {"TForm4", &MainWindow::AboutRequested},
        };
        MakeMap({{100, 100}});
        Click({100, 100});
        mWindow->move(mWindow->pos() + QPoint(7, 11)); // away from where it opened
        auto *shown = mWindow->findChild<QDialog *>(dialog);
        QVERIFY(shown);
        QList<QRect> frames;
        for (int time = 0; time < 2; ++time) {
            // Modal ones are read and closed from inside their own loop.
            bool closed = false;
            QTimer::singleShot(0, this, [&] {
                // A window manager frames a window a moment after it is shown.
                QVERIFY(QTest::qWaitForWindowExposed(shown));
                QWindow *handle = shown->windowHandle();
                // Offscreen, frames are there at once; the wait only matters under a window manager.
                (void)QTest::qWaitFor([&] { return handle->frameGeometry() != handle->geometry(); }, 500);
                frames << handle->frameGeometry();
                shown->reject();
                closed = true;
            });
            (mWindow->*open.value(dialog))();
            QVERIFY(QTest::qWaitFor([&] { return closed; }));
        }
        const QRect main = mWindow->windowHandle()->frameGeometry();
        QCOMPARE(frames.value(1), frames.value(0));
        const QPoint off = frames.value(0).center() - main.center();
        QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
                 qPrintable(QStringLiteral("%1 off the centre by %2, %3").arg(dialog).arg(off.x()).arg(off.y())));
    }

    // A corridor picture takes no click; a destroyed icon is emptied, hidden
    // and kept in the scene for the next one, belonging to no room.
    void corridorsAndIcons_keepTheirKind()
    {
        MakeMap({{100, 100}});
        State().PendingCorridors = 4; // east
        ApplyCorridors(State(), *Scene(), 0);
        Scene()->RedrawMap(Map());
        QVERIFY(!Scene()->ClickableItemAt(QPointF(135, 100)));
        QVERIFY(Scene()->RoomItemAt(QPointF(100, 100)));

        TRoom &r = Map().Rooms[0];
        r.Treasure = 1;
        ApplyCorridors(State(), *Scene(), 0);
        QGraphicsItem *icon = Scene()->Item(r.TreasureIcon);
        QVERIFY(icon);
        QCOMPARE(MapScene::KindOf(icon), int(MapScene::Icon));
        QCOMPARE(MapScene::RoomOf(icon), 0);
        r.Treasure = 0;
        ApplyCorridors(State(), *Scene(), 0);
        QCOMPARE(r.TreasureIcon, NoView);
        QVERIFY(Scene()->items().contains(icon));
        QVERIFY(!icon->isVisible());
        QCOMPARE(MapScene::RoomOf(icon), -1);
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

    void loadError_isShownAndTheMapKept()
    {
        MakeMap({{100, 100}, {170, 100}});
        mPrompts.FileNames = {mConfig.filePath("нет такого.map")};
        mWindow->LoadMap();
        QCOMPARE(mPrompts.Shown.size(), 1);
        QVERIFY(mPrompts.Shown[0].contains("нет такого.map"));
        QCOMPARE(Map().RoomCount(), 2);
    }

    // What a big map took is given back a moment after a small map has
    // replaced it: the editor's memory returns to near what it was before
    // the big map came.
    void bigMapReplacedBySmallOne_givesItsMemoryBack()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's allocator keeps freed memory: what the C library gives back is not seen");
#endif
        auto residentMb = [] {
            QFile statm(QStringLiteral("/proc/self/statm"));
            if (!statm.open(QIODevice::ReadOnly))
                return -1.0;
            const QList<QByteArray> fields = statm.readAll().split(' ');
            return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1 << 20) : -1.0;
        };
        if (residentMb() < 0)
            QSKIP("no /proc/self/statm here");
        KeepFreedMemoryForReuse(); // as the editor's start does
        const QString big = mConfig.filePath(QStringLiteral("big.map"));
        {
            AppState state;
            NullMapView view;
            TMap &map = state.CreateMap();
            constexpr int Side = 250;
            for (int i = 0; i < Side * Side; ++i) {
                const int k = map.AddRoomRecord(false);
                map.SetRoomPosition(k, (i % Side) * GridStep, (i / Side) * GridStep);
                TRoom &room = map.Rooms[size_t(k)];
                room.Id = k;
                room.Unexplored = false;
                room.Number = QString::number(i);
                room.Corridors = (i % Side + 1 < Side ? DirectionBit(3) : 0) | (i % Side ? DirectionBit(7) : 0);
            }
            map.NextId = map.RoomCount();
            QVERIFY(SaveMap(state, big, mEditor->CurrentSettings).ok());
        }
        MakeMap({{100, 100}});
        Viewport()->repaint();
        const double before = residentMb();
        QVERIFY(LoadMap(State(), *Scene(), big, LoadMode::Replace, mEditor->CurrentSettings).ok());
        MakeAllItems(); // as if the player had looked over all of it
        Viewport()->repaint();
        const double loaded = residentMb();
        mWindow->MemoryTimer()->setInterval(1); // no waiting for the player to pause
        MakeMap({{100, 100}});
        // Undo keeps a replaced map; once the history lets it go, nothing
        // can bring it back and its memory must go back too.
        mWindow->History()->Stack()->clear();
        Viewport()->repaint();
        QVERIFY(mWindow->MemoryTimer()->isActive());
        QTRY_VERIFY(!mWindow->MemoryTimer()->isActive());
        const double after = residentMb();
        QVERIFY2(loaded - before > 40, qPrintable(QStringLiteral("the big map took only %1 MB").arg(loaded - before)));
        qInfo("before %.0f MB, with the big map %.0f MB, after %.0f MB", before, loaded, after);
        QVERIFY2(after - before < (loaded - before) / 4,
                 qPrintable(QStringLiteral("before %1 MB, with the big map %2 MB, after %3 MB")
                                .arg(before).arg(loaded).arg(after)));
    }

    // The toolbar and the settings window show the same three settings, and
    // a change in either shows in the other and in the room dialog at once.
    void toolbarAndSettingsWindow_followOneAnother()
    {
        SettingsDialog *settings = mEditor->SettingsWindow();
        auto *numberingBox = settings->findChild<QCheckBox *>("CheckBox3");
        auto *kompasBox = settings->findChild<QCheckBox *>("CheckBox2");
        auto *number = mEditor->RoomDialog()->findChild<QLineEdit *>("Edit1");
        auto hintChoice = [&](int mode) {
            return settings->findChild<QGroupBox *>("RadioGroup1")->findChildren<QRadioButton *>().value(mode);
        };

        Button("SpeedButton8")->click();
        QVERIFY(numberingBox->isChecked());
        QVERIFY(!number->isEnabled());
        numberingBox->click();
        QVERIFY(!Button("SpeedButton8")->isChecked());
        QVERIFY(number->isEnabled());
        QVERIFY(!mEditor->CurrentSettings.autonumeration);

        Button("SpeedButton9")->click();
        QVERIFY(kompasBox->isChecked());
        kompasBox->click();
        QVERIFY(!Button("SpeedButton9")->isChecked());

        Button("SpeedButton10")->click();
        QVERIFY(hintChoice(1)->isChecked());
        hintChoice(3)->click();
        QCOMPARE(mWindow->HintMode(), 3);
        QCOMPARE(mEditor->CurrentSettings.roomhelp, 3);
        QVERIFY(mPrompts.Shown.isEmpty());
    }

    // The statistics, opened from the menu and left open, follow the map.
    void statistics_countTheMapAndFollowEveryChange()
    {
        MakeMap({{100, 100}, {170, 100}, {240, 100}});
        TMap &map = Map();
        map.Rooms[0].Unexplored = false;
        map.Rooms[0].Fountain = 3;
        map.Rooms[0].Mark = 2;
        map.Rooms[0].IngredientsCost = 40;
        map.Rooms[1].Unexplored = true;
        map.Rooms[2].Golems = 1;
        map.Link(0, 3) = 1;
        map.Link(1, 7) = 0;
        Scene()->RedrawMap(map);
        mWindow->findChild<QAction *>("NStatistics")->trigger();
        StatisticsDialog *stats = mWindow->Statistics();
        QVERIFY(stats && stats->isVisible());
        // A name and its number are joined by a space that does not break.
        auto value = [&](const char *name) {
            return stats->findChild<QLabel *>(name)->text().replace(QChar(0x00A0), QLatin1Char(' '));
        };
        QVERIFY(stats->findChild<QLabel *>("StatFountains")->text().contains(QStringLiteral("удача\u00A01")));
        QCOMPARE(value("StatRooms"), QString("3 (исследовано 2, не исследовано 1)"));
        QCOMPARE(value("StatFountains"),
                 QString("релаксация 0, выздоровление 0, удача 1, возбуждение 0, внимание 0"));
        QCOMPARE(value("StatGolems"), QString("слабые 1, сильные 0, большие группы 0"));
        QVERIFY(value("StatMarks").contains("mark2.png\" width=\"16\" height=\"16\"> 1"));
        QCOMPARE(value("StatCorridors"), QString("1"));
        QCOMPARE(value("StatCost"), QString("40"));
        QCOMPARE(value("StatReachable"), QString("2"));
        QCOMPARE(value("StatExits"), QString("0"));

        // An edit through the window: the room dialog on room 2, which asks
        // for the re-apply when it closes.
        connect(mWindow, &MainWindow::RoomDialogRequested, this, [this, &map] {
            map.NoteRoom(2);
            map.Rooms[2].HasExit = true;
            mWindow->StartReapplyTimer();
        });
        DoubleClick({240, 100});
        Scene()->RedrawMap(map);
        QTRY_COMPARE(value("StatExits"), QString("1")); // once the re-apply makes it a step
        // Undo and redo change rooms no click names: the figures follow.
        QTRY_VERIFY(!mWindow->ReapplyTimer()->isActive()); // the edit is a step
        mWindow->History()->Undo();
        QCOMPARE(value("StatExits"), QString("0"));
        mWindow->History()->Redo();
        QCOMPARE(value("StatExits"), QString("1"));
        // Closed and opened again, it counts afresh whatever changed.
        stats->close();
        map.Rooms[0].HasExit = true;
        mWindow->ShowStatistics();
        QCOMPARE(value("StatExits"), QString("2"));
        mPrompts.Answers = {true};
        mWindow->ClearMap();
        QTRY_COMPARE(value("StatRooms"), QString("0 (исследовано 0, не исследовано 0)"));
        stats->close();
    }

    void newMapFromToolbar_asksWhenAMapExists()
    {
        Button("SpeedButton3")->click();
        QVERIFY(mPrompts.Asked.isEmpty());
        QCOMPARE(Map().RoomCount(), 1);
        mPrompts.Answers = {false};
        Button("SpeedButton3")->click();
        QCOMPARE(mPrompts.Asked, QStringList{"Карта этого лабиринта будет потеряна, продолжить?"});
    }

    // A new map leaves nothing of the old one in the scene, however much
    // it held (pictures, icons, corridors, spares, the frame), and works.
    void newMap_leavesNothingOfTheOldMap()
    {
        Button("SpeedButton3")->click();
        const qsizetype fresh = Scene()->items().size();
        TMap &map = Map();
        map.Rooms[0].Unexplored = false;
        map.Rooms[0].Fountain = 2;
        map.Rooms[0].Golems = 1;
        State().PendingCorridors = 1 + 4 + 16 + 64;
        ApplyCorridors(State(), *Scene(), 0);
        map.Rooms[0].Golems = 0; // a spare icon
        ApplyCorridors(State(), *Scene(), 0);
        Scene()->RedrawMap(map);
        Click({map.Rooms[1].X, map.Rooms[1].Y});
        QVERIFY(Scene()->SelectionMarker());
        QVERIFY(Scene()->items().size() > fresh + 8);

        mPrompts.Answers = {true};
        Button("SpeedButton3")->click();
        QCOMPARE(Scene()->items().size(), fresh);
        QVERIFY(!Scene()->SelectionMarker());
        const TRoom &first = Map().Rooms[0];
        Click({first.X, first.Y});
        QVERIFY(Scene()->SelectionMarker());
        QCOMPARE(MapScene::RoomOf(Scene()->ClickableItemAt(QPointF(first.X, first.Y))), 0);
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

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
