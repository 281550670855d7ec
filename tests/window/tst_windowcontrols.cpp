// The main window's controls, menus, dialogs and commands around the map:
// where they stand, what they say and how they follow one another.

#include "windowfixture.h"
#include "menutext.h"

#include "mapfiles/mapfile.h"
#include "model/allocator.h"
#include "model/deletion.h"
#include "model/nullmapview.h"
#include "dialogs/roominfodialog.h"
#include "dialogs/settingsdialog.h"
#include "dialogs/statisticsdialog.h"
#include "window/mapundo.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <QtTest>

// Drives the main window through its buttons, menu actions, slots and mouse clicks, and checks the
// outcome in the widgets, the map model and the current settings. The tests build their maps with
// MakeMap and reach the editor's parts through State(), Map(), Scene() and View(). Questions,
// messages and file choices go to mPrompts: a test fills in the answers before the command that
// needs them, then reads what was asked or shown. What the window does later, such as the re-apply
// after an edit or the return of memory, is awaited with QTRY_ macros, so the event loop runs
// meanwhile.
class WindowControlsTest : public QObject, public WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitCase(); }
    // Qt Test runs this before each test function and again for each data row, and cleanup after
    // it, so a row starts from what Init sets up and not from where the previous row stopped.
    void init() { Init(this); }
    void cleanup() { Cleanup(); }

    void controls_standWhereTheyBelong_data()
    {
        // Names and types here must match the QFETCH lines below, because Qt Test looks the values
        // up by name and checks the type at run time.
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
        // Top and height are the same for the whole row, so the table holds only x and width. The
        // last row gives QRect(464, 4, 185, 22), which ends at x 649, inside the client width of
        // 661.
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
        // Paired with texts by index, so a new entry goes into both lists at the same place. The
        // actions are found by object name, hence their order inside the menu is not checked here.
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
        // The legend fills the bottom of the client area: 432 + 71 = 503, the full height, at the
        // full width of 661.
        QCOMPARE(panel->geometry(), QRect(0, 432, 661, 71));
        const QStringList captions = {" - Релакс", " - Удача", " - Внимание", " - Выздоровление", " - Возбуждение", " - выход"};
        const QStringList hints = {"Снимает измоты", "Удача +2", "конц. +4, воспр. -1", "Восстанавливает жизни",
                                   "Концентрация +4, Восп. +4, конц. -1, быстр. -1", "Выход из лабиринта"};
        for (int i = 0; i < captions.size(); ++i) {
            // Object names count from 1 while the lists count from 0: captions[0] belongs to
            // LegendLabel1.
            auto *label = mWindow->findChild<QLabel *>(QStringLiteral("LegendLabel%1").arg(i + 1));
            QCOMPARE(label->text(), captions[i]);
            QCOMPARE(label->toolTip(), hints[i]);
        }
        // This picture's tip is worded differently from hints[2] on the label beside it, so it is
        // compared on its own.
        QCOMPARE(mWindow->findChild<QLabel *>("LegendImage3")->toolTip(), QString("Концентрация +4 восприятие -2"));
        // first start: compass hidden, toggles up, hint mode 0
        auto *compass = mWindow->findChild<QLabel *>("Image7");
        QVERIFY(compass->isHidden());
        QVERIFY(!Button("SpeedButton8")->isChecked());
        QVERIFY(!Button("SpeedButton9")->isChecked());
        QCOMPARE(mWindow->HintMode(), 0);
        Button("SpeedButton9")->click();
        QVERIFY(compass->isVisible());
        // QRect::right() and bottom() name the last pixel inside, so 1 is added to get the edge.
        // The compass ends at x 662 and y 427, the latter five pixels above the legend, which
        // begins at 432.
        QCOMPARE(compass->geometry().right() + 1, 667 - 5);
        QCOMPARE(compass->geometry().bottom() + 1, 432 - 5);
        QVERIFY(mEditor->CurrentSettings.showkompas);
    }

    void handButton_releasesEraseMode()
    {
        // Hand and erase mode exclude each other, and the test goes both ways: erase then hand,
        // and hand then erase. The cursor number tells the mode: 0 for neither, 1 for hand, 2 for
        // erase. Clicking the hand button while it is down leaves the mode, hence the 0 in
        // between.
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

    void analyseButton_followsRoomCountAndMerge()
    {
        // Two rooms are one too few and three are enough, so the two maps stand on either side of
        // the limit.
        MakeMap({{100, 100}, {170, 100}});
        QVERIFY(!Button("SpeedButton6")->isEnabled());
        MakeMap({{100, 100}, {170, 100}, {240, 100}});
        QVERIFY(Button("SpeedButton6")->isEnabled());
        // The flag is written straight into the state, past the window's commands; the redraw is
        // where the button has to catch up. All three rooms are still there, so the merge alone
        // must disable it.
        State().ArchiveMerged = true;
        Scene()->RedrawMap(Map());
        QVERIFY(!Button("SpeedButton6")->isEnabled());
    }

    void hintButton_cyclesThroughFourModes()
    {
        // The setting and the window's mode are put on the same value before the clicks. Starting
        // at 2 brings the wrap from 3 to 0 early in the round, and the fourth click must arrive
        // back at 2.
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
        // The old editor goes before the prompts it works with are reset. mWindow belongs to the
        // editor, so it has to be fetched again from the new one before any button is used.
        mEditor.reset();
        mPrompts = ScriptedPrompts();
        mEditor = std::make_unique<Editor>(data.path() + '/', mPrompts, mClock);
        mWindow = mEditor->Window();
        // Mode 0 brings no message, so the one counted below comes from the step to mode 1. The
        // missing picture does not hold back the switch: window and setting both reach 1.
        mWindow->ShowHintMode(0);
        QVERIFY(mPrompts.Shown.isEmpty());
        Button("SpeedButton10")->click();
        QCOMPARE(mWindow->HintMode(), 1);
        QCOMPARE(mEditor->CurrentSettings.roomhelp, 1);
        QCOMPARE(mPrompts.Shown.size(), 1);
        QVERIFY2(mPrompts.Shown.first().contains("ing_1.bmp"), qPrintable(mPrompts.Shown.first()));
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
        // Keyed by the dialogs' object names. A name without an entry would yield a null member
        // pointer, which must not be called, so each new data row needs a line here as well.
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
            // Queued before the request is made, because a modal dialog returns only after it is
            // closed: the shot then fires in the dialog's own event loop. For a dialog that
            // returns at once it fires in the qWaitFor after the call.
            QTimer::singleShot(0, this, [&] {
                // A window manager frames a window a moment after it is shown.
                QVERIFY(QTest::qWaitForWindowExposed(shown));
                // A widget has a window handle only once its native window is created, so this is
                // read after the dialog is exposed.
                QWindow *handle = shown->windowHandle();
                // Offscreen, frames are there at once; the wait only matters under a window manager.
                (void)QTest::qWaitFor([&] { return handle->frameGeometry() != handle->geometry(); }, 500);
                frames << handle->frameGeometry();
                // Closing it makes the second round a real reopening, whose frame is compared with
                // the first.
                shown->reject();
                closed = true;
            });
            (mWindow->*open.value(dialog))();
            QVERIFY(QTest::qWaitFor([&] { return closed; }));
        }
        const QRect main = mWindow->windowHandle()->frameGeometry();
        QCOMPARE(frames.value(1), frames.value(0));
        // centre() works in whole pixels, so halves are lost. A 300 wide dialog centred over a 661
        // wide window at x 0 starts at 180 and has its centre at 329, against 330 for the window:
        // one pixel off is still centred.
        const QPoint off = frames.value(0).center() - main.center();
        QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1,
                 qPrintable(QStringLiteral("%1 off the centre by %2, %3").arg(dialog).arg(off.x()).arg(off.y())));
    }

    void loadError_isShownAndTheMapKept()
    {
        MakeMap({{100, 100}, {170, 100}});
        // The scripted file choice names a file that does not exist. The failed load must give
        // exactly one message and leave both rooms in place.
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
        // The second field of statm is the resident size in pages, taken here as 4096 bytes each:
        // 25600 pages make 100 MB. The result is -1 when the file cannot be opened or has too few
        // fields, which skips the test below.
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
            // The big map is built in a state of its own inside this block. At the closing brace
            // it is destroyed and only the file remains, so it does not count in the first
            // measurement.
            AppState state;
            NullMapView view;
            TMap &map = state.CreateMap();
            constexpr int Side = 400;
            // Lays 160000 rooms out row by row: the remainder is the column and the quotient the
            // row, so i = 401 stands in column 1 of row 1.
            for (int i = 0; i < Side * Side; ++i) {
                const int k = map.AddRoomRecord(false);
                map.SetRoomPosition(k, (i % Side) * GridStep, (i / Side) * GridStep);
                RoomBody &room = map.Rooms[size_t(k)];
                room.Id = k;
                room.Unexplored = false;
                room.Number = QString::number(i);
                // Neighbours in a row are joined from both ends, and rows are not joined to each
                // other. The first room of a row has only direction 3, the last only direction 7,
                // so no corridor leads off the grid.
                room.Corridors = (i % Side + 1 < Side ? DirectionBit(3) : 0) | (i % Side ? DirectionBit(7) : 0);
            }
            // Ids were given as 0 to 159999, so the room count is the first free one.
            map.NextId = map.RoomCount();
            QVERIFY(SaveMap(state, big, mEditor->CurrentSettings).ok());
        }
        MakeMap({{100, 100}});
        // Painted once before measuring, so that what the window needs to draw even a small map is
        // already part of the baseline.
        Viewport()->repaint();
        const double before = residentMb();
        QVERIFY(LoadMap(State(), *Scene(), big, LoadMode::Replace, mEditor->CurrentSettings).ok());
        // The player looks over all of it, and closely at a few places.
        View()->ShowWholeMap();
        // repaint() paints at once, where update() would wait for the event loop; whatever memory
        // the drawing takes is therefore in use when it is measured.
        Viewport()->repaint();
        for (const QPointF at : {QPointF(0, 0), QPointF(8000, 8000), QPointF(17000, 3000)}) {
            View()->ZoomTo(1, QPointF(0, 0));
            View()->ShowClientAt(at, QPointF(0, 0));
            Viewport()->repaint();
        }
        const double loaded = residentMb();
        mWindow->MemoryTimer()->setInterval(1); // no waiting for the player to pause
        MakeMap({{100, 100}});
        // Undo keeps a replaced map; once the history lets it go, nothing
        // can bring it back and its memory must go back too.
        mWindow->History()->Stack()->clear();
        Viewport()->repaint();
        // The timer must be seen running first. Otherwise the wait on the next line could pass at
        // once, and the last measurement would come before any memory was given back.
        QVERIFY(mWindow->MemoryTimer()->isActive());
        QTRY_VERIFY(!mWindow->MemoryTimer()->isActive());
        const double after = residentMb();
        // A floor for the growth, so that the ratio below is not decided by small chance
        // differences.
        QVERIFY2(loaded - before > 20, qPrintable(QStringLiteral("the big map took only %1 MB").arg(loaded - before)));
        qInfo("before %.0f MB, with the big map %.0f MB, after %.0f MB", before, loaded, after);
        // At most a quarter of the growth may remain: with 100 MB before and 180 MB loaded, the
        // end must lie under 120 MB.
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
        // The mode is the button's position among the group's radio buttons, counted from 0, so
        // their order in the group is part of what is tested.
        auto hintChoice = [&](int mode) {
            return settings->findChild<QGroupBox *>("RadioGroup1")->findChildren<QRadioButton *>().value(mode);
        };

        Button("SpeedButton8")->click();
        QVERIFY(numberingBox->isChecked());
        QVERIFY(!number->isEnabled());
        // click() and not setChecked(), because only a click emits clicked(), as it would for the
        // player.
        numberingBox->click();
        QVERIFY(!Button("SpeedButton8")->isChecked());
        QVERIFY(number->isEnabled());
        QVERIFY(!mEditor->CurrentSettings.autonumeration);

        Button("SpeedButton9")->click();
        QVERIFY(kompasBox->isChecked());
        kompasBox->click();
        QVERIFY(!Button("SpeedButton9")->isChecked());

        // The hint mode starts at 0, so one click selects choice 1; the way back is then tested
        // with choice 3.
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
        // One corridor written from both ends: room 0 leads to room 1 in direction 3, and room 1
        // back in direction 7. It counts as one corridor, and with room 2 unconnected it makes two
        // rooms reachable.
        map.Link(0, 3) = 1;
        map.Link(1, 7) = 0;
        Scene()->RedrawMap(map);
        mWindow->findChild<QAction *>("NStatistics")->trigger();
        StatisticsDialog *stats = mWindow->Statistics();
        QVERIFY(stats && stats->isVisible());
        // A name and its number are joined by a space that does not break.
        auto value = [&](const char *name) {
            // Turns the unbreakable spaces into plain ones to keep the expected texts readable.
            // The check that they are really there therefore reads the label itself.
            return stats->findChild<QLabel *>(name)->text().replace(QChar(0x00A0), QLatin1Char(' '));
        };
        QVERIFY(stats->findChild<QLabel *>("StatFountains")->text().contains(QStringLiteral("удача\u00A01")));
        QCOMPARE(value("StatRooms"), QString("3 (исследовано 2, не исследовано 1)"));
        QCOMPARE(value("StatFountains"),
                 QString("релаксация 0, выздоровление 0, удача 1, возбуждение 0, внимание 0"));
        QCOMPARE(value("StatGolems"), QString("слабые 1, сильные 0, большие группы 0"));
        // A mark is shown as a picture tag followed by its count, so the text is matched from the
        // file name on, whatever path stands before it.
        QVERIFY(value("StatMarks").contains("mark2.png\" width=\"16\" height=\"16\"> 1"));
        QCOMPARE(value("StatCorridors"), QString("1"));
        QCOMPARE(value("StatCost"), QString("40"));
        QCOMPARE(value("StatReachable"), QString("2"));
        QCOMPARE(value("StatExits"), QString("0"));

        // An edit through the window: the room dialog on room 2, which asks
        // for the re-apply when it closes.
        connect(mWindow, &MainWindow::RoomDialogRequested, this, [this, &map] {
            // Stands in for the dialog: the double click below lands on room 2 and raises the
            // signal, and this makes the edit and starts the timer.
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
        // Written straight into the model while the statistics are closed. The 2 expected after
        // reopening is this room and room 2, whose exit the redo brought back.
        map.Rooms[0].HasExit = true;
        mWindow->ShowStatistics();
        QCOMPARE(value("StatExits"), QString("2"));
        // Clearing asks first; this is the yes it receives.
        mPrompts.Answers = {true};
        mWindow->ClearMap();
        QTRY_COMPARE(value("StatRooms"), QString("0 (исследовано 0, не исследовано 0)"));
        stats->close();
    }

    void newMapFromToolbar_asksWhenAMapExists()
    {
        // With no map yet the first click makes one without a question. The second finds that map
        // and must ask; comparing the whole list also proves that it asked just once.
        Button("SpeedButton3")->click();
        QVERIFY(mPrompts.Asked.isEmpty());
        QCOMPARE(Map().RoomCount(), 1);
        mPrompts.Answers = {false};
        Button("SpeedButton3")->click();
        QCOMPARE(mPrompts.Asked, QStringList{"Карта этого лабиринта будет потеряна, продолжить?"});
    }
};

QTEST_MAIN(WindowControlsTest)
#include "tst_windowcontrols.moc"
