// What the player sees of a map without asking: a map that replaces
// another is shown clear of the toolbar and the legend (the rooms keep
// their stored places), and the status bar tells the zoom, the room under
// the pointer and the room counts without taking room from the map area.

#include "fixedclock.h"
#include "scriptedprompts.h"

#include "mapfiles/maprecord.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapstatusbar.h"
#include "window/mapundo.h"
#include "window/mapwidget.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace {

QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

const QSize Opening(661, 503);

struct PlacedRoom
{
    int x, y;
    bool explored;
    const char *number;
    qint32 corridors = 0;
};

} // namespace

class PlayerViewTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;
    QTemporaryDir mFiles;
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    std::unique_ptr<Editor> mEditor;
    MainWindow *mWindow = nullptr;

    TMap &Map() { return *mEditor->State.CurrentMap; }
    MapWidget *View() { return mWindow->View(); }
    QAction *Action(const char *name) { return mWindow->findChild<QAction *>(QLatin1String(name)); }

    void Start()
    {
        mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        mWindow = mEditor->Window();
        QObject::disconnect(mWindow, &MainWindow::RoomDialogRequested, nullptr, nullptr);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }

    void ResizeClient(const QSize &client)
    {
        mWindow->resize(mWindow->size() + client - mWindow->centralWidget()->size());
        QTRY_COMPARE(mWindow->centralWidget()->size(), client);
    }

    // A map file of unlinked rooms at the given centres.
    QString WriteMap(const QString &name, const QVector<PlacedRoom> &rooms, QString folder = QString())
    {
        QByteArray bytes;
        for (int i = 0; i < rooms.size(); ++i) {
            TMapFileRecord room;
            room.X = rooms[i].x;
            room.Y = rooms[i].y;
            room.Id = i;
            room.Unexplored = !rooms[i].explored;
            room.Number = QString::fromLatin1(rooms[i].number);
            room.Corridors = rooms[i].corridors;
            char record[MapRecordSize];
            EncodeMapRecord(room, record);
            bytes.append(record, MapRecordSize);
        }
        const QString path = (folder.isEmpty() ? mFiles.path() : folder) + QLatin1Char('/') + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // Whether every room's square, as the area shows it, lies in the part
    // the toolbar and the legend leave free.
    bool RoomsAreClear()
    {
        const QRect free = View()->UncoveredRect();
        for (int i = 0; i < Map().RoomCount(); ++i) {
            const TRoom r = Map().Record(i);
            const QRectF square(View()->AreaPosOf(QPointF(r.X - 25, r.Y - 25)), QSizeF(50, 50) * View()->Scale());
            if (!QRectF(free).contains(square))
                return false;
        }
        return true;
    }

    // The room the selection frame rings, or -1.
    int FramedRoom()
    {
        const MapDrawing::FrameMark &frame = mWindow->Scene()->Frame();
        if (!frame.shown)
            return -1;
        const QPointF centre = frame.corner + QPointF(27, 27);
        for (int i = 0; i < Map().RoomCount(); ++i)
            if (QLineF(centre, QPointF(Map().PositionOf(i).x, Map().PositionOf(i).y)).length() < 1.5)
                return i;
        return -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid() && mFiles.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(mConfig.path()));
    }

    void init()
    {
        mPrompts = ScriptedPrompts();
        Start();
    }

    void cleanup() { mEditor.reset(); }

    // The rooms of a loaded map reach above the area (top room at Y = -5)
    // and to its left: the view moves, the rooms do not. An undo back to
    // the earlier map and a redo place the view the same way.
    void aLoadedMap_isShownClearOfToolbarAndLegend_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::newRow("opening size") << Opening;
        QTest::newRow("maximised") << QSize(1200, 800);
    }
    void aLoadedMap_isShownClearOfToolbarAndLegend()
    {
        QFETCH(QSize, client);
        ResizeClient(client);
        const QString first = WriteMap(QStringLiteral("high.map"), {{100, -5, true, "1"}, {-20, 65, false, ""}});
        const QString second = WriteMap(QStringLiteral("low.map"), {{300, 600, true, "2"}, {370, 600, true, "3"}});
        mWindow->OpenMap(first);
        QCOMPARE(Map().PositionOf(0).y, -5);
        QCOMPARE(Map().PositionOf(1).x, -20);
        QCOMPARE(View()->Scale(), 1.0);
        QVERIFY(RoomsAreClear());

        mWindow->OpenMap(second);
        QCOMPARE(Map().PositionOf(0).y, 600);
        QVERIFY(RoomsAreClear());
        QCOMPARE(mWindow->History()->Stack()->undoText(), QStringLiteral("Загрузка карты low.map"));

        mWindow->History()->Undo();
        QCOMPARE(Map().PositionOf(0).y, -5);
        QVERIFY(RoomsAreClear());
        mWindow->History()->Redo();
        QCOMPARE(Map().PositionOf(0).y, 600);
        QVERIFY(RoomsAreClear());
    }

    // A map far wider than the area is not pushed about: its rooms are cut
    // at both sides either way, and the view stays where a load starts it.
    // One a little too tall shows its top row clear of the toolbar.
    void aMapLargerThanTheArea_showsItsStartWhenNear()
    {
        mWindow->OpenMap(WriteMap(QStringLiteral("wide.map"), {{-1400, 275, true, ""}, {1400, 275, true, ""}}));
        QCOMPARE(View()->ClientAt(QPointF(0, 0)), QPointF(0, 0));
        mWindow->OpenMap(WriteMap(QStringLiteral("tall.map"), {{333, -5, true, ""}, {333, 625, true, ""}}));
        const QRectF top(View()->AreaPosOf(QPointF(333 - 25, -5 - 25)), QSizeF(50, 50));
        QCOMPARE(top.top(), qreal(View()->UncoveredRect().top() + 10));
        QCOMPARE(Map().PositionOf(0).y, -5);
    }

    void statusBar_tellsZoomRoomAndCounts_andTakesNoRoomFromTheMap()
    {
        MapStatusBar *line = mWindow->StatusLine();
        QVERIFY(line && line->isVisible());
        QCOMPARE(mWindow->statusBar(), line);
        // The window grew by the bar: the map area keeps its opening size.
        QCOMPARE(mWindow->centralWidget()->size(), Opening);
        QVERIFY(line->geometry().top() >= mWindow->centralWidget()->geometry().bottom());

        mWindow->OpenMap(WriteMap(QStringLiteral("three.map"),
                                  {{333, 275, true, "12"}, {403, 205, false, ""}, {263, 345, true, ""}}));
        QCOMPARE(line->CountText(), QStringLiteral("Комнат: 3, исследовано: 2"));
        QCOMPARE(line->ZoomText(), QStringLiteral("Масштаб 100 %"));

        const auto hover = [&](int room) {
            const TRoom r = Map().Record(room);
            QTest::mouseMove(View()->viewport(), View()->AreaPosOf(QPointF(r.X + 10, r.Y - 10)).toPoint());
            return line->RoomText();
        };
        QCOMPARE(hover(0), QStringLiteral("Комната 12, клетка 0, 0"));
        QCOMPARE(hover(1), QStringLiteral("Комната без номера, клетка 1, −1"));
        QCOMPARE(hover(2), QStringLiteral("Комната без номера, клетка −1, 1"));

        View()->ZoomTo(0.5, QPointF(0, 0));
        QCOMPARE(line->ZoomText(), QStringLiteral("Масштаб 50 %"));

        // Switched off in "Вид", and so at the next start.
        QAction *toggle = Action("NStatusBar");
        QVERIFY(toggle && toggle->isChecked());
        toggle->trigger();
        QVERIFY(!line->isVisible());
        mEditor.reset();
        Start();
        QVERIFY(!mWindow->StatusLine()->isVisible());
        QVERIFY(!Action("NStatusBar")->isChecked());
        Action("NStatusBar")->trigger();
        QVERIFY(mWindow->StatusLine()->isVisible());
    }

    // In erase mode the frame moves to the room the question is about, and
    // the question names it when it has a number.
    void eraseQuestion_framesAndNamesTheRoomThatWouldGo()
    {
        mWindow->OpenMap(WriteMap(QStringLiteral("row.map"),
                                  {{333, 275, true, "12"}, {403, 275, true, ""}, {473, 275, true, "31"}}));
        mWindow->RoomClick(QPoint(333, 275));
        QCOMPARE(FramedRoom(), 0);
        const auto eraseClick = [&](const QPoint &at) {
            mWindow->findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->setChecked(true);
            mPrompts.Answers = {false};
            const qsizetype asked = mPrompts.Asked.size();
            mWindow->RoomClick(at);
            QTRY_COMPARE(mPrompts.Asked.size(), asked + 1);
        };
        eraseClick(QPoint(473, 275));
        QCOMPARE(mPrompts.Asked.last(), QStringLiteral("Удалить комнату?"));
        QCOMPARE(mPrompts.AskedAboutRooms.last(), QStringLiteral("Комната 31"));
        QCOMPARE(FramedRoom(), 2);
        eraseClick(QPoint(403, 275));
        QCOMPARE(mPrompts.AskedAboutRooms.last(), QString());
        QCOMPARE(FramedRoom(), 1);
        QCOMPARE(Map().RoomCount(), 3);
    }

    // A failed recognition with an archived map that differs in one room:
    // the room is framed, and «Показать» brings it into the middle of the
    // free part of the map area.
    void nearMiss_framesTheRoom_andShowsItOnAsking()
    {
        QTemporaryDir archive;
        QVERIFY(archive.isValid());
        const int far = 333 + 70 * 20;
        QVERIFY(!WriteMap(QStringLiteral("1764945000.map"),
                          {{333, 275, true, "7"}, {403, 275, true, ""}, {far, 275, true, "", 4}}, archive.path())
                     .isEmpty());
        mEditor->SettingsOwner.SetArchivePath(archive.path());
        mWindow->OpenMap(WriteMap(QStringLiteral("walked.map"),
                                  {{333, 275, true, "7"}, {403, 275, true, ""}, {far, 275, true, ""}}));
        mPrompts.Answers = {true};
        mWindow->Recognise();
        QCOMPARE(mPrompts.Actions, QStringList{QStringLiteral("Показать")});
        QVERIFY2(mPrompts.Shown.last().contains(QStringLiteral("комната без номера в 20 шагах к В от комнаты 7")),
                 qPrintable(mPrompts.Shown.last()));
        QCOMPARE(FramedRoom(), 2);
        const QPointF shown = View()->AreaPosOf(QPointF(Map().PositionOf(2).x, Map().PositionOf(2).y));
        QVERIFY(QLineF(shown, QRectF(View()->UncoveredRect()).center()).length() < 1);
    }
};

QTEST_MAIN(PlayerViewTest)
#include "tst_playerview.moc"
