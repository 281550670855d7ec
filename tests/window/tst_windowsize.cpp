// The main window can be resized and maximised: the map area grows, the
// toolbar, the legend and the compass keep their places around it, the
// map's coordinates stay those of the model, and the window's geometry is
// stored on close and used again at the next start.

#include "fixedclock.h"
#include "scriptedprompts.h"
#include "windowfixture.h"

#include "dialogs/aboutdialog.h"
#include "model/growth.h"
#include "settings/settings.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// The opening size of the map area.
const QSize Opening(661, 503);

} // namespace

class WindowSizeTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    int mStamp = 0;

    QString StoreFolder() const { return mConfig.filePath(QStringLiteral("вельмарь")); }
    QString StoreFile() const { return StoreFolder() + QStringLiteral("/settings.conf"); }

    void WriteStore(const QByteArray &contents)
    {
        QVERIFY(QDir().mkpath(StoreFolder()));
        QFile f(StoreFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contents);
        QVERIFY(f.flush());
        // QSettings serves a file from its cache while size and time match.
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(++mStamp), QFileDevice::FileModificationTime));
    }

    std::unique_ptr<Editor> Start()
    {
        auto editor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        // The room dialog is not opened here.
        QObject::disconnect(editor->Window(), &MainWindow::RoomDialogRequested, nullptr, nullptr);
        return editor;
    }

    // Gives the client area `client` by resizing the whole window.
    static void ResizeClient(MainWindow *window, const QSize &client)
    {
        window->resize(window->size() + client - window->centralWidget()->size());
        QTRY_COMPARE(window->centralWidget()->size(), client.expandedTo(Opening));
    }

    // A map with rooms at the given centres, drawn.
    void MakeMap(Editor &editor, const QVector<QPoint> &centres) { MakeMapIn(*editor.Window(), mPrompts, centres); }

    // Checks the map area, the toolbar, the legend and the compass around
    // a client area of `client`.
    static void VerifyLayout(MainWindow *window, const QSize &client)
    {
        QCOMPARE(window->centralWidget()->size(), client);
        QCOMPARE(window->View()->geometry(), QRect(QPoint(0, 0), client));
        // the view shows the map 1:1 from its top-left corner, all of it
        QCOMPARE(window->View()->mapToScene(QPoint(0, 0)), -window->Scene()->Offset());
        QCOMPARE(window->View()->mapToScene(QPoint(client.width() - 1, client.height() - 1)),
                 -window->Scene()->Offset() + QPointF(client.width() - 1, client.height() - 1));
        QCOMPARE(window->Scene()->sceneRect().size(), QSizeF(client));

        QCOMPARE(window->findChild<QWidget *>("CoolBar1")->geometry(), QRect(0, 0, client.width(), 33));
        QCOMPARE(window->findChild<QToolButton *>("SpeedButton3")->geometry(), QRect(4, 4, 23, 22));
        QCOMPARE(window->findChild<QToolButton *>("SpeedButton6")->geometry(), QRect(464, 4, 185, 22));

        QCOMPARE(window->findChild<QWidget *>("Panel1")->geometry(),
                 QRect(0, client.height() - 71, client.width(), 71));
        QCOMPARE(window->findChild<QWidget *>("GroupBox2")->geometry(), QRect(2, 2, client.width() - 4, 67));
        QCOMPARE(window->findChild<QWidget *>("GroupBox1")->geometry(), QRect(8, 16, 553, 49));
        QCOMPARE(window->findChild<QLabel *>("LegendImage6")->geometry(), QRect(566, 31, 25, 25));

        // as far from the map area's bottom-right corner as at the opening size
        auto *compass = window->findChild<QLabel *>("Image7");
        QVERIFY(compass->isVisible());
        QCOMPARE(compass->geometry().right() + 1, client.width() + 1);
        QCOMPARE(compass->geometry().bottom() + 1, client.height() - 71 - 5);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        // Before anything opens the settings store: it then lives in mConfig.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(mConfig.path()));
    }

    void init()
    {
        mPrompts = ScriptedPrompts();
        QDir(StoreFolder()).removeRecursively();
    }

    void resize_growsTheMapAreaAndKeepsWhatIsAroundIt_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("client");
        QTest::newRow("opening size") << Opening << Opening;
        QTest::newRow("wider and taller") << QSize(780, 540) << QSize(780, 540);
        QTest::newRow("only wider") << QSize(740, 503) << QSize(740, 503);
        QTest::newRow("smaller: stays at the opening size") << QSize(500, 400) << Opening;
    }
    void resize_growsTheMapAreaAndKeepsWhatIsAroundIt()
    {
        QFETCH(QSize, asked);
        QFETCH(QSize, client);
        const auto editor = Start();
        MainWindow *window = editor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->centralWidget()->size(), Opening);
        window->findChild<QToolButton *>("SpeedButton9")->click(); // the compass
        ResizeClient(window, asked);
        VerifyLayout(window, client);
        // and back: the layout follows a shrinking window too
        ResizeClient(window, Opening);
        VerifyLayout(window, Opening);
    }

    // The find panel and the route panel stand beside the map area: the
    // window grows to hold them, and the map area keeps its layout.
    void panelsBesideTheMap_keepTheMapAreaLaidOut()
    {
        const auto editor = Start();
        MainWindow *window = editor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->findChild<QToolButton *>("SpeedButton9")->click();
        window->findChild<QAction *>("NFind")->trigger();
        auto *find = window->findChild<QDockWidget *>("FindPanel");
        QTRY_VERIFY(find->isVisible());
        QTRY_VERIFY(window->centralWidget()->width() >= Opening.width());
        const QSize client = window->centralWidget()->size();
        QVERIFY(client.height() >= Opening.height());
        VerifyLayout(window, client);
        QVERIFY(find->geometry().left() >= window->centralWidget()->geometry().right());
        // the window grows by the whole panel, which keeps its width
        QTRY_VERIFY(find->width() >= find->widget()->sizeHint().width());
        ResizeClient(window, client + QSize(60, 40));
        VerifyLayout(window, client + QSize(60, 40));
        find->close();
        QTRY_VERIFY(!find->isVisible());
        VerifyLayout(window, window->centralWidget()->size());
    }

    void maximise_growsTheMapAreaToTheScreen()
    {
        const auto editor = Start();
        MainWindow *window = editor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->findChild<QToolButton *>("SpeedButton9")->click();
        window->showMaximized();
        QTRY_VERIFY(window->centralWidget()->width() > Opening.width());
        QCOMPARE(window->frameGeometry().size(), window->screen()->availableGeometry().size());
        VerifyLayout(window, window->centralWidget()->size());
        window->showNormal();
        QTRY_COMPARE(window->centralWidget()->size(), Opening);
        VerifyLayout(window, Opening);
    }

    // Placing the first room and centring use the fixed centre point, not
    // the window's.
    void newMapAndCentring_useTheFixedCentreAtAnySize_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::newRow("opening size") << Opening;
        QTest::newRow("larger") << QSize(790, 550);
    }
    void newMapAndCentring_useTheFixedCentreAtAnySize()
    {
        QFETCH(QSize, client);
        const auto editor = Start();
        MainWindow *window = editor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ResizeClient(window, client);
        MakeMap(*editor, {{500, 420}, {570, 420}});
        const TMap &map = *editor->State.CurrentMap;
        window->Centre();
        QCOMPARE(QPoint(map.PositionOf(0).x, map.PositionOf(0).y), QPoint(333, 275));
        QCOMPARE(QPoint(map.PositionOf(1).x, map.PositionOf(1).y), QPoint(403, 275));

        mPrompts.Answers = {true};
        window->NewMap();
        const TMap &fresh = *editor->State.CurrentMap;
        QCOMPARE(fresh.RoomCount(), 1);
        QCOMPARE(QPoint(fresh.PositionOf(0).x, fresh.PositionOf(0).y), QPoint(333, 275));
        // shown where its coordinates say, from the map area's corner
        {
            // the picture's corner stands at (308, 250): painted there, not
            // left of it nor above it
            const QImage shown = window->View()->grab().toImage();
            const QColor background = window->View()->backgroundBrush().color();
            QVERIFY(shown.pixelColor(308, 250) != background);
            QCOMPARE(shown.pixelColor(307, 250), background);
            QCOMPARE(shown.pixelColor(308, 249), background);
            QCOMPARE(window->View()->HitAt(QPointF(308, 250)).room, 0);
            QCOMPARE(window->View()->HitAt(QPointF(307, 250)).room, -1);
        }
        QCOMPARE(window->View()->mapFromScene(QPointF(333, 275) - window->Scene()->Offset()), QPoint(333, 275));
    }

    // A hand-mode drag that starts on the client point (0, 0) moves the
    // map like any other.
    void handDrag_fromTheClientOrigin_movesTheMap()
    {
        const auto editor = Start();
        MainWindow *window = editor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        MakeMap(*editor, {{200, 200}, {270, 200}});
        QWidget *viewport = window->View()->viewport();
        // (QTest takes the area's own (0, 0) for its middle.)
        const QPoint origin(5, 5);
        window->View()->ShowClientAt(QPointF(0, 0), origin);
        QCOMPARE(window->View()->ClientAt(origin), QPointF(0, 0));
        const TMap &map = *editor->State.CurrentMap;
        const QPoint before(map.PositionOf(0).x, map.PositionOf(0).y);
        window->findChild<QToolButton *>("SpeedButton1")->click();
        QTest::mousePress(viewport, Qt::LeftButton, {}, origin);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, origin + QPoint(30, 40));
        QCOMPARE(QPoint(map.PositionOf(0).x, map.PositionOf(0).y), before + QPoint(30, 40));
    }

    // Rooms in the part of the map that only a larger window shows are
    // drawn and answer clicks, also after the map has been dragged.
    void click_hitsTheRoomUnderThePointerAfterAResize()
    {
        const auto editor = Start();
        MainWindow *window = editor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ResizeClient(window, QSize(790, 560));
        MakeMap(*editor, {{200, 200}, {720, 440}});
        QWidget *viewport = window->View()->viewport();
        MapScene *scene = window->Scene();

        const QImage painted = window->View()->grab().toImage();
        const QColor background = painted.pixelColor(740, 380);
        QVERIFY(painted.pixelColor(720, 440) != background);

        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(735, 450));
        QVERIFY(scene->Frame().shown);
        QCOMPARE(scene->Frame().corner, QPointF(720 - 27, 440 - 27));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(190, 210));
        QCOMPARE(scene->Frame().corner, QPointF(200 - 27, 200 - 27));

        // a hand-mode drag moves the rooms by the pointer's way
        window->findChild<QToolButton *>("SpeedButton1")->click();
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(700, 430));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(750, 480));
        window->findChild<QToolButton *>("SpeedButton1")->click();
        const TMap &map = *editor->State.CurrentMap;
        QCOMPARE(QPoint(map.PositionOf(1).x, map.PositionOf(1).y), QPoint(770, 490));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(785, 505));
        QCOMPARE(scene->Frame().corner, QPointF(770 - 27, 490 - 27));
        QVERIFY(window->View()->grab().toImage().pixelColor(770, 490) != background);

        // a double click asks for the room dialog on the room under it
        int asked = -2;
        connect(window, &MainWindow::RoomDialogRequested, this,
                [&] { asked = editor->State.SelectedRoom(); });
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(760, 480));
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(760, 480));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(760, 480));
        QCOMPARE(asked, 1);
    }

    void dialogs_openCentredOnTheResizedWindow()
    {
        const auto editor = Start();
        MainWindow *window = editor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        ResizeClient(window, QSize(760, 540));
        window->move(10, 5);
        QTRY_COMPARE(window->pos(), QPoint(10, 5));
        AboutDialog *about = editor->About();
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        const QPoint offCentre = about->frameGeometry().center() - window->frameGeometry().center();
        QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1,
                 qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
        about->hide();
    }

    void geometry_isStoredOnCloseAndUsedAtTheNextStart()
    {
        // Taller than the smallest window (menu, map area, status bar).
        const QRect placed(30, 20, 740, 600);
        {
            const auto editor = Start();
            MainWindow *window = editor->Window();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            window->setGeometry(placed);
            QTRY_COMPARE(window->geometry(), placed);
            window->close();
        }
        // stored under names of their own (the geometry, and which panels
        // stand beside the map); none of the ten settings written
        QSettings store(StoreFile(), QSettings::IniFormat);
        QCOMPARE(store.allKeys(), (QStringList{"windowgeometry", "windowlayout"}));
        QVERIFY(!LoadWindowGeometry().isEmpty());

        const auto editor = Start();
        MainWindow *window = editor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->geometry(), placed);
        QVERIFY(!window->isMaximized());
        QCOMPARE(window->centralWidget()->width(), 740);
        QCOMPARE(window->View()->size(), window->centralWidget()->size());
    }

    void geometry_keepsTheMaximisedStateAndTheNormalSize()
    {
        QRect normal;
        {
            const auto editor = Start();
            MainWindow *window = editor->Window();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            normal = window->geometry();
            window->showMaximized();
            QTRY_VERIFY(window->isMaximized());
            window->close();
        }
        const auto editor = Start();
        MainWindow *window = editor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(window->isMaximized());
        QTRY_VERIFY(window->centralWidget()->width() > Opening.width());
        window->showNormal();
        QTRY_COMPARE(window->geometry().size(), normal.size());
    }

    // A geometry that no screen shows is brought onto the screen; one that
    // cannot be read is passed over, and the window opens as at a first
    // start. Either way the ten settings read as stored.
    void geometry_thatDoesNotFitIsNotUsedBlindly_data()
    {
        QTest::addColumn<QRect>("placed"); // null: the stored value is not a geometry
        QTest::newRow("far off every screen") << QRect(20000, 15000, 700, 560);
        QTest::newRow("left of and above every screen") << QRect(-9000, -9000, 700, 560);
        QTest::newRow("not a geometry") << QRect();
    }
    void geometry_thatDoesNotFitIsNotUsedBlindly()
    {
        QFETCH(QRect, placed);
        QByteArray stored = "bm90IGEgZ2VvbWV0cnk="; // "not a geometry"
        if (!placed.isNull()) {
            const auto editor = Start();
            MainWindow *window = editor->Window();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            window->setGeometry(placed);
            QTRY_COMPARE(window->geometry(), placed);
            stored = window->saveGeometry().toBase64();
        }
        WriteStore("[General]\nshowkompas=1\nroomhelp=2\nwindowgeometry=" + stored + "\n");

        const auto editor = Start();
        MainWindow *window = editor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect screen = window->screen()->availableGeometry();
        // its top-left corner, where the title bar begins, and its middle
        // are on the screen
        const QRect at = window->geometry();
        QVERIFY2(screen.contains(at.topLeft()) && screen.contains(at.center()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())));
        if (placed.isNull()) {
            QCOMPARE(window->centralWidget()->size(), Opening);
            QVERIFY(qAbs(window->frameGeometry().center().x() - screen.center().x()) <= 1);
        } else {
            QCOMPARE(window->size(), placed.size());
        }
        QVERIFY(editor->CurrentSettings.showkompas);
        QCOMPARE(editor->CurrentSettings.roomhelp, 2);
    }
};

QTEST_MAIN(WindowSizeTest)
#include "tst_windowsize.moc"
