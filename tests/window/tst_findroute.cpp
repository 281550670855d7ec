// Find and routes in the window: the find panel lists and rings the rooms a
// query finds, steps through them with F3 and brings each into view; the
// archive is searched with the same query and a map found there opens as a
// new one; routes come from the room menu, are drawn over the map, follow a
// drag, are listed with the room dialog's captions and cleared by Escape.

#include "fixedclock.h"
#include "scriptedprompts.h"

#include "mapfiles/mapfile.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "dialogs/statisticsdialog.h"
#include "window/editor.h"
#include "window/findpanel.h"
#include "window/mainwindow.h"
#include "window/mapundo.h"
#include "window/mapmarks.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"
#include "window/routeoverlay.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Each test gets a fresh Editor from init, mostly fills it with the five rooms of MakeMap, and
// then works the window through widgets and actions found by object name. Results are read back
// from the find panel, the route overlay and the scene. Rooms are named by their index in
// Map().Rooms, which is also what hits, routes and links contain.
class FindRouteTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;
    // The player's own folder, kept apart from the shipped data. Its "maps" subfolder is the
    // archive that the find panel searches.
    QTemporaryDir mPlayer;
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    // Declared after mPrompts and mClock, which the editor is given, so it is destroyed before
    // them. mWindow is borrowed from it and is valid only between init and cleanup.
    std::unique_ptr<Editor> mEditor;
    MainWindow *mWindow = nullptr;

    TMap &Map() { return *mEditor->State.CurrentMap; }
    MapScene *Scene() { return mWindow->Scene(); }
    QWidget *Viewport() { return mWindow->View()->viewport(); }
    FindPanel *Find() { return mWindow->Find(); }
    RouteOverlay *Routes() { return mWindow->Routes(); }
    // The room's centre in the map's client coordinates. At the starting scale and scroll this
    // doubles as a viewport position for the mouse; after zooming or scrolling it has to go
    // through AreaPosOf. Subtracting Scene()->Offset() gives scene coordinates.
    QPoint At(int room) { return QPoint(Map().PositionOf(room).x, Map().PositionOf(room).y); }
    int Framed() { return Scene()->FramedRoom(); }

    // The room at (333, 275) and, grown from it, 1 and 2 to the east, 3 to
    // the south (unexplored), all linked; 4 far away and linked to nothing.
    void MakeMap()
    {
        // Queued in case NewMap asks about losing the current map. Later tests expect a single
        // entry in Asked, so they rely on this call leaving none there.
        mPrompts.Answers = {true};
        mWindow->NewMap();
        AppState &state = mEditor->State;
        // Grows one corridor out of a room. Directions count from 1 and the mask from bit 0, so
        // direction 3 (east) sets 1 << 2 = 4. The room is marked explored first, which leaves room
        // 3, never grown from, as the one unexplored room.
        auto grow = [&](int room, int direction) {
            Map().Rooms[size_t(room)].Unexplored = false;
            state.PendingCorridors |= 1 << (direction - 1);
            ApplyCorridors(state, *Scene(), room);
        };
        grow(0, 3);
        grow(1, 3);
        // Bits 4 and 16 are directions 3 and 5, east and south. East is named again for the
        // corridor that already leads to room 1, and the room count below confirms that no second
        // room grew there.
        state.PendingCorridors = 4 | 16;
        ApplyCorridors(state, *Scene(), 0);
        Map().Rooms[2].Unexplored = false;
        // 1400 to the right of the first room, far enough that stepping to it has to scroll the
        // view. It is added as a bare record, so no corridor leads to it.
        const int far = Map().AddRoomRecordAt(333 + 70 * 20, 275, false);
        Map().Rooms[size_t(far)].Id = far;
        Map().NextId = Map().RoomCount();
        QCOMPARE(Map().RoomCount(), 5);
        // Link takes a room and a direction from 1 to 8 and holds the neighbour's index, or -1 for
        // none: south of room 0 is room 3.
        QCOMPARE(Map().Link(0, 5), 3);
        // The texts below are chosen for the searches: "ключ" is in the comment of room 1, inside
        // a longer word among the ingredients of room 2, and in capitals in room 4.
        Map().Rooms[0].Number = QStringLiteral("12");
        Map().Rooms[1].Comment = QStringLiteral("Ключ от решётки");
        Map().Rooms[2].Ingredients = QStringLiteral("Мандрагора\r\nключик");
        Map().Rooms[2].HasExit = true;
        Map().Rooms[1].Fountain = 4;
        Map().Rooms[4].Comment = QStringLiteral("КЛЮЧ");
        // The fields were written straight into the records, so the scene has to be told to draw
        // them.
        Scene()->RedrawMap(Map());
    }

    // Opens the room menu by sending the event straight to the viewport, then hides it so that the
    // popup does not take later input. The room stays the menu's subject, so a following Trigger
    // acts on it.
    void OpenMenuOn(int room)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, At(room), Viewport()->mapToGlobal(At(room)));
        QApplication::sendEvent(Viewport(), &event);
        mWindow->findChild<QMenu *>("PopupMenu1")->hide();
    }
    // The name has to exist, as the result of the lookup is used unchecked. Qt ignores trigger()
    // on a disabled action, so tests that care about that check isEnabled themselves.
    void Trigger(const char *name) { mWindow->findChild<QAction *>(QLatin1String(name))->trigger(); }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid() && mPlayer.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
        // The archive test saves straight into this folder, so it has to exist beforehand.
        QVERIFY(QDir(mPlayer.path()).mkpath(QStringLiteral("maps")));
    }

    void init()
    {
        mPrompts = ScriptedPrompts();
        const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
        mEditor = std::make_unique<Editor>(DataFolders{shipped, mPlayer.path() + QLatin1Char('/')}, mPrompts, mClock);
        mWindow = mEditor->Window();
        // Mouse positions and the visible area depend on the final window layout, so no test
        // starts before the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        // Drops messages from the start, so that a test's checks of Shown concern its own actions.
        mPrompts.Shown.clear();
    }

    void cleanup() { mEditor.reset(); }

    void find_listsAndRingsWhatTheQueryFinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("control"); // a filter to set, or none
        // The state for a check box or the index for a combo box. Index 4 of the fountain box is
        // expected to find room 1, whose Fountain is 4.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QVector<int>>("hits");
        QTest::newRow("nothing asked: nothing found") << "" << "" << 0 << QVector<int>{};
        QTest::newRow("text in comment and ingredients, any case") << "КЛЮЧ" << "" << 0 << QVector<int>{1, 2, 4};
        QTest::newRow("text in the number") << "12" << "" << 0 << QVector<int>{0};
        QTest::newRow("exit") << "" << "FindExit" << 1 << QVector<int>{2};
        QTest::newRow("unexplored") << "" << "FindUnexplored" << 1 << QVector<int>{3};
        QTest::newRow("fountain kind") << "" << "FindFountain" << 4 << QVector<int>{1};
        // Conditions narrow each other: the text alone finds rooms 1, 2 and 4, the exit alone room
        // 2, and both together room 2.
        QTest::newRow("text and filter") << "ключ" << "FindExit" << 1 << QVector<int>{2};
        QTest::newRow("no such room") << "нет такого" << "" << 0 << QVector<int>{};
    }
    void find_listsAndRingsWhatTheQueryFinds()
    {
        QFETCH(QString, text);
        QFETCH(QString, control);
        QFETCH(int, choice);
        QFETCH(QVector<int>, hits);
        MakeMap();
        mWindow->findChild<QAction *>("NFind")->trigger();
        QVERIFY(Find()->isVisible());
        // typed key by key: the list follows each one
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, Find()->findChild<QLineEdit *>("FindText"), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        // The key code is unknown and the letter travels in the event's text, which is how
        // Cyrillic can be typed here. This confirms that the letters arrived before the hits are
        // judged.
        QCOMPARE(Find()->findChild<QLineEdit *>("FindText")->text(), text);
        // findChild matches the type as well as the name, so at most one of the two lookups sets
        // the named filter.
        if (auto *box = Find()->findChild<QCheckBox *>(control))
            box->setChecked(choice);
        if (auto *combo = Find()->findChild<QComboBox *>(control))
            combo->setCurrentIndex(choice);
        const std::vector<qint32> found(hits.begin(), hits.end());
        QCOMPARE(Find()->Hits(), found);
        QCOMPARE(Find()->findChild<QAbstractItemView *>("FindResults")->model()->rowCount(), hits.size());
        // With no hits there is no rings item at all, rather than an empty one.
        if (hits.isEmpty()) {
            QVERIFY(!Find()->Rings());
            return;
        }
        // Ring centres are kept in scene coordinates and in the order of the hits, hence the
        // subtracted offset.
        std::vector<QPointF> centres;
        for (int room : hits)
            centres.push_back(QPointF(At(room)) - Scene()->Offset());
        QVERIFY(Find()->Rings());
        QCOMPARE(Find()->Rings()->Centres(), centres);
        QVERIFY(Find()->Rings()->scene() == Scene());
    }

    // Drawn plain at a small scale, the map still shows the rings of what
    // was found.
    void rings_showWhereTheMapIsDrawnPlain()
    {
        MakeMap();
        mWindow->ShowFind();
        Find()->findChild<QLineEdit *>("FindText")->setText(QStringLiteral("ключ"));
        QCOMPARE(Find()->Hits(), (std::vector<qint32>{1, 2, 4}));
        MapWidget *view = mWindow->View();
        view->ZoomTo(0.1, QPointF(view->viewport()->rect().center()));
        QVERIFY(view->Scale() < MapWidget::DetailScale);
        // A range rather than one colour, since smoothing blends the ring with what lies under it.
        auto orange = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 100 && qGreen(c) < 190 && qBlue(c) < 90; };
        // Looks for the ring five pixels right, left, below and above the room's centre, in a
        // picture of the viewport. Each look also tries one pixel to either side across that
        // direction: for (5, 0) it tests (5, -1), (5, 0) and (5, 1).
        auto ringed = [&](int room) {
            const QImage shot = view->viewport()->grab().toImage();
            const QPoint c = view->AreaPosOf(QPointF(At(room))).toPoint();
            int hits = 0;
            for (const QPoint d : {QPoint(5, 0), QPoint(-5, 0), QPoint(0, 5), QPoint(0, -5)})
                for (int s = -1; s <= 1; ++s) // antialiased: one pixel either way
                    if (orange(shot.pixel(c + d + QPoint(d.y() ? s : 0, d.x() ? s : 0)))) {
                        ++hits;
                        // One matching pixel settles a direction, so no direction counts twice.
                        break;
                    }
            // Three directions of four must match. At scale 0.1 rooms 70 apart are 7 pixels apart,
            // so a neighbour's ring can cross one of the points of a room that has no ring itself.
            return hits >= 3;
        };
        QVERIFY(ringed(1));
        QVERIFY(ringed(2));
        QVERIFY(!ringed(0));
        Find()->findChild<QLineEdit *>("FindText")->clear();
        QVERIFY(!ringed(1));
    }

    // Zoomed in, a room brought into view is seen whole, clear of the
    // toolbar and the legend.
    void stepping_zoomedIn_showsTheWholeRoom()
    {
        MakeMap();
        mWindow->ShowFind();
        Find()->findChild<QLineEdit *>("FindText")->setText(QStringLiteral("ключ"));
        MapWidget *view = mWindow->View();
        view->ZoomTo(4.0, QPointF(view->viewport()->rect().center()));
        // Three steps visit each of the three hits, rooms 1, 2 and 4, once.
        for (int step = 0; step < 3; ++step) {
            QTest::keyClick(mWindow, Qt::Key_F3);
            const QPointF centre = view->AreaPosOf(QPointF(At(Framed())));
            // A room is 50 across, so at scale 4 it covers 200 pixels, 100 to each side of its
            // centre.
            const QRectF room(centre - QPointF(100, 100), QSizeF(200, 200));
            QVERIFY2(QRectF(view->UncoveredRect()).contains(room), qPrintable(QString::number(Framed())));
        }
    }

    void describe_namesTheRoomAndWhatMatched()
    {
        // Describe needs just a room and a query, so the room is built by hand and no map is made.
        TRoom room;
        room.Number = QStringLiteral("7");
        room.Ingredients = QStringLiteral("Корень\r\nПеро феникса, 3 шт.");
        room.Fountain = 3;
        // Of the ingredients, the line that matched is quoted whole and "Корень" is left out. The
        // fountain is named although the query did not ask for it.
        QCOMPARE(FindPanel::Describe(room, RoomQuery{QStringLiteral("перо")}),
                 QStringLiteral("№ 7: Перо феникса, 3 шт., фонтан «Удача»"));
        room.Number.clear();
        room.Unexplored = true;
        RoomQuery unexplored;
        unexplored.Unexplored = true;
        // Without a search text no ingredient line is quoted, and an empty number is written as
        // "без номера".
        QCOMPARE(FindPanel::Describe(room, unexplored), QStringLiteral("без номера: фонтан «Удача», не исследована"));
    }

    // F3 and Shift+F3 go round the hits; each is framed and brought into
    // view, scrolling the view when it is out of sight: no room moves.
    void stepping_framesEachHitAndBringsItIntoView()
    {
        MakeMap();
        mWindow->ShowFind();
        Find()->findChild<QLineEdit *>("FindText")->setText(QStringLiteral("ключ"));
        QCOMPARE(Find()->Hits(), (std::vector<qint32>{1, 2, 4}));
        // F3 reaches the window as a shortcut, which Qt delivers to the active window.
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        const QPoint before = At(1);
        // Kept to tell scrolling from moving: a step may change the visible area, but the rooms'
        // coordinates must stay as they are.
        const QRectF shownBefore = mWindow->View()->VisibleClientRect();
        QTest::keyClick(mWindow, Qt::Key_F3);
        QCOMPARE(Framed(), 1);
        QCOMPARE(mWindow->View()->VisibleClientRect(), shownBefore); // in view already
        QTest::keyClick(mWindow, Qt::Key_F3);
        QCOMPARE(Framed(), 2);
        QTest::keyClick(mWindow, Qt::Key_F3);
        QCOMPARE(Framed(), 4);
        // Current is a position in the list of hits, not a room: position 2 of {1, 2, 4} is room
        // 4.
        QCOMPARE(Find()->Current(), 2);
        // room 4 lay far to the right; now the view shows it, between the
        // toolbar and the legend, and no room moved
        const QRect area = mWindow->View()->rect();
        const QPoint shown = mWindow->View()->AreaPosOf(QPointF(At(4))).toPoint();
        QVERIFY2(area.contains(shown), qPrintable(QStringLiteral("%1,%2").arg(shown.x()).arg(shown.y())));
        QVERIFY(shown.y() > 33 && shown.y() < area.height() - 71);
        QCOMPARE(At(1), before);
        QCOMPARE(At(4) - At(0), QPoint(70 * 20, 0));
        QCOMPARE(Find()->Rings()->Centres()[2] + Scene()->Offset(), QPointF(At(4)));
        QTest::keyClick(mWindow, Qt::Key_F3);
        // From the last position the step wraps to the first, and Shift+F3 from the first wraps
        // back to the last.
        QCOMPARE(Framed(), 1); // round again
        QTest::keyClick(mWindow, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(Framed(), 4);

        // The hits follow the map: an edit (a step of the history) searches
        // again, and the current hit stays current.
        Map().NoteRoom(2);
        // NoteRoom comes before the change and Commit after it, which makes the edit one step of
        // the history. The panel searches again on that step.
        Map().Rooms[2].Ingredients.clear();
        mWindow->History()->Commit(QStringLiteral("Изменение комнаты"));
        QCOMPARE(Find()->Hits(), (std::vector<qint32>{1, 4}));
        // Room 4 is still current, but with room 2 gone from the list its position drops from 2 to
        // 1.
        QCOMPARE(Find()->Current(), 1);
        // Closed, the panel steps nowhere: it no longer follows the map.
        Find()->close();
        QTest::keyClick(mWindow, Qt::Key_F3);
        QCOMPARE(Framed(), 4);
        mWindow->ShowFind();
        // A new map takes the rings with the old one's items.
        mPrompts.Answers = {true};
        mWindow->NewMap();
        QVERIFY(Find()->Hits().empty());
        QVERIFY(!Find()->Rings());
    }

    void archive_listsMapsWithHitsAndOpensOneAsANewMap()
    {
        // Two archived maps: one with the text in two rooms, one without.
        const QString folder = mPlayer.filePath(QStringLiteral("maps"));
        Settings settings;
        // The words searched for are in comments, so comments are switched on for saving here and
        // for loading in the editor's own settings below.
        settings.savekomments = settings.loadkomments = true;
        {
            AppState built;
            NullMapView view;
            TMap &map = built.CreateMap();
            CreateFirstRoom(map, view);
            map.Rooms[0].Unexplored = false;
            // Bit 4 is direction 3, one corridor to the east, which gives the second room.
            built.PendingCorridors = 4;
            ApplyCorridors(built, view, 0);
            map.Rooms[0].Comment = QStringLiteral("старый ключ");
            map.Rooms[1].Comment = QStringLiteral("Ключница");
            QVERIFY(SaveMap(built, folder + QStringLiteral("/1767225600.map"), settings).ok());
            // The same map is saved again without its comments, giving the archive a file the
            // query must pass over.
            map.Rooms[0].Comment.clear();
            map.Rooms[1].Comment.clear();
            QVERIFY(SaveMap(built, folder + QStringLiteral("/1767312000.map"), settings).ok());
        }
        mEditor->CurrentSettings.loadkomments = true;
        MakeMap();
        mWindow->ShowFind();
        Find()->findChild<QLineEdit *>("FindText")->setText(QStringLiteral("ключ"));
        Find()->SearchArchive();
        // One file of the two matches, with two rooms in it: "старый ключ" and "Ключница" both
        // contain the text when case is ignored.
        QCOMPARE(int(Find()->ArchiveHits().size()), 1);
        QCOMPARE(Find()->ArchiveHits()[0].File, QStringLiteral("1767225600.map"));
        QCOMPARE(Find()->ArchiveHits()[0].Rooms, 2);
        const QString listed = Find()->findChild<QListWidget *>("ArchiveResults")->item(0)->text();
        // Checks the form of the entry and not the date itself; the room count and the file name
        // are matched exactly.
        QVERIFY2(listed.contains(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d — комнат: 2 \\(1767225600\\.map\\)$"))),
                 qPrintable(listed));

        // Asked first, as a new map asks; No keeps the map.
        mPrompts.Answers = {false};
        // The argument is a position in ArchiveHits, not a room or a file number.
        Find()->OpenArchived(0);
        QCOMPARE(mPrompts.Asked, QStringList{"Карта этого лабиринта будет потеряна, продолжить?"});
        QCOMPARE(Map().RoomCount(), 5);
        mPrompts.Answers = {true};
        Find()->OpenArchived(0);
        QCOMPARE(Map().RoomCount(), 2);
        QCOMPARE(Map().Rooms[1].Comment, QStringLiteral("Ключница"));
        // the panel searches the map just opened
        QCOMPARE(Find()->Hits(), (std::vector<qint32>{0, 1}));

        // A query that asks nothing searches nothing.
        Find()->findChild<QLineEdit *>("FindText")->clear();
        Find()->SearchArchive();
        // The hits of the earlier search are dropped, so the list does not go on showing results
        // for a query that is no longer there.
        QVERIFY(Find()->ArchiveHits().empty());
        QVERIFY(mPrompts.Shown.isEmpty());
    }

    void route_toTheRoomOfTheMenu_isDrawnListedAndFollowsADrag()
    {
        MakeMap();
        // The framed room is where a route starts, and the room under the menu is where
        // "RouteHere" leads.
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(3));
        QCOMPARE(Framed(), 3);
        OpenMenuOn(2);
        QVERIFY(mWindow->findChild<QAction *>("RouteHere")->isEnabled());
        Trigger("RouteHere");
        // A route lists both ends, so four rooms make three steps: north from 3 to 0, then east to
        // 1 and east again to 2.
        QCOMPARE(Routes()->Route(), (std::vector<qint32>{3, 0, 1, 2}));
        QVERIFY(Routes()->Panel()->isVisible());
        QCOMPARE(Routes()->Panel()->findChild<QLabel *>("RouteSteps")->text(), QStringLiteral("Путь: 3 шага"));
        QCOMPARE(Routes()->Text(), QStringLiteral("С, В ×2"));
        QCOMPARE(Routes()->Panel()->findChild<QLabel *>("RouteDirections")->text(), QStringLiteral("С, В ×2"));
        const QPolygonF drawn = Routes()->Line()->Points();
        // One point for each room on the route.
        QCOMPARE(drawn.size(), 4);

        // A hand drag moves the rooms and the line alike.
        mWindow->findChild<QToolButton *>("SpeedButton1")->click();
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, QPoint(300, 300));
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(260, 330));
        // The drag from (300, 300) to (260, 330) shifts the map by (-40, 30), taking room 3 from
        // (333, 345) to (293, 375).
        QCOMPARE(At(3), QPoint(333 - 40, 275 + 70 + 30));
        // The line's points are in scene coordinates. With the scene's offset added they must fall
        // on the rooms' new positions.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(Routes()->Line()->Points()[i] + Scene()->Offset(), QPointF(At(Routes()->Route()[size_t(i)])));
        // A second click leaves hand mode, so that Escape is tested with no tool switched on.
        mWindow->findChild<QToolButton *>("SpeedButton1")->click();

        // Escape takes it away.
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        QTest::keyClick(mWindow, Qt::Key_Escape);
        QVERIFY(Routes()->Route().empty());
        QVERIFY(!Routes()->Line());
        QVERIFY(!Routes()->Panel()->isVisible());
        QVERIFY(!mWindow->findChild<QAction *>("RouteClear")->isEnabled());
    }

    void route_toTheNearest_data()
    {
        // The room the menu opens on. These searches start there and need no framed room.
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QVector<int>>("route");
        QTest::addColumn<QString>("text");
        QTest::newRow("exit") << 3 << "RouteToExit" << QVector<int>{3, 0, 1, 2} << "Путь: 3 шага";
        QTest::newRow("fountain of a kind") << 0 << "RouteToFountain4" << QVector<int>{0, 1} << "Путь: 1 шаг";
        QTest::newRow("unexplored room") << 2 << "RouteToUnexplored" << QVector<int>{2, 1, 0, 3} << "Путь: 3 шага";
        // The starting room itself counts: room 3 is unexplored, so the route is that one room
        // with no steps, which is not the same as no route.
        QTest::newRow("already there") << 3 << "RouteToUnexplored" << QVector<int>{3} << "Путь: 0 шагов";
        // No room of the map has fountain 5, so the search comes back empty though the start has
        // corridors.
        QTest::newRow("no such fountain") << 0 << "RouteToFountain5" << QVector<int>{} << "";
        QTest::newRow("from a room linked to nothing") << 4 << "RouteToExit" << QVector<int>{} << "";
    }
    void route_toTheNearest()
    {
        QFETCH(int, from);
        QFETCH(QString, action);
        QFETCH(QVector<int>, route);
        QFETCH(QString, text);
        MakeMap();
        OpenMenuOn(from);
        Trigger(action.toLatin1().constData());
        QCOMPARE(Routes()->Route(), std::vector<qint32>(route.begin(), route.end()));
        QCOMPARE(Routes()->Panel()->findChild<QLabel *>("RouteSteps")->text(), text);
        // The message appears exactly when the route is empty, and a route of no steps stays
        // silent.
        QCOMPARE(mPrompts.Shown, route.isEmpty() ? QStringList{"Пути нет"} : QStringList{});
        QCOMPARE(Routes()->Line() != nullptr, !route.isEmpty());
    }

    void route_isLookedForAgainAfterAnEditAndGoesWithTheMap()
    {
        MakeMap();
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(0));
        OpenMenuOn(4);
        Trigger("RouteHere");
        // Room 4 has no corridors, so the failed search gives the message and draws nothing.
        QCOMPARE(mPrompts.Shown, QStringList{"Пути нет"});
        QVERIFY(!Routes()->Line());

        OpenMenuOn(2);
        Trigger("RouteHere");
        QCOMPARE(Routes()->Route(), (std::vector<qint32>{0, 1, 2}));
        // a corridor cut: no way any more, the route goes
        Map().NoteRoom(1);
        Map().NoteRoom(2);
        // A corridor is stored at both ends: direction 3 (east) of room 1 and its opposite, 7
        // (west), of room 2. Both are cleared, after both rooms were noted for the history.
        Map().Link(1, 3) = -1;
        Map().Link(2, 7) = -1;
        mWindow->History()->Commit(QStringLiteral("Изменение комнаты"));
        // The commit makes the overlay search from 0 to 2 again, and with that corridor gone there
        // is no other way round.
        QVERIFY(Routes()->Route().empty());
        QVERIFY(!Routes()->Line());

        OpenMenuOn(1);
        Trigger("RouteHere");
        // Room 0 is still framed from the click at the start, so the new route begins there.
        QCOMPARE(Routes()->Route(), (std::vector<qint32>{0, 1}));
        mPrompts.Answers = {true};
        mWindow->NewMap();
        QVERIFY(Routes()->Route().empty());
        QVERIFY(!Routes()->Panel()->isVisible());
    }

    // A deletion in erase mode reaches the statistics, the hits and the
    // route as any other change does.
    void deletion_isFollowedByStatisticsHitsAndRoute()
    {
        MakeMap();
        mWindow->ShowStatistics();
        mWindow->ShowFind();
        Find()->findChild<QLineEdit *>("FindText")->setText(QStringLiteral("ключ"));
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(3));
        OpenMenuOn(2);
        Trigger("RouteHere");
        QCOMPARE(Routes()->Route(), (std::vector<qint32>{3, 0, 1, 2}));
        auto *rooms = mWindow->Statistics()->findChild<QLabel *>("StatRooms");
        QCOMPARE(rooms->text(), QStringLiteral("5 (исследовано 4, не исследовано 1)"));

        mWindow->findChild<QToolButton *>("SpeedButton2")->click();
        mPrompts.Answers = {true};
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(1));
        // The question may come after the click has returned, so the test waits for it instead of
        // checking at once.
        QTRY_COMPARE(mPrompts.Asked.size(), 1);
        QCOMPARE(rooms->text(), QStringLiteral("4 (исследовано 3, не исследовано 1)"));
        // With room 1 gone, rooms 0 and 3 are still joined to each other, while 2 and 4 stand
        // alone.
        QCOMPARE(mWindow->Statistics()->findChild<QLabel *>("StatReachable")->text(), QStringLiteral("2"));
        // Deleting room 1 does not renumber the others, so the remaining hits are still 2 and 4.
        QCOMPARE(Find()->Hits(), (std::vector<qint32>{2, 4}));
        QVERIFY(Routes()->Route().empty()); // room 2 is cut off now
        QVERIFY(!Routes()->Line());
    }

    void routeMenu_needsAFramedRoomAndARoom()
    {
        MakeMap();
        OpenMenuOn(2); // no room framed yet
        // "RouteHere" needs a framed room to start from. The "RouteFrom" menu starts at the room
        // under the pointer, so it is already enabled.
        QVERIFY(!mWindow->findChild<QAction *>("RouteHere")->isEnabled());
        QVERIFY(mWindow->findChild<QMenu *>("RouteFrom")->isEnabled());
        // on the frame's edge, beside the room: the menu opens on no room
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, At(0));
        // A room reaches 25 to each side of its centre, so 26 is the first position outside it.
        const QPoint edge = At(0) + QPoint(26, 0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, edge, Viewport()->mapToGlobal(edge));
        QApplication::sendEvent(Viewport(), &event);
        // -1 means that the menu belongs to no room, which is why "RouteFrom" is disabled below
        // although room 0 is framed.
        QCOMPARE(mEditor->State.SelectedRoom(), -1);
        mWindow->findChild<QMenu *>("PopupMenu1")->hide();
        QVERIFY(!mWindow->findChild<QMenu *>("RouteFrom")->isEnabled());
    }

    void directionsAndSteps_areWrittenAsThePlayerReadsThem_data()
    {
        QTest::addColumn<QVector<int>>("directions");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QVector<int>{} << "";
        // Directions run clockwise from north, so opposite ones differ by 4, as 3 and 7 do for
        // east and west.
        QTest::newRow("every caption") << QVector<int>{1, 2, 3, 4, 5, 6, 7, 8} << "С, СВ, В, ЮВ, Ю, ЮЗ, З, СЗ";
        // Equal neighbours are joined into one entry with a count, and a single step is written
        // without one.
        QTest::newRow("runs") << QVector<int>{1, 1, 1, 3, 5, 5} << "С ×3, В, Ю ×2";
        QTest::newRow("not linked") << QVector<int>{0} << "?";
    }
    void directionsAndSteps_areWrittenAsThePlayerReadsThem()
    {
        QFETCH(QVector<int>, directions);
        QFETCH(QString, text);
        QCOMPARE(RouteOverlay::DirectionsText(std::vector<int>(directions.begin(), directions.end())), text);
        // Russian picks the word by the last digit, except that numbers ending in 11 to 14 take
        // "шагов". So 21 gives "шаг" and 122 gives "шага", but 11 and 112 give "шагов".
        const QStringList steps = {"Путь: 0 шагов", "Путь: 1 шаг", "Путь: 2 шага", "Путь: 4 шага", "Путь: 5 шагов",
                                   "Путь: 11 шагов", "Путь: 12 шагов", "Путь: 21 шаг", "Путь: 112 шагов", "Путь: 122 шага"};
        const QList<int> counts = {0, 1, 2, 4, 5, 11, 12, 21, 112, 122};
        // The two lists are matched by position, so a new count needs its text at the same place.
        for (int i = 0; i < counts.size(); ++i)
            QCOMPARE(RouteOverlay::StepsText(counts[i]), steps[i]);
    }
};

QTEST_MAIN(FindRouteTest)
#include "tst_findroute.moc"
