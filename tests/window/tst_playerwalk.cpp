// A second walk as a player, through real keys and clicks on the real
// window: the comment dialog's focus, the keyboard in dialogs and menus, the
// live statistics after every kind of edit and its undo, a route cut by an
// edit, find in the archive, the archive folder chooser and the analyse
// button's mark on the title.

#include "fixedclock.h"
#include "menutext.h"
#include "scriptedprompts.h"

#include "dialogs/folderdialog.h"
#include "dialogs/roominfodialog.h"
#include "dialogs/statisticsdialog.h"
#include "mapfiles/mapfile.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "window/editor.h"
#include "window/findpanel.h"
#include "window/mainwindow.h"
#include "window/mapstatusbar.h"
#include "window/mapscene.h"
#include "window/mapundo.h"
#include "window/mapwidget.h"
#include "window/qtprompts.h"
#include "window/routeoverlay.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace {

// Runs `act` once on the modal dialog named `name` (any, when empty) as
// soon as it is the active modal widget. A dialog still open after the
// time is closed, so that a failing test does not hang in exec().
class ModalAct : public QObject
{
public:
    ModalAct(const QString &name, std::function<void(QWidget *)> act) : mName(name), mAct(std::move(act))
    {
        mClock.start();
        connect(&mPoll, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!mDone && modal && modal->isVisible() && (mName.isEmpty() || modal->objectName() == mName)) {
                mDone = true;
                // The window manager makes a new window the active one.
                modal->activateWindow();
                QTest::qWaitForWindowActive(modal);
                mAct(modal);
            } else if (mClock.elapsed() > 5000) {
                mPoll.stop();
                if (modal) {
                    if (auto *dialog = qobject_cast<QDialog *>(modal))
                        dialog->reject();
                    else
                        modal->close();
                }
            }
        });
        mPoll.start(20);
    }
    bool Done() const { return mDone; }

private:
    QString mName;
    std::function<void(QWidget *)> mAct;
    QTimer mPoll;
    QElapsedTimer mClock;
    bool mDone = false;
};

// Where the keys typed in `window` go once it is the active window: the
// widget it gives the focus to.
QWidget *KeyTarget(QWidget *window)
{
    return window->focusWidget() ? window->focusWidget() : window;
}

// Types text key by key into `window`, as a player's keys go; QTest's
// keyClicks knows Latin-1 keys only.
void TypeInto(QWidget *window, const QString &text)
{
    for (const QChar c : text) {
        QWidget *focus = KeyTarget(window);
        if (c == QLatin1Char(' '))
            QTest::keyClick(focus, Qt::Key_Space);
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void KeyInto(QWidget *window, Qt::Key key)
{
    QTest::keyClick(KeyTarget(window), key);
}

QString FocusName(QWidget *window)
{
    return window->focusWidget() ? window->focusWidget()->objectName() : QString();
}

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

class PlayerWalkTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mConfig;
    QTemporaryDir mData;
    QTemporaryDir mFiles;
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    std::unique_ptr<Editor> mEditor;
    MainWindow *mWindow = nullptr;

    QString DataDir() const { return mData.path() + QLatin1Char('/'); }
    TMap &Map() { return *mEditor->State.CurrentMap; }
    QWidget *Viewport() { return mWindow->View()->viewport(); }
    QPoint At(int room) { return QPoint(Map().Rooms[size_t(room)].X, Map().Rooms[size_t(room)].Y); }

    void Start()
    {
        mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        mWindow = mEditor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        mPrompts.Answers.clear();
        mWindow->NewMap();
        QVERIFY(mEditor->State.CurrentMap);
    }

    void DoubleClick(const QPoint &p)
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, p);
    }

    // Opens the room dialog on the room at `p`, runs `act` on it and checks
    // that the dialog closed; the re-apply after it has run.
    void InRoomDialog(const QPoint &p, const std::function<void(QWidget *)> &act, bool confirmed = true)
    {
        ModalAct answer(QStringLiteral("TForm2"), act);
        DoubleClick(p);
        QVERIFY(answer.Done());
        QVERIFY(!mEditor->RoomDialog()->isVisible());
        if (confirmed)
            QTRY_COMPARE(mEditor->State.SelectedRoom(), -1);
    }

    // The room menu of the room at `p`, and `action` (by object name) in it.
    void RoomMenu(const QPoint &p, const char *action)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, Viewport()->mapToGlobal(p));
        QApplication::sendEvent(Viewport(), &event);
        auto *menu = mWindow->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QAction *item = mWindow->findChild<QAction *>(QLatin1String(action));
        QVERIFY2(item, action);
        // An item of a submenu: the submenu opens with a click on its entry.
        QMenu *in = menu;
        for (QAction *entry : menu->actions())
            if (entry->menu() && entry->menu()->actions().contains(item)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
                in = entry->menu();
                QTRY_VERIFY(in->isVisible());
            }
        QTest::mouseClick(in, Qt::LeftButton, {}, in->actionGeometry(item).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    void EraseRoom(const QPoint &p)
    {
        auto *erase = mWindow->findChild<QToolButton *>(QStringLiteral("SpeedButton2"));
        QVERIFY(erase);
        QTest::mouseClick(erase, Qt::LeftButton);
        QVERIFY(mWindow->EraseMode());
        mPrompts.Answers = {true};
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, p);
        QTRY_VERIFY(!mWindow->EraseMode());
    }

    // Ctrl+Z and Ctrl+Y in the main window, which takes the keys once it is
    // the active window again.
    void Undo() { KeyInWindow(Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { KeyInWindow(Qt::Key_Y, Qt::ControlModifier); }
    void KeyInWindow(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        QTest::keyClick(mWindow, key, modifiers);
    }

    // Writes a map of `rooms` rooms in a row to the east of a first room at
    // (x, y), the last one with `comment`, to `path`.
    static void WriteRow(const QString &path, int rooms, qint32 x, qint32 y, const QString &comment,
                         const QString &number)
    {
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        map.SetRoomPosition(0, x, y);
        for (int i = 1; i < rooms; ++i) {
            const int id = CreateNeighbour(map, view, i - 1, 3);
            map.Link(i - 1, 3) = id;
            map.Rooms[size_t(i - 1)].Corridors |= DirectionBit(3);
            map.Rooms[size_t(i - 1)].Unexplored = false;
        }
        map.Rooms.back().Unexplored = false;
        map.Rooms.back().Comment = comment;
        map.Rooms.back().Number = number;
        Settings settings;
        settings.savekomments = true;
        QVERIFY(SaveMap(state, path, settings).ok());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        QVERIFY(mData.isValid());
        QVERIFY(mFiles.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
        const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
        for (const QString &file : shipped.entryList(QDir::Files))
            QVERIFY(QFile::copy(shipped.filePath(file), mData.filePath(file)));
        QVERIFY(QDir(mData.path()).mkdir(QStringLiteral("maps")));
    }

    void cleanup() { mEditor.reset(); }

    // Eight rounds of open, type, close on two rooms keep eight texts: the
    // text field has the keyboard every time the dialog opens.
    void comment_eachOpeningTakesTheTypedText()
    {
        Start();
        InRoomDialog(At(0), [](QWidget *d) {
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonE")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("Button15")), Qt::LeftButton);
        });
        QCOMPARE(Map().RoomCount(), 2);
        for (int round = 0; round < 8; ++round) {
            const int room = round % 2;
            const QString text = QStringLiteral("заметка %1").arg(round);
            QString focused;
            ModalAct answer(QStringLiteral("TForm6"), [&](QWidget *d) {
                focused = FocusName(d);
                // Replaces what the field holds, if the keys go there.
                d->findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"))->selectAll();
                TypeInto(d, text);
                if (d->isVisible())
                    QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("Button1")), Qt::LeftButton);
            });
            RoomMenu(At(room), "N11");
            QVERIFY(answer.Done());
            QCOMPARE(focused, QStringLiteral("RichEdit1"));
            QCOMPARE(Map().Rooms[size_t(room)].Comment, text);
        }
    }

    // Return confirms the room dialog as "Готово" does, Escape cancels, and
    // opened again it has the focus in its first field, not on "Готово".
    void roomDialog_returnConfirms_escapeCancels_focusStartsInTheFirstField()
    {
        Start();
        QString focused;
        InRoomDialog(At(0), [&](QWidget *d) {
            focused = FocusName(d);
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonS")), Qt::LeftButton);
            KeyInto(d, Qt::Key_Return);
        });
        QCOMPARE(focused, QStringLiteral("Edit1"));
        QCOMPARE(Map().RoomCount(), 2);
        QVERIFY(!Map().Rooms[0].Unexplored);

        // Confirmed with the button this time; opened again, the focus is
        // back in the number field, and Escape leaves the room as it was.
        InRoomDialog(At(0), [](QWidget *d) {
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("Button15")), Qt::LeftButton);
        });
        InRoomDialog(At(0), [&](QWidget *d) {
            focused = FocusName(d);
            QTest::mouseClick(d->findChild<QAbstractButton *>(QStringLiteral("ButtonE")), Qt::LeftButton);
            KeyInto(d, Qt::Key_Escape);
        }, false);
        QCOMPARE(focused, QStringLiteral("Edit1"));
        QCOMPARE(Map().RoomCount(), 2);
        QCOMPARE(Map().Rooms[0].Corridors, qint32(DirectionBit(5)));
    }

    // Alt and an underlined letter open a menu, F10 the first one; every
    // menu and item has its letter.
    void menus_haveAccelerators_andF10OpensTheFirst()
    {
        Start();
        QMenuBar *bar = mWindow->menuBar();
        for (QAction *top : bar->actions()) {
            QVERIFY2(top->text().contains(QLatin1Char('&')), qPrintable(top->text()));
            if (QMenu *menu = top->menu())
                for (QAction *item : menu->actions())
                    QVERIFY2(item->isSeparator() || item->text().contains(QLatin1Char('&')), qPrintable(item->text()));
        }
        auto *file = mWindow->findChild<QMenu *>(QStringLiteral("N1"));
        QVERIFY(file);
        QCOMPARE(WithoutAccelerator(file->title()), QStringLiteral("Файл"));
        QTest::keyClick(mWindow, Qt::Key_F10);
        QTRY_VERIFY(file->isVisible());
        file->hide();
        QTRY_VERIFY(!file->isVisible());
        bar->setActiveAction(nullptr);
        auto *edit = mWindow->findChild<QMenu *>(QStringLiteral("NEdit"));
        QVERIFY(edit);
        // Alt+П: "Правка".
        QTest::sendKeyEvent(QTest::Click, mWindow, Qt::Key(QChar(u'П').unicode()), QStringLiteral("п"), Qt::AltModifier);
        QTRY_VERIFY(edit->isVisible());
        edit->hide();
    }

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

    // "Папка архива" opens the chooser at the archive folder of the moment,
    // and the chooser is the program's own, in Russian.
    void archiveFolderChooser_startsAtTheArchive_inRussian()
    {
        Start();
        const QString chosen = mFiles.filePath(QStringLiteral("архив"));
        QVERIFY(QDir().mkpath(chosen));
        mPrompts.Folders = {chosen};
        mPrompts.FolderStarts.clear();
        ModalAct settings(QStringLiteral("TForm3"), [](QWidget *d) {
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("ArchiveFolderButton")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("ArchiveFolderButton")), Qt::LeftButton);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Button2")), Qt::LeftButton);
        });
        mWindow->findChild<QAction *>(QStringLiteral("N7"))->trigger();
        QVERIFY(settings.Done());
        QCOMPARE(mPrompts.FolderStarts.size(), 2);
        QCOMPARE(QDir::cleanPath(mPrompts.FolderStarts[0]), QDir::cleanPath(DataDir() + QStringLiteral("maps")));
        QCOMPARE(QDir::cleanPath(mPrompts.FolderStarts[1]), QDir::cleanPath(chosen));

        // The window's own chooser, opened there; Escape cancels it.
        QtPrompts prompts(mWindow);
        QString openedAt;
        QStringList texts;
        bool headerHidden = false;
        ModalAct chooser(QStringLiteral("FolderDialog"), [&](QWidget *d) {
            openedAt = static_cast<FolderDialog *>(d)->Folder();
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                texts << WithoutAccelerator(b->text());
            for (QLabel *l : d->findChildren<QLabel *>())
                texts << WithoutAccelerator(l->text());
            const auto *tree = d->findChild<QTreeView *>(QStringLiteral("FolderTree"));
            headerHidden = tree && tree->isHeaderHidden();
            KeyInto(d, Qt::Key_Escape);
        });
        QCOMPARE(prompts.Folder(QStringLiteral("Укажите папку архива карт"), chosen), QString());
        QVERIFY(chooser.Done());
        QCOMPARE(openedAt, QDir::cleanPath(chosen));
        QVERIFY(headerHidden); // no column titles, no dates: nothing of the system's words
        texts.removeAll(QString());
        QCOMPARE(texts, (QStringList{"Выбрать", "Отмена", "Папка:"}));
    }

    // Small things: the message box's title has room and its button is
    // Russian; the statistics keep a name with its number and reopen where
    // they were left.
    void smallThings_messageBoxAndStatisticsWindow()
    {
        Start();
        QtPrompts prompts(mWindow);
        QString button;
        int width = 0;
        ModalAct box(QString(), [&](QWidget *d) {
            if (auto *message = qobject_cast<QMessageBox *>(d)) {
                button = message->button(QMessageBox::Ok)->text();
                width = message->width();
            }
            KeyInto(d, Qt::Key_Return);
        });
        prompts.Information(QStringLiteral("Пути нет"));
        QVERIFY(box.Done());
        QCOMPARE(button, QStringLiteral("ОК"));
        QVERIFY2(width >= QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Вельмарь")) + 140,
                 qPrintable(QString::number(width)));

        mWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mWindow));
        QTest::keyClick(mWindow, Qt::Key_I, Qt::ControlModifier);
        StatisticsDialog *stats = mWindow->Statistics();
        QVERIFY(stats);
        QTRY_VERIFY(stats->isVisible());
        QVERIFY(stats->findChild<QLabel *>(QStringLiteral("StatFountains"))->text().contains(QStringLiteral("возбуждение\u00A00")));
        const QPoint moved = stats->pos() + QPoint(-37, 23);
        stats->move(moved);
        stats->close();
        QTRY_VERIFY(!stats->isVisible());
        QTest::keyClick(mWindow, Qt::Key_I, Qt::ControlModifier);
        QTRY_VERIFY(stats->isVisible());
        QCOMPARE(stats->pos(), moved);
    }
};

QTEST_MAIN(PlayerWalkTest)
#include "tst_playerwalk.moc"
