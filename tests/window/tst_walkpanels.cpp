// A walk as a player through what follows the map, with real keys and
// clicks on the real window: the live statistics after every kind of edit
// and its undo, a route cut by an edit, the analyse button's mark on the
// title and find in the archive.
#include "playerwalk.h"

#include "menutext.h"

#include "dialogs/statisticsdialog.h"
#include "window/findpanel.h"
#include "window/mapstatusbar.h"
#include "window/mapundo.h"
#include "window/routeoverlay.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QUndoStack>

namespace {

bool SameStatistics(const MapStatistics &a, const MapStatistics &b)
{
    return a.Rooms == b.Rooms && a.Explored == b.Explored && a.Unexplored == b.Unexplored && a.Exits == b.Exits
        && a.Fountains == b.Fountains && a.Golems == b.Golems && a.Treasure == b.Treasure && a.Marks == b.Marks
        && a.Corridors == b.Corridors && a.IngredientsCost == b.IngredientsCost
        && a.ReachableFromFirst == b.ReachableFromFirst;
}

QString Figures(const MapStatistics &s)
{
    return QStringLiteral("rooms %1 explored %2 exits %3 corridors %4 reach %5 fountains %6,%7,%8,%9,%10")
        .arg(s.Rooms).arg(s.Explored).arg(s.Exits).arg(s.Corridors).arg(s.ReachableFromFirst)
        .arg(s.Fountains[0]).arg(s.Fountains[1]).arg(s.Fountains[2]).arg(s.Fountains[3]).arg(s.Fountains[4]);
}

const char *const DirectionButtons[] = {"ButtonN", "ButtonNE", "ButtonE", "ButtonSE",
                                        "ButtonS", "ButtonSW", "ButtonW", "ButtonNW"};

} // namespace

class WalkPanelsTest : public PlayerWalkFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { PrepareFolders(); }

    void cleanup() { mEditor.reset(); }

    // The statistics window, left open, and the status bar's counts equal a
    // fresh count after every kind of edit through the window, undo and redo
    // included; an undo or a redo counts only the rooms it gave back, and is
    // announced once.
    void statistics_followEveryEdit_andEveryUndo()
    {
        Start();
        QTest::keyClick(mWindow, Qt::Key_I, Qt::ControlModifier);
        StatisticsDialog *stats = mWindow->Statistics();
        QVERIFY(stats);
        QTRY_VERIFY(stats->isVisible());
        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        mWindow->History()->ShowHistory();
        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        auto check = [&](const QString &step) {
            QTRY_VERIFY2(SameStatistics(stats->Tracker().Statistics(), ComputeMapStatistics(Map())),
                         qPrintable(step + QStringLiteral(": shown ") + Figures(stats->Tracker().Statistics())
                                    + QStringLiteral(", counted ")
                                    + Figures(ComputeMapStatistics(Map()))));
            const MapStatistics fresh = ComputeMapStatistics(Map());
            QCOMPARE(mWindow->StatusLine()->CountText(),
                     QStringLiteral("Комнат: %1, исследовано: %2").arg(fresh.Rooms).arg(fresh.Explored));
        };

        // A square of four rooms: the last corridor goes to a room that is
        // already there. Room 1 is to the south of room 0, room 2 to the east.
        InRoomDialog(At(0), [](QWidget *d) {
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonE")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonS")), Qt::LeftButton);
            KeyInto(d, Qt::Key_Return);
        });
        check(QStringLiteral("two new rooms"));
        QCOMPARE(At(1), At(0) + QPoint(0, 70));
        InRoomDialog(At(2), [](QWidget *d) {
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonS")), Qt::LeftButton);
            KeyInto(d, Qt::Key_Return);
        });
        check(QStringLiteral("a third new room"));
        const qint64 before = stats->Tracker().Statistics().Corridors;
        InRoomDialog(At(1), [](QWidget *d) {
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonE")), Qt::LeftButton);
            KeyInto(d, Qt::Key_Return);
        });
        QCOMPARE(Map().RoomCount(), 4);
        check(QStringLiteral("a corridor to a room that is there"));
        QCOMPARE(stats->Tracker().Statistics().Corridors, before + 1);

        // Random edits of rooms in view, erasures, undos and redos.
        QSignalSpy applied(mWindow->History(), &MapHistory::Applied);
        const int firstStep = mWindow->History()->Stack()->index(); // undo goes no further back
        QRandomGenerator random(34);
        const QRect inView(60, 80, 540, 320);
        for (int step = 0; step < 24; ++step) {
            std::vector<int> rooms;
            for (int i = 0; i < Map().RoomCount(); ++i)
                if (RoomIsPresent(Map(), i) && inView.contains(At(i)))
                    rooms.push_back(i);
            QVERIFY(!rooms.empty());
            const int room = rooms[size_t(random.bounded(int(rooms.size())))];
            const int kind = random.bounded(10);
            QString what;
            if (kind < 5) {
                const char *direction = DirectionButtons[random.bounded(8)];
                const int fountain = random.bounded(6);
                const bool exit = random.bounded(2) == 1;
                what = QStringLiteral("room %1: %2, fountain %3").arg(room).arg(QLatin1String(direction)).arg(fountain);
                InRoomDialog(At(room), [&](QWidget *d) {
                    QTest::mouseClick(d->findChild<QAbstractButton *>(QLatin1String(direction)), Qt::LeftButton);
                    const QList<QAbstractButton *> fountains =
                        d->findChild<QWidget *>(QStringLiteral("RadioGroup2"))->findChildren<QAbstractButton *>();
                    QTest::mouseClick(fountains[fountain], Qt::LeftButton, {}, QPoint(6, fountains[fountain]->height() / 2));
                    if (exit) {
                        auto *box = d->findChild<QAbstractButton *>(QStringLiteral("CheckBox2"));
                        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
                    }
                    KeyInto(d, Qt::Key_Return);
                });
            } else if (kind < 7 && rooms.size() > 2 && room != 0) {
                what = QStringLiteral("erase room %1").arg(room);
                EraseRoom(At(room));
            } else if (kind < 9 && mWindow->History()->Stack()->index() > firstStep) {
                what = QStringLiteral("undo");
                const int count = applied.count();
                const int index = mWindow->History()->Stack()->index();
                Undo();
                QCOMPARE(mWindow->History()->Stack()->index(), index - 1);
                QCOMPARE(applied.count(), count + 1); // announced once, with the history window open
                QVERIFY2(!stats->Tracker().CountedAfresh(), "an undo counts only the rooms it gave back");
            } else {
                what = QStringLiteral("redo");
                const int index = mWindow->History()->Stack()->index();
                Redo();
                QCOMPARE(mWindow->History()->Stack()->index(),
                         qMin(index + 1, mWindow->History()->Stack()->count()));
            }
            check(QStringLiteral("step %1, %2").arg(step).arg(what));
        }
        QVERIFY(applied.count() > 0);
    }

    // An edit that cuts the route leaves the panel saying "Пути нет" with
    // what was asked; an undo that opens the way brings the route back.
    void route_cutByAnEdit_saysNoWay_andComesBack()
    {
        Start();
        InRoomDialog(At(0), [](QWidget *d) {
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonE")), Qt::LeftButton);
            KeyInto(d, Qt::Key_Return);
        });
        InRoomDialog(At(1), [](QWidget *d) {
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonE")), Qt::LeftButton);
            KeyInto(d, Qt::Key_Return);
        });
        InRoomDialog(At(2), [](QWidget *d) {
            auto *box = d->findChild<QAbstractButton *>(QStringLiteral("CheckBox2"));
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
            KeyInto(d, Qt::Key_Return);
        });
        QVERIFY(Map().Rooms[2].HasExit);
        RoomMenu(At(0), "RouteToExit");
        RouteOverlay *routes = mWindow->Routes();
        QCOMPARE(routes->Route(), (std::vector<qint32>{0, 1, 2}));
        QVERIFY(routes->Panel()->isVisible());
        auto *steps = routes->Panel()->findChild<QLabel *>(QStringLiteral("RouteSteps"));

        EraseRoom(At(1));
        QVERIFY(!RoomIsPresent(Map(), 1));
        QVERIFY(routes->Route().empty());
        QVERIFY(routes->Panel()->isVisible());
        QCOMPARE(steps->text(), QStringLiteral("Пути нет"));
        QVERIFY(!routes->Line());

        Undo();
        QTRY_COMPARE(routes->Route(), (std::vector<qint32>{0, 1, 2}));
        QVERIFY(routes->Line());
        QCOMPARE(steps->text(), QStringLiteral("Путь: 2 шага"));
    }

    // The analyse button changes nothing the player must save unless a map
    // is merged: a saved map stays saved when nothing is found.
    void analyse_withoutAMerge_leavesASavedMapSaved()
    {
        const QString path = mFiles.filePath(QStringLiteral("offcentre.map"));
        WriteRow(path, 3, 100, 120, QString(), QString());
        Start();
        mWindow->OpenMap(path);
        QCOMPARE(Map().RoomCount(), 3);
        QVERIFY(!mWindow->isWindowModified());
        auto *analyse = mWindow->findChild<QToolButton *>(QStringLiteral("SpeedButton6"));
        QVERIFY(analyse && analyse->isEnabled());
        mPrompts.Shown.clear();
        QTest::mouseClick(analyse, Qt::LeftButton);
        QCOMPARE(mPrompts.Shown.value(0), QStringLiteral("В архиве эта карта не найдена."));
        QCOMPARE(At(0), QPoint(333, 275)); // centred, as recognition does
        QVERIFY(!mWindow->isWindowModified());
    }

    // Maps found in the archive are told apart by their files, what was
    // found in the chosen one is named, and it can be merged.
    void findInArchive_namesTheFilesAndWhatWasFound_andMerges()
    {
        const QString maps = DataDir() + QStringLiteral("maps/");
        // Three maps archived within one minute.
        WriteRow(maps + QStringLiteral("1765981800.map"), 3, 333, 275, QStringLiteral("ключ у фонтана"), QStringLiteral("7"));
        WriteRow(maps + QStringLiteral("1765981810.map"), 4, 333, 275, QStringLiteral("ключ под камнем"), QStringLiteral("8"));
        WriteRow(maps + QStringLiteral("1765981820.map"), 5, 333, 275, QStringLiteral("ключ"), QString());
        Start();
        mEditor->CurrentSettings.loadkomments = true;
        QTest::keyClick(mWindow, Qt::Key_F, Qt::ControlModifier);
        FindPanel *find = mWindow->Find();
        QTRY_VERIFY(find->isVisible());
        TypeInto(mWindow, QStringLiteral("ключ"));
        QTest::mouseClick(find->findChild<QPushButton *>(QStringLiteral("FindInArchive")), Qt::LeftButton);
        auto *list = find->findChild<QListWidget *>(QStringLiteral("ArchiveResults"));
        QCOMPARE(list->count(), 3);
        QSet<QString> lines;
        for (int i = 0; i < list->count(); ++i)
            lines.insert(list->item(i)->text());
        QCOMPARE(lines.size(), 3);
        QVERIFY(list->item(1)->text().contains(QStringLiteral("1765981810.map")));

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        const QString found = find->findChild<QLabel *>(QStringLiteral("ArchiveFound"))->text();
        QVERIFY2(found.contains(QStringLiteral("№ 8")) && found.contains(QStringLiteral("ключ под камнем")),
                 qPrintable(found));

        auto *merge = find->findChild<QPushButton *>(QStringLiteral("MergeFoundArchived"));
        QVERIFY(merge && merge->isEnabled());
        QTest::mouseClick(merge, Qt::LeftButton);
        QCOMPARE(Map().RoomCount(), 4);
        QVERIFY(mEditor->State.ArchiveMerged);
        QCOMPARE(WithoutAccelerator(mWindow->findChild<QAction *>(QStringLiteral("NUndo"))->text()),
                 QStringLiteral("Отменить «Подгрузка карты из архива»"));
        for (const QString &name : QDir(maps).entryList(QDir::Files))
            QVERIFY(QFile::remove(maps + name));
    }
};

QTEST_MAIN(WalkPanelsTest)
#include "tst_walkpanels.moc"
