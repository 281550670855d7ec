// Zoom and panning change only what the map area shows: clicks, double
// clicks, the context menu and hand-mode drags hit the room under the
// pointer at every scale, a drag moves rooms by the pointer's way divided
// by the scale, and nothing the player does to the view changes a stored
// position (the saved file stays byte for byte the same). Small scales
// paint plain squares; the whole-map view fits every room; the overview
// moves the view.

#include "fixedclock.h"
#include "scriptedprompts.h"

#include "model/growth.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapoverview.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QDir>
#include <QtTest>

namespace {

QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

const QSize Opening(661, 503);

QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ZoomPanTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    std::unique_ptr<Editor> mEditor;
    MainWindow *mWindow = nullptr;

    TMap &Map() { return *mEditor->State.CurrentMap; }
    MapWidget *View() { return mWindow->View(); }
    MapScene *Scene() { return mWindow->Scene(); }
    QWidget *Viewport() { return View()->viewport(); }
    QPointF Centre(int room) { return QPointF(Map().PositionOf(room).x, Map().PositionOf(room).y); }
    QPoint AreaPos(const QPointF &client) { return View()->AreaPosOf(client).toPoint(); }
    QAction *Action(const char *name) { return mWindow->findChild<QAction *>(QLatin1String(name)); }

    void ResizeClient(const QSize &client)
    {
        mWindow->resize(mWindow->size() + client - mWindow->centralWidget()->size());
        QTRY_COMPARE(mWindow->centralWidget()->size(), client);
    }

    // A new map grown through corridors: room 0 at the centre point, 1 east
    // of it, 2 south of it, 3 north-east of 1; all drawn.
    void GrowMap()
    {
        mPrompts.Answers = {true};
        mWindow->NewMap();
        auto grow = [&](int room, int d) {
            Map().Rooms[size_t(room)].Unexplored = false; // as the room dialog leaves it
            mEditor->State.PendingCorridors = DirectionBit(d);
            ApplyCorridors(mEditor->State, *Scene(), room);
        };
        grow(0, 3);
        grow(0, 5);
        grow(1, 2);
        Scene()->RedrawMap(Map());
        QCOMPARE(Map().RoomCount(), 4);
    }

    // The room the selection frame rings, or -1.
    int FramedRoom()
    {
        const MapDrawing::FrameMark &frame = Scene()->Frame();
        if (!frame.shown)
            return -1;
        const QPointF centre = frame.corner + QPointF(27, 27);
        for (int i = 0; i < Map().RoomCount(); ++i)
            if (QLineF(centre, Centre(i)).length() < 1.5)
                return i;
        return -1;
    }

    // Zooms to `scale` and shows room 0 a little left and above the middle.
    void LookAt(qreal scale)
    {
        View()->ZoomTo(scale, QPointF(0, 0));
        QCOMPARE(View()->Scale(), scale);
        View()->ShowClientAt(Centre(0), QPointF(250, 230));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(mConfig.path()));
    }

    void init()
    {
        mPrompts = ScriptedPrompts();
        mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        mWindow = mEditor->Window();
        QObject::disconnect(mWindow, &MainWindow::RoomDialogRequested, nullptr, nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }

    void cleanup() { mEditor.reset(); }

    // The frame is painted with the map: a click that frames a room paints
    // the area again, with the frame's orange ring around the room.
    void click_paintsTheFrameOnScreen()
    {
        GrowMap();
        LookAt(1.0);
        QCoreApplication::processEvents();
        struct PaintCounter : QObject
        {
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } counter;
        Viewport()->installEventFilter(&counter);
        for (int room : {1, 2}) {
            const int before = counter.paints;
            QTest::mouseClick(Viewport(), Qt::LeftButton, {}, AreaPos(Centre(room) + QPointF(-18, 15)));
            QCOMPARE(FramedRoom(), room);
            QTRY_VERIFY(counter.paints > before);
            const QColor ring = Viewport()->grab().toImage().pixelColor(AreaPos(Centre(room) + QPointF(26, 0)));
            QVERIFY2(ring.red() > 180 && ring.green() < 140 && ring.blue() < 80, qPrintable(ring.name()));
        }
        Viewport()->removeEventFilter(&counter);
    }

    void clicks_hitTheRoomUnderThePointerAtEveryScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("squares, 20 %") << 0.2;
        QTest::newRow("pictures, 50 %") << 0.5;
        QTest::newRow("pictures, 250 %") << 2.5;
    }
    void clicks_hitTheRoomUnderThePointerAtEveryScale()
    {
        QFETCH(qreal, scale);
        GrowMap();
        LookAt(scale);
        // a point inside each room's square, off its centre
        for (int room : {3, 1, 2, 0}) {
            const QPoint at = AreaPos(Centre(room) + QPointF(-18, 15));
            QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
            QCOMPARE(FramedRoom(), room);
        }
        // between rooms 0 and 1 there is no room
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, AreaPos(Centre(0) + QPointF(35, -30)));
        QCOMPARE(FramedRoom(), 0);

        int asked = -2;
        connect(mWindow, &MainWindow::RoomDialogRequested, this, [&] { asked = mEditor->State.SelectedRoom(); });
        const QPoint onTwo = AreaPos(Centre(2) + QPointF(20, 20));
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, onTwo);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, onTwo);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, onTwo);
        QCOMPARE(asked, 2);

        QSignalSpy menu(View(), &MapWidget::ContextMenuRequested);
        QContextMenuEvent event(QContextMenuEvent::Mouse, AreaPos(Centre(3) + QPointF(-20, -20)));
        QApplication::sendEvent(Viewport(), &event);
        QCOMPARE(menu.size(), 1);
        QVERIFY(QLineF(menu[0][0].toPoint(), Centre(3) + QPointF(-20, -20)).length() <= 1.5 / scale);
        mWindow->findChild<QMenu *>("PopupMenu1")->hide();
        QCOMPARE(mEditor->State.SelectedRoom(), 3);
    }

    void handDrag_movesRoomsByTheWayOverTheScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QPoint>("way"); // on the screen
        QTest::newRow("20 %") << 0.2 << QPoint(30, -14);
        QTest::newRow("50 %") << 0.5 << QPoint(61, 45);
        QTest::newRow("250 %") << 2.5 << QPoint(-100, 35);
    }
    void handDrag_movesRoomsByTheWayOverTheScale()
    {
        QFETCH(qreal, scale);
        QFETCH(QPoint, way);
        GrowMap();
        LookAt(scale);
        const QPointF before = Centre(1);
        const QPoint from = AreaPos(before + QPointF(5, 5));
        mWindow->findChild<QToolButton *>("SpeedButton1")->click();
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, from + way);
        mWindow->findChild<QToolButton *>("SpeedButton1")->click();
        const QPointF moved = Centre(1) - before;
        QCOMPARE(moved, QPointF(qRound(way.x() / scale), qRound(way.y() / scale)));
        QCOMPARE(Centre(0) - QPointF(333, 275), moved);
        // the room stays under the pointer
        const QPointF pointer = View()->ClientAt(from + way);
        QVERIFY2(QLineF(pointer, Centre(1) + QPointF(5, 5)).length() <= 1.0 / scale,
                 qPrintable(QStringLiteral("%1,%2").arg(pointer.x()).arg(pointer.y())));
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, from + way);
        QCOMPARE(FramedRoom(), 1);
    }

    // Whatever the player does to the view, no stored position changes.
    void viewChanges_leaveTheSavedFileByteIdentical()
    {
        GrowMap();
        const QString first = mConfig.filePath("до.map");
        const QString second = mConfig.filePath("после.map");
        mPrompts.FileNames = {first};
        mWindow->SaveMap();
        QVERIFY(!Contents(first).isEmpty());

        const QPoint middle(330, 250);
        auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers) {
            QWheelEvent event(middle, Viewport()->mapToGlobal(middle), QPoint(), angle, Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(Viewport(), &event);
        };
        wheel({0, 240}, Qt::ControlModifier);
        wheel({0, -120 * 7}, Qt::ControlModifier);
        wheel({0, -120}, Qt::NoModifier);
        wheel({0, 120}, Qt::ShiftModifier);
        QTest::keyClick(View(), Qt::Key_Left);
        QTest::keyClick(View(), Qt::Key_Down);
        QTest::mousePress(Viewport(), Qt::MiddleButton, {}, middle);
        QTest::mouseMove(Viewport(), middle + QPoint(40, 25));
        QTest::mouseRelease(Viewport(), Qt::MiddleButton, {}, middle + QPoint(40, 25));
        Action("NWholeMap")->trigger();
        Action("NZoomIn")->trigger();
        Action("NOverview")->trigger();
        QTest::mouseClick(mWindow->findChild<MapOverview *>("Overview"), Qt::LeftButton, {}, QPoint(20, 20));
        ResizeClient(QSize(800, 600));
        Action("NZoomOut")->trigger();
        ResizeClient(Opening);
        Action("NZoom100")->trigger();
        QVERIFY(View()->Scale() != 1 || View()->VisibleClientRect().topLeft() != QPointF(0, 0));

        mPrompts.FileNames = {second};
        mWindow->SaveMap();
        QCOMPARE(Contents(second), Contents(first));
        QCOMPARE(Centre(0), QPointF(333, 275));
    }

    // The wheel scrolls, Ctrl+wheel zooms around the pointer, the keys and a
    // middle-button drag pan; none of them in any mode starts a drag.
    void input_zoomsAndPansTheView_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<qreal>("scale");  // afterwards
        QTest::addColumn<QPointF>("shown"); // client point at the area's corner afterwards
        // at 50 %, client (100, 80) at the corner
        QTest::newRow("wheel down") << "wheel 0 -120" << 0.5 << QPointF(100, 200);
        QTest::newRow("wheel up, two notches") << "wheel 0 240" << 0.5 << QPointF(100, -160);
        QTest::newRow("shift+wheel") << "shiftwheel 0 -120" << 0.5 << QPointF(220, 80);
        QTest::newRow("sideways wheel") << "wheel 120 0" << 0.5 << QPointF(-20, 80);
        QTest::newRow("right arrow") << "key right" << 0.5 << QPointF(180, 80);
        QTest::newRow("up arrow") << "key up" << 0.5 << QPointF(100, 0);
        QTest::newRow("middle drag") << "middle 30 -20" << 0.5 << QPointF(40, 120);
        // the client point under the pointer (200, 100) stays there
        QTest::newRow("ctrl+wheel in") << "ctrlwheel 0 120" << 0.67 << QPointF(100, 80) + QPointF(200, 100) / 0.5 - QPointF(200, 100) / 0.67;
        QTest::newRow("ctrl+wheel out") << "ctrlwheel 0 -120" << 0.33 << QPointF(100, 80) + QPointF(200, 100) / 0.5 - QPointF(200, 100) / 0.33;
        QTest::newRow("half a notch does not zoom") << "ctrlwheel 0 60" << 0.5 << QPointF(100, 80);
    }
    void input_zoomsAndPansTheView()
    {
        QFETCH(QString, input);
        QFETCH(qreal, scale);
        QFETCH(QPointF, shown);
        GrowMap();
        mWindow->findChild<QToolButton *>("SpeedButton1")->click(); // hand mode
        View()->ZoomTo(0.5, QPointF(0, 0));
        View()->ShowClientAt(QPointF(100, 80), QPointF(0, 0));
        const QStringList words = input.split(' ');
        const QPoint pointer(200, 100);
        if (words[0].endsWith("wheel")) {
            const Qt::KeyboardModifiers modifiers = words[0] == "ctrlwheel" ? Qt::ControlModifier
                : words[0] == "shiftwheel"                                   ? Qt::ShiftModifier
                                                                             : Qt::NoModifier;
            QWheelEvent event(pointer, Viewport()->mapToGlobal(pointer), QPoint(),
                              QPoint(words[1].toInt(), words[2].toInt()), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(Viewport(), &event);
        } else if (words[0] == "key") {
            QTest::keyClick(View(), words[1] == "right" ? Qt::Key_Right : Qt::Key_Up);
        } else {
            const QPoint way(words[1].toInt(), words[2].toInt());
            QTest::mousePress(Viewport(), Qt::MiddleButton, {}, pointer);
            QTest::mouseMove(Viewport(), pointer + way);
            QTest::mouseRelease(Viewport(), Qt::MiddleButton, {}, pointer + way);
        }
        QCOMPARE(View()->Scale(), scale);
        // within a pixel of the area on each axis
        const QPointF corner = View()->ClientAt(QPointF(0, 0));
        QVERIFY2(QLineF(corner, shown).length() <= 1.5 / scale,
                 qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        QCOMPARE(Centre(0), QPointF(333, 275));
    }

    void zoom_staysWithinItsRangeAndReturnsTo100()
    {
        for (int i = 0; i < 30; ++i)
            Action("NZoomOut")->trigger();
        QCOMPARE(View()->Scale(), MapWidget::MinScale);
        for (int i = 0; i < 30; ++i)
            Action("NZoomIn")->trigger();
        QCOMPARE(View()->Scale(), MapWidget::MaxScale);
        QCOMPARE(Action("NZoom100")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
        Action("NZoom100")->trigger();
        QCOMPARE(View()->Scale(), 1.0);
    }

    // A new map's first room is at the fixed centre point whatever the
    // window's size and zoom; centring shows that point in the middle of
    // the map area, as far from it as at the opening size.
    void centring_showsTheCentrePointInTheMiddle_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("opening size, 100 %") << Opening << 1.0;
        QTest::newRow("opening size, 10 %") << Opening << 0.1;
        QTest::newRow("larger, 300 %") << QSize(900, 640) << 3.0;
        QTest::newRow("larger, 33 %") << QSize(760, 700) << 0.33;
    }
    void centring_showsTheCentrePointInTheMiddle()
    {
        QFETCH(QSize, client);
        QFETCH(qreal, scale);
        ResizeClient(client);
        View()->ZoomTo(scale, QPointF(17, 40));
        View()->ScrollBy(QPointF(-300, 120));
        GrowMap();
        QCOMPARE(Centre(0), QPointF(333, 275));
        View()->ZoomTo(scale, QPointF(17, 40));
        mWindow->findChild<QToolButton *>("SpeedButton1")->click();
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, QPoint(300, 300));
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(350, 260));
        QVERIFY(Centre(0) != QPointF(333, 275));
        mWindow->findChild<QToolButton *>("SpeedButton7")->click();
        QCOMPARE(Centre(0), QPointF(333, 275));
        QCOMPARE(Centre(1), QPointF(403, 275));
        const QPointF middle = QPointF(333, 275) + QPointF(client.width() - 661, client.height() - 503) / 2;
        QVERIFY(QLineF(View()->AreaPosOf(QPointF(333, 275)), middle).length() <= 1);
        QCOMPARE(View()->Scale(), scale);

        // Archiving centres the map too, and the view follows it the same way.
        QTemporaryDir archive;
        mEditor->SettingsOwner.SetArchivePath(archive.path());
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, QPoint(300, 300));
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, QPoint(240, 330));
        View()->ScrollBy(QPointF(200, -90));
        QVERIFY(Centre(0) != QPointF(333, 275));
        mPrompts.Answers = {true}; // archive it though it is not fully explored
        mWindow->ArchiveSave();
        QCOMPARE(QDir(archive.path()).entryList(QDir::Files).size(), 1);
        QCOMPARE(Centre(0), QPointF(333, 275));
        QVERIFY(QLineF(View()->AreaPosOf(QPointF(333, 275)), middle).length() <= 1);
        QCOMPARE(View()->Scale(), scale);
        mEditor->SettingsOwner.SetArchivePath(QString());
    }

    // Small scales paint squares where the rooms are and nothing elsewhere;
    // the whole-map view fits every room between the toolbar and the legend.
    void wholeMap_fitsEveryRoomAndPaintsThem()
    {
        mPrompts.Answers = {true};
        mWindow->NewMap();
        // a long row of rooms, far wider than the window
        for (int i = 0; i < 40; ++i) {
            Map().Rooms[size_t(i)].Unexplored = false;
            mEditor->State.PendingCorridors = DirectionBit(3);
            ApplyCorridors(mEditor->State, *Scene(), i);
        }
        Scene()->RedrawMap(Map());
        auto *button = mWindow->findChild<QToolButton *>("WholeMapButton");
        QVERIFY(button);
        QCOMPARE(button->geometry(), QRect(91, 4, 23, 22));
        QCOMPARE(button->toolTip(), QString("Показать всю карту"));
        button->click();
        QVERIFY(View()->Scale() < MapWidget::DetailScale);
        const QRect free(0, 33, Opening.width(), Opening.height() - 33 - 71);
        for (int i = 0; i < Map().RoomCount(); i += 40) {
            const QPointF area = View()->AreaPosOf(Centre(i));
            QVERIFY(free.contains(area.toPoint()));
        }
        const QImage shot = View()->grab().toImage();
        const QColor background = View()->backgroundBrush().color();
        for (int i : {0, 17, 40})
            QVERIFY(shot.pixelColor(AreaPos(Centre(i))) != background);
        QCOMPARE(shot.pixelColor(AreaPos(Centre(20) + QPointF(0, 200))), background);
        // a click there frames the room, and the frame is painted
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, AreaPos(Centre(17)));
        QCOMPARE(FramedRoom(), 17);
        QVERIFY(View()->grab().toImage() != shot);
        // every room stays where it was
        QCOMPARE(Centre(40), QPointF(333 + 40 * 70, 275));
    }

    // A click or a drag in the overview shows that part of the map in the
    // middle of the map area; the overview is toggled from the menu.
    void overview_movesTheViewWhereItIsClicked()
    {
        auto *overview = mWindow->findChild<MapOverview *>("Overview");
        QVERIFY(overview);
        QVERIFY(overview->isHidden());
        GrowMap();
        Action("NOverview")->trigger();
        QVERIFY(overview->isVisible());
        QVERIFY(mWindow->centralWidget()->rect().contains(overview->geometry()));
        QCOMPARE(overview->geometry().right(), View()->width() - 9);
        QVERIFY(overview->geometry().top() >= 33);

        const QPointF middle = QRectF(Viewport()->rect()).center();
        QTest::mousePress(overview, Qt::LeftButton, {}, QPoint(100, 70));
        QVERIFY(QLineF(View()->ClientAt(middle), overview->ClientAt(QPointF(100, 70))).length() <= 1);
        QTest::mouseMove(overview, QPoint(120, 90));
        QTest::mouseRelease(overview, Qt::LeftButton, {}, QPoint(120, 90));
        const QPointF there = overview->ClientAt(QPointF(120, 90));
        QVERIFY(QLineF(View()->ClientAt(middle), there).length() <= 1);
        // the frame shows the part in view, centred where it was clicked
        QVERIFY(QLineF(overview->ShownFrame().center(), QPointF(120, 90)).length() <= 1);

        ResizeClient(QSize(820, 600));
        QCOMPARE(overview->geometry().right(), 820 - 9);
        Action("NOverview")->trigger();
        QVERIFY(overview->isHidden());
    }
};

QTEST_MAIN(ZoomPanTest)
#include "tst_zoompan.moc"
