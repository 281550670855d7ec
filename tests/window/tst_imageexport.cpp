// Файл → Экспорт изображения…: the window writes the part of the map it
// shows as it shows it, or the whole map, with the legend when asked, and
// tells the player what went wrong.

#include "fixedclock.h"
#include "menutext.h"
#include "scriptedprompts.h"
#include "model/centring.h"
#include "model/growth.h"
#include "randommaps.h"
#include "window/editor.h"
#include "window/imageexport.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"

#include <QAction>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

} // namespace

class ImageExportTest : public QObject
{
    Q_OBJECT
    QTemporaryDir mConfig;
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    std::unique_ptr<Editor> mEditor;
    MainWindow *mWindow = nullptr;

    TMap &Map() { return *mEditor->State.CurrentMap; }
    MapScene *Scene() { return mWindow->Scene(); }

    // Room 0 at the centre point, 1 east of it, 2 south of it, 3 north-east
    // of 1; numbered and drawn.
    void GrowMap()
    {
        mPrompts.Answers = {true};
        mWindow->NewMap();
        auto grow = [&](int room, int d) {
            Map().Rooms[size_t(room)].Unexplored = false;
            mEditor->State.PendingCorridors = DirectionBit(d);
            ApplyCorridors(mEditor->State, *mWindow->Scene(), room);
        };
        grow(0, 3);
        grow(0, 5);
        grow(1, 2);
        for (int i = 0; i < Map().RoomCount(); ++i)
            Map().Rooms[size_t(i)].Number = QString::number(100 + i);
        // Golems in room 0, as the room dialog puts them.
        Map().Rooms[0].Golems = 2;
        mWindow->Scene()->SetRoomIcon(Map(), 0, GolemIconCode(2));
        mWindow->Scene()->RedrawMap(Map());
    }

    // The map area as grabbed and the export of the part it shows at its
    // scale, pixel for pixel; `what` names the case.
    void CompareShownWithExport(qreal scale, const char *what)
    {
        MapWidget *view = mWindow->View();
        const QString path = mConfig.filePath(QStringLiteral("shown.png"));
        ExportDialog::Choice choice;
        choice.visibleOnly = true;
        choice.scalePercent = qRound(scale * 100);
        const QImage screen = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const Outcome written = mWindow->ImageExporter().Write(choice, path);
        QVERIFY2(written.ok(), qPrintable(written.Error));
        const QImage exported = QImage(path).convertToFormat(QImage::Format_RGB32);
        QVERIFY2(exported.size() == screen.size(), what);
        int differing = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                if (screen.pixel(x, y) != exported.pixel(x, y)) {
                    if (differing++ == 0)
                        first = QPoint(x, y);
                }
        QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1: %2 pixels differ, the first at %3,%4")
                                                .arg(QLatin1String(what))
                                                .arg(differing)
                                                .arg(first.x())
                                                .arg(first.y())));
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
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        GrowMap();
    }

    void cleanup() { mEditor.reset(); }

    // A played map (fountains, exits, golems, treasure, marks, numbers,
    // comments, deleted rooms, unexplored and archived rooms, corridors)
    // looks the same on screen and in the picture, at every scale with
    // pictures, and still after the map is moved and edited on screen.
    void mapArea_isTheExportedPicture_pixelForPixel()
    {
        Scene()->DestroyMapItems(Map());
        GrowRandomMap(mEditor->State, *Scene(), 31, 600);
        for (int i = 0; i < Map().RoomCount(); ++i)
            if (i % 7 == 3)
                Map().Rooms[size_t(i)].Number = QStringLiteral("длинный %1").arg(i);
        Scene()->RedrawMap(Map());
        MapWidget *view = mWindow->View();
        for (const qreal scale : {0.3, 1.0, 2.5}) {
            view->ZoomTo(scale, QPointF(0, 0));
            view->ShowClientAt(QPointF(Map().PositionOf(0).x, Map().PositionOf(0).y), QPointF(300, 250));
            CompareShownWithExport(scale, "grown");
        }
        // Moved as a hand drag moves it, a room deleted and rooms grown:
        // the screen follows without drawing the map afresh.
        MoveMap(mEditor->State, *Scene(), 3037, -1011);
        const int before = Map().RoomCount();
        int east = 0; // the room furthest east grows a room east of it
        for (int i = 0; i < Map().RoomCount(); ++i)
            if (RoomIsPresent(Map(), i) && Map().PositionOf(i).x > Map().PositionOf(east).x)
                east = i;
        Map().Rooms[size_t(east)].Unexplored = false; // as the room dialog leaves it
        mEditor->State.PendingCorridors = DirectionBit(3);
        ApplyCorridors(mEditor->State, *Scene(), east);
        for (int i = 1; i < Map().RoomCount(); ++i)
            if (RoomIsPresent(Map(), i) && i != 0) {
                SelectOnly(Map(), i);
                mPrompts.Answers = {true};
                QVERIFY(DeleteSelectedRoom(mEditor->State, *Scene(), mPrompts));
                break;
            }
        Map().Rooms[0].Fountain = 3;
        Scene()->SetRoomIcon(Map(), 0, FountainIconCode(3));
        Scene()->RedrawMap(Map());
        QVERIFY(Map().RoomCount() > before);
        Scene()->DestroySelectionMarker();
        for (const qreal scale : {1.0, 0.3}) {
            view->ZoomTo(scale, QPointF(0, 0));
            view->ShowClientAt(QPointF(Map().PositionOf(0).x, Map().PositionOf(0).y), QPointF(300, 250));
            CompareShownWithExport(scale, "edited");
        }
    }

    void exportMenu_isInTheFileMenu()
    {
        auto *action = mWindow->findChild<QAction *>(QStringLiteral("NExportImage"));
        QVERIFY(action);
        QCOMPARE(WithoutAccelerator(action->text()), QStringLiteral("Экспорт изображения…"));
    }

    void visiblePart_isWhatTheMapAreaShows()
    {
        MapWidget *view = mWindow->View();
        view->ZoomToActualSize();
        QCoreApplication::processEvents();
        const QRectF visible = view->VisibleClientRect();
        const QString path = mConfig.filePath(QStringLiteral("visible.png"));
        ExportDialog::Choice choice;
        choice.visibleOnly = true;
        const Outcome written = mWindow->ImageExporter().Write(choice, path);
        QVERIFY2(written.ok(), qPrintable(written.Error));
        const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), visible.size().toSize());
        // Room 0 and its surroundings, as the map area paints them.
        const QImage screen = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPointF room0(Map().PositionOf(0).x, Map().PositionOf(0).y);
        const QPoint inImage = (room0 - visible.topLeft()).toPoint();
        const QPoint onScreen = view->AreaPosOf(room0).toPoint();
        const QSize size(130, 60);
        QCOMPARE(image.copy(QRect(inImage - QPoint(30, 30), size)),
                 screen.copy(QRect(onScreen - QPoint(30, 30), size)));
    }

    // The picture is as wide as the map needs at 200 %, or as the legend
    // at its opening width, however wide the window is.
    void wholeMap_atAScale_withTheLegend_data()
    {
        QTest::addColumn<int>("clientWidth");
        QTest::newRow("opening size") << 661;
        QTest::newRow("maximised") << 1200;
    }
    void wholeMap_atAScale_withTheLegend()
    {
        QFETCH(int, clientWidth);
        mWindow->resize(mWindow->size() + QSize(clientWidth - mWindow->centralWidget()->width(), 0));
        QTRY_COMPARE(mWindow->centralWidget()->width(), clientWidth);
        const QString path = mConfig.filePath(QStringLiteral("whole.png"));
        ExportDialog::Choice choice;
        choice.legend = true;
        choice.scalePercent = 200;
        QVERIFY(mWindow->ImageExporter().Write(choice, path).ok());
        const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
        // Rooms from (333, 205) to (473, 345): 190 x 190 with their squares,
        // 230 x 230 with the margins, twice that at 200 %; the legend under.
        QWidget *legend = mWindow->findChild<QWidget *>(QStringLiteral("Panel1"));
        QVERIFY(legend);
        QCOMPARE(image.size(), QSize(661, 460 + legend->height()));
        // The legend's pictures and names are in the band under the map.
        QSet<QRgb> colours;
        for (int y = 460; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
    }

    void svg_ofTheWholeMap()
    {
        const QString path = mConfig.filePath(QStringLiteral("whole.svg"));
        ExportDialog::Choice choice;
        choice.format = MapExport::Svg;
        QVERIFY(mWindow->ImageExporter().Write(choice, path).ok());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        QVERIFY(svg.contains("width=\"230\" height=\"230\""));
        QCOMPARE(svg.count("xlink:href=\"#room-"), 4);
    }

    void unwritableFile_isToldAndWritesNothing()
    {
        const QString path = mConfig.filePath(QStringLiteral("no/such/folder/map.png"));
        const Outcome written = mWindow->ImageExporter().Write(ExportDialog::Choice(), path);
        QVERIFY(written.Error.startsWith(QStringLiteral("Не удалось записать рисунок «")));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(ImageExportTest)
#include "tst_imageexport.moc"
