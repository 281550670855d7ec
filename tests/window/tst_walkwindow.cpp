// Recording by walking in the real window: keypad steps and looks on the
// map area, the contents by key on both layouts, undo going back step by
// step, the room panel following and editing, and the key list.

#include "fixedclock.h"
#include "scriptedprompts.h"

#include "dialogs/statisticsdialog.h"
#include "mapfiles/mapfile.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "model/walk.h"
#include "window/editor.h"
#include "window/keyhelp.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapundo.h"
#include "window/mapwidget.h"
#include "window/roompanel.h"
#include "window/walkcontroller.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace {

// A function and not a constant, because applicationDirPath() needs the application object to
// exist.
QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

// A file that can't be opened gives a marker text, so it isn't taken for an empty one when maps
// are compared byte by byte.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A key of the Russian layout: Qt Test types only Latin ones.
void RussianKey(QWidget *widget, char16_t letter)
{
    // The key code is the capital letter's code point and the text the small letter. sendEvent
    // delivers at once, so the events can live on the stack and the change is in place on return.
    const QString text(QChar(letter).toLower());
    QKeyEvent press(QEvent::KeyPress, int(letter), Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, int(letter), Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

} // namespace

// Tests recording by keypad, letter keys, mouse and room panel, with a new Editor in each test on
// shared prompts and a shared clock. Results are read from the map, from the undo stack or from
// the bytes of saved files. The editors use one temporary home, so settings stored by one are
// there for the next, and the questions recorded in mPrompts also carry over from test to test.
class TestWalkWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir mHome;
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};

    // Saves through the window and returns the file's bytes, so two maps can be compared in all
    // that reaches the file. The name has to be queued before SaveMap asks for it.
    QByteArray Saved(Editor &editor, const QString &name)
    {
        const QString path = mHome.filePath(name);
        mPrompts.FileNames = {path};
        editor.Window()->SaveMap();
        return ReadAll(path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mHome.isValid());
        // Set before the first Editor is built, so that on systems using the XDG variables the
        // tests neither read nor change the user's own settings.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mHome.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(mHome.filePath(QStringLiteral("data"))));
    }

    void keypad_walksAsTheCoreDoes_andUndoGivesTheNewMapBack()
    {
        Editor editor(DataDir(), mPrompts, mClock);
        MainWindow *window = editor.Window();
        window->NewMap();
        const QByteArray fresh = Saved(editor, "fresh.map");
        MapWidget *view = window->View();
        view->setFocus();
        // Num Lock on: digits; off: the arrows and PgUp of the keypad.
        QTest::keyClick(view, Qt::Key_8, Qt::KeypadModifier);
        // 8 and Up both mean north, PgUp shares the 9 key and means north-east, and 6 is east.
        // Each step makes a room, so the walk ends in room 4.
        QTest::keyClick(view, Qt::Key_Up, Qt::KeypadModifier);
        QTest::keyClick(view, Qt::Key_PageUp, Qt::KeypadModifier);
        QTest::keyClick(view, Qt::Key_6, Qt::KeypadModifier);
        QCOMPARE(editor.Walk()->CurrentRoom(), 4);
        QUndoStack *stack = window->History()->Stack();
        QCOMPARE(stack->count(), 1 + 4); // the new map and four steps
        QCOMPARE(stack->text(4), QString("Шаг на В: комната 4"));
        QCOMPARE(stack->text(3), QString("Шаг на СВ: комната 3"));

        // The same walk made by the model alone, with directions 1, 1, 2, 3 counted clockwise from
        // north. It is saved with the editor's settings, so those can't cause a difference between
        // the files.
        AppState reference;
        NullMapView nullView;
        CreateFirstRoom(reference.CreateMap(), nullView);
        int room = 0;
        for (int d : {1, 1, 2, 3})
            room = WalkStep(reference, nullView, room, d, false);
        const QString referencePath = mHome.filePath("reference.map");
        QVERIFY(SaveMap(reference, referencePath, editor.CurrentSettings).ok());
        QCOMPARE(Saved(editor, "walked.map"), ReadAll(referencePath));

        // The view keeps the room walked to in sight.
        const TRoom last = editor.State.CurrentMap->Record(4);
        QVERIFY(view->VisibleClientRect().contains(QPointF(last.X, last.Y)));

        // Undo has to bring back the current room along with the map, or the next step would start
        // from a room that is gone. The undone steps stay on the stack, so one redo leads into
        // room 1 again.
        for (int i = 0; i < 4; ++i)
            window->History()->Undo();
        QCOMPARE(Saved(editor, "undone.map"), fresh);
        QCOMPARE(editor.Walk()->CurrentRoom(), 0);
        window->History()->Redo();
        QCOMPARE(editor.Walk()->CurrentRoom(), 1);
    }

    void click_makesTheClickedRoomCurrent_forTheNextStep()
    {
        Editor editor(DataDir(), mPrompts, mClock);
        MainWindow *window = editor.Window();
        window->NewMap();
        MapWidget *view = window->View();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_8, Qt::KeypadModifier); // 0 -> 1, north
        QTest::keyClick(view, Qt::Key_8, Qt::KeypadModifier); // 1 -> 2, north
        QCOMPARE(editor.Walk()->CurrentRoom(), 2);
        const TRoom first = editor.State.CurrentMap->Record(0);
        // Room positions are map coordinates, while the click needs a point in the viewport, which
        // is the widget that receives the mouse.
        const QPoint at = view->AreaPosOf(QPointF(first.X, first.Y)).toPoint();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(editor.Walk()->CurrentRoom(), 0);
        QTest::keyClick(view, Qt::Key_6, Qt::KeypadModifier); // east of room 0
        const TMap &map = *editor.State.CurrentMap;
        // Rooms 0 and 2 share the same x, so it is the y check below that shows the step began at
        // the clicked room and not at room 2.
        const int now = editor.Walk()->CurrentRoom();
        QCOMPARE(map.PositionOf(now).x, first.X + 70);
        QCOMPARE(map.PositionOf(now).y, first.Y);
        QVERIFY(map.Rooms[0].Corridors & 4);
    }

    void ctrlKeypad_looks_andLettersWorkOnBothLayouts()
    {
        Editor editor(DataDir(), mPrompts, mClock);
        MainWindow *window = editor.Window();
        mPrompts.Answers = {true};
        window->NewMap();
        MapWidget *view = window->View();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_6, Qt::KeypadModifier | Qt::ControlModifier);
        // This reference is kept through all the edits below, so it relies on them changing the
        // map in place.
        TMap &map = *editor.State.CurrentMap;
        QCOMPARE(map.RoomCount(), 2);
        QVERIFY(map.Rooms[1].Unexplored);
        QCOMPARE(editor.Walk()->CurrentRoom(), 0);

        // G on the Latin layout, П (the same key) on the Russian one.
        QTest::keyClick(view, Qt::Key_G);
        QCOMPARE(map.Rooms[0].Golems, 1);
        RussianKey(view, u'П');
        QCOMPARE(map.Rooms[0].Golems, 2);
        RussianKey(view, u'Е'); // treasure, golems go
        QCOMPARE(map.Rooms[0].Treasure, 1);
        QCOMPARE(map.Rooms[0].Golems, 0);
        RussianKey(view, u'А'); // fountain
        QCOMPARE(map.Rooms[0].Fountain, 1);
        RussianKey(view, u'Ч'); // exit
        QVERIFY(map.Rooms[0].HasExit);
        RussianKey(view, u'У'); // mark 3
        QCOMPARE(map.Rooms[0].Mark, 3);
        // Without the keypad modifier a digit goes into the room's number instead of taking a
        // step, and each digit is an undo entry of its own.
        QTest::keyClick(view, Qt::Key_1);
        QTest::keyClick(view, Qt::Key_2);
        QCOMPARE(map.Rooms[0].Number, QString("12"));
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(map.Rooms[0].Number, QString("1"));
        QUndoStack *stack = window->History()->Stack();
        // The ten are one look, six content keys, two digits and the backspace.
        QCOMPARE(stack->count(), 1 + 10); // the new map and ten changes
        // A content's row says which room and what changed in it.
        QCOMPARE(stack->text(stack->count() - 1), QString("Комната 1: номер 1"));

        // Delete asks the specified question.
        mPrompts.Answers = {false};
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(mPrompts.Asked.last(), QString("Удалить комнату?"));
        QVERIFY(RoomIsPresent(map, 0));
    }

    void panel_followsTheWalkAndUndo_andEditsInPlace()
    {
        Editor editor(DataDir(), mPrompts, mClock);
        MainWindow *window = editor.Window();
        mPrompts.Answers = {true};
        window->NewMap();
        QAction *toggle = window->findChild<QAction *>("NRoomPanel");
        QVERIFY(toggle);
        QVERIFY(!editor.Panel()->isVisible());
        toggle->trigger();
        QVERIFY(editor.Panel()->isVisible());
        QVERIFY(!editor.Panel()->isFloating());

        MapWidget *view = window->View();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_2, Qt::KeypadModifier);
        auto title = [&] { return editor.Panel()->findChildren<QLabel *>().first()->text(); };
        QCOMPARE(title(), QString("Комната 1"));
        window->History()->Undo();
        QCOMPARE(title(), QString("Комната 0"));

        auto *golems = editor.Panel()->findChild<QComboBox *>("PanelГолемы");
        QVERIFY(golems);
        golems->setCurrentIndex(3);
        // Qt emits activated() for a user's choice and not for setCurrentIndex(), so the test has
        // to emit it to act as the user.
        emit golems->activated(3);
        QCOMPARE(editor.State.CurrentMap->Rooms[0].Golems, 3);
        // index() - 1 is the last applied command. The undone step south left the stack when this
        // edit was pushed.
        const QString golemsRow = window->History()->Stack()->text(window->History()->Stack()->index() - 1);
        QVERIFY2(golemsRow.startsWith(QString("Комната без номера: ")) && golemsRow.contains(QString("големы: ")),
                 qPrintable(golemsRow));
        // The key moves golems on from 3 round to 0, and the panel has to follow a change it
        // didn't make.
        QTest::keyClick(view, Qt::Key_G);
        QCOMPARE(golems->currentIndex(), 0);

        auto *east = editor.Panel()->findChild<QToolButton *>("PanelDirection3");
        QVERIFY(!east->isChecked());
        QTest::mouseClick(east, Qt::LeftButton);
        // A new neighbour is added at the end, so room 0's link east has to name the last index.
        QCOMPARE(editor.State.CurrentMap->Link(0, 3), editor.State.CurrentMap->RoomCount() - 1);
        QVERIFY(east->isChecked());
    }

    void panel_isRememberedWithTheWindow()
    {
        {
            Editor editor(DataDir(), mPrompts, mClock);
            QVERIFY(QTest::qWaitForWindowExposed(editor.Window()));
            // Toggling shows the panel only if it starts hidden, so no earlier test may leave it
            // stored as shown. The blocks destroy each editor before the next one reads the
            // settings.
            editor.Window()->findChild<QAction *>("NRoomPanel")->trigger();
            QVERIFY(editor.Panel()->isVisible());
            editor.Window()->close();
        }
        {
            Editor editor(DataDir(), mPrompts, mClock);
            QVERIFY(editor.Panel()->isVisible());
            editor.Panel()->hide();
            editor.Window()->close();
        }
        Editor editor(DataDir(), mPrompts, mClock);
        QVERIFY(!editor.Panel()->isVisible());
    }

    void statistics_followTheWalk()
    {
        Editor editor(DataDir(), mPrompts, mClock);
        MainWindow *window = editor.Window();
        mPrompts.Answers = {true};
        window->NewMap();
        window->ShowStatistics();
        MapWidget *view = window->View();
        view->setFocus();
        // East, east, south, west, north-west runs from (0, 0) through (1, 0), (2, 0), (2, 1) and
        // (1, 1) back to (0, 0), so the figures have to cope with a loop as well as new rooms.
        for (Qt::Key key : {Qt::Key_6, Qt::Key_6, Qt::Key_2, Qt::Key_4, Qt::Key_7})
            QTest::keyClick(view, key, Qt::KeypadModifier);
        QTest::keyClick(view, Qt::Key_8, Qt::KeypadModifier | Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_G);
        // The window's figures, kept edit by edit, against a count afresh.
        StatisticsDialog fresh(editor.Document);
        fresh.Refresh();
        const auto labels = window->Statistics()->findChildren<QLabel *>();
        QVERIFY(!labels.isEmpty());
        for (QLabel *label : labels) {
            // A label without an object name can't be looked up in the other dialog, so just the
            // named ones are compared.
            if (label->objectName().isEmpty())
                continue;
            auto *other = fresh.findChild<QLabel *>(label->objectName());
            QVERIFY(other);
            QCOMPARE(label->text(), other->text());
        }
    }

    void keyList_namesTheWalkKeysAndEveryMenuShortcut()
    {
        Editor editor(DataDir(), mPrompts, mClock);
        const QList<KeyLine> lines = KeyHelp::Lines(editor.Window());
        QStringList shown;
        for (const KeyLine &line : lines)
            shown << line.keys + " = " + line.what;
        const QString all = shown.join('\n');
        QVERIFY2(all.contains("Ctrl+S = "), qPrintable(all));
        QVERIFY(all.contains("Ctrl+Z"));
        QVERIFY(all.contains("F1"));
        QVERIFY(all.contains("G/П"));
        // Goes by the actions the window really has, so a shortcut added to a menu but lacking in
        // the key list fails here.
        for (QAction *action : editor.Window()->findChildren<QAction *>())
            for (const QKeySequence &key : action->shortcuts())
                QVERIFY2(all.contains(key.toString(QKeySequence::NativeText)), qPrintable(key.toString()));
        editor.Keys()->ShowKeys();
        QVERIFY(editor.Keys()->isVisible());
        QVERIFY(!editor.Keys()->isModal());
    }
};

QTEST_MAIN(TestWalkWindow)
#include "tst_walkwindow.moc"
