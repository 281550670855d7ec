// Файл → Экспорт изображения…: the window writes the part of the map it
// shows as it shows it, or the whole map, with the legend when asked, and
// tells the player what went wrong.

#include "fixedclock.h"
#include "menutext.h"
#include "scriptedprompts.h"
#include "model/growth.h"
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
        const QPointF room0(Map().Rooms[0].X, Map().Rooms[0].Y);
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
