// Undo and redo in the real window: random sessions of the player's actions
// through the map, the menus and the dialogs, undone and redone in full; the
// "Правка" menu and the history list; the title's file name and modified
// mark; the unsaved map kept on disk and offered at the next start.

#include "fixedclock.h"
#include "menutext.h"
#include "scriptedprompts.h"

#include "dialogs/commentdialog.h"
#include "dialogs/ingrediententrydialog.h"
#include "dialogs/ingredientviewdialog.h"
#include "dialogs/roominfodialog.h"
#include "mapfiles/mapfile.h"
#include "recognition/recognition.h"
#include "mapfiles/recoveryfile.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapundo.h"
#include "window/recoverywriter.h"
#include "shownmap.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QUndoView>
#include <QtTest>

#include <cstdio>

namespace {

QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

constexpr int KillSeed = 21;

// The editor in a process of its own, as a player edits: every tick a
// comment "шаг k" on the first room and, every other tick, a new room grown
// from the last one through the room dialog. After each tick it prints
// "k rooms milliseconds-since-1970" and flushes, until it is killed.
int EditUntilKilled(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    ScriptedPrompts prompts;
    FixedClock clock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    Editor editor(DataDir(), prompts, clock);
    editor.StartRecovery(folder);
    MainWindow *window = editor.Window();
    prompts.Answers = {true};
    window->NewMap();
    int k = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        TMap &map = *editor.State.CurrentMap;
        ++k;
        if (k % 2 == 0) {
            const TRoom &last = map.Rooms.back();
            RoomInfoDialog *dialog = editor.RoomDialog();
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->findChild<QToolButton *>(QStringLiteral("ButtonE"))->setChecked(true);
                dialog->findChild<QPushButton *>(QStringLiteral("Button15"))->click();
            });
            window->RoomDblClick(QPoint(last.X, last.Y));
        }
        // The comment after the growth's re-apply.
        QTimer::singleShot(40, window, [&editor, window, k] {
            TMap &m = *editor.State.CurrentMap;
            window->HitTestRooms(QPoint(m.Rooms[0].X, m.Rooms[0].Y));
            CommentDialog *comment = editor.Comment();
            comment->show();
            comment->findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"))->setPlainText(QStringLiteral("шаг %1").arg(k));
            comment->accept();
            std::printf("%d %d %lld\n", k, m.RoomCount(), QDateTime::currentMSecsSinceEpoch());
            std::fflush(stdout);
        });
    });
    ticks.start(150);
    return app.exec();
}

} // namespace

class HistoryTest : public QObject
{
    Q_OBJECT

    QTemporaryDir mHome;
    // Thousands of saves: in memory where the system offers a folder there.
    QTemporaryDir mSaves{QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/velmar-history-XXXXXX")
                                                                 : QDir::tempPath() + QStringLiteral("/velmar-history-XXXXXX")};
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    std::unique_ptr<Editor> mEditor;
    MainWindow *mWindow = nullptr;

    AppState &State() { return mEditor->State; }
    // How many maps declined once wait in the recovery folder.
    static int KeptIn(const QString &folder)
    {
        return int(QDir(folder).entryList({QStringLiteral("*.kept.map")}, QDir::Files).size());
    }
    MapHistory *History() { return mWindow->History(); }
    QUndoStack *Stack() { return History()->Stack(); }
    QAction *Action(const char *name) { return mWindow->findChild<QAction *>(QLatin1String(name)); }
    QToolButton *Button(const char *name) { return mWindow->findChild<QToolButton *>(QLatin1String(name)); }

    QByteArray SavedFile()
    {
        if (!State().CurrentMap)
            return QByteArray("<no map>");
        const QString path = mSaves.filePath(QStringLiteral("saved.map"));
        if (!SaveMap(State(), path, mEditor->CurrentSettings).ok())
            return QByteArray("<not saved>");
        return ReadAll(path);
    }

    // Lets a one-shot timer of the window run out, without the pauses of
    // QTRY_VERIFY.
    static void RunOut(QTimer *timer)
    {
        QElapsedTimer waited;
        waited.start();
        while (timer->isActive() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QVERIFY(!timer->isActive());
    }

    QPoint PlaceOf(int room) const
    {
        const TRoom &r = mEditor->State.CurrentMap->Rooms[size_t(room)];
        return QPoint(r.X, r.Y);
    }

    int RandomPresentRoom(QRandomGenerator &rng)
    {
        const TMap &map = *State().CurrentMap;
        for (int tries = 0; tries < 50; ++tries) {
            const int i = int(rng.bounded(map.RoomCount()));
            if (!map.IsForgotten(i))
                return i;
        }
        return -1;
    }

    // "Готово" in the room dialog opened by a double click on the room.
    void EditRoom(int room, QRandomGenerator &rng)
    {
        RoomInfoDialog *dialog = mEditor->RoomDialog();
        const quint32 mask = rng.bounded(256u);
        const int golems = int(rng.bounded(4));
        const QString number = QString::number(rng.bounded(300));
        QTimer::singleShot(0, dialog, [=] {
            static const char *const names[9] = {nullptr, "ButtonN", "ButtonNE", "ButtonE", "ButtonSE",
                                                 "ButtonS", "ButtonSW", "ButtonW", "ButtonNW"};
            for (int d = 1; d <= 8; ++d)
                dialog->findChild<QToolButton *>(QLatin1String(names[d]))->setChecked(mask & (1u << (d - 1)));
            const auto golemChoices = dialog->findChild<QWidget *>(QStringLiteral("RadioGroup1"))->findChildren<QRadioButton *>();
            golemChoices.at(golems)->setChecked(true);
            dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(number);
            dialog->findChild<QPushButton *>(QStringLiteral("Button15"))->click();
        });
        mWindow->RoomDblClick(PlaceOf(room));
        RunOut(mWindow->ReapplyTimer());
    }

    void DeleteRoom(int room)
    {
        Button("SpeedButton2")->setChecked(true);
        mPrompts.Answers = {true};
        mWindow->RoomClick(PlaceOf(room));
        RunOut(mWindow->EraseTimer());
    }

    void Drag(int dx, int dy)
    {
        Button("SpeedButton1")->setChecked(true);
        mWindow->MouseDown(QPoint(300, 200));
        mWindow->MouseUp(QPoint(300 + dx, 200 + dy));
        Button("SpeedButton1")->setChecked(false);
    }

    void Comment(int room, const QString &text)
    {
        mWindow->HitTestRooms(PlaceOf(room));
        CommentDialog *dialog = mEditor->Comment();
        QTimer::singleShot(0, dialog, [=] {
            dialog->findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"))->setPlainText(text);
            dialog->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        });
        Action("N11")->trigger();
    }

    // "Список ингр-ов": the entry dialog and its processing for a room
    // without a list, the view with a deleted row for one with a list.
    void Ingredients(int room, bool deleteRow)
    {
        mWindow->HitTestRooms(PlaceOf(room));
        IngredientViewDialog *view = mEditor->IngredientView();
        const bool hasList = !State().CurrentMap->Rooms[size_t(room)].Ingredients.isEmpty();
        if (hasList) {
            Action("N23121")->trigger();
            if (deleteRow)
                view->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
            view->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
            return;
        }
        Action("N23121")->trigger();
        IngredientEntryDialog *entry = mEditor->IngredientEntry();
        entry->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->setPlainText(QStringLiteral("хмель, гагат и хмель"));
        QTimer::singleShot(0, view, [=] { view->findChild<QPushButton *>(QStringLiteral("Button1"))->click(); });
        entry->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    }

    // Returns whether the action was a drag, which the step of a drag
    // just before takes in.
    bool RandomAction(QRandomGenerator &rng, const QString &loadable)
    {
        const int kind = int(rng.bounded(100));
        if (!State().CurrentMap || kind < 1) {
            mPrompts.Answers = {true};
            mWindow->NewMap();
            return false;
        }
        const int room = RandomPresentRoom(rng);
        if (kind < 2) {
            mPrompts.Answers = {true};
            mWindow->ClearMap();
        } else if (kind < 3) {
            mWindow->OpenMap(loadable);
        } else if (kind < 6) {
            Action("NUndo")->trigger();
        } else if (kind < 14) {
            Drag(int(rng.bounded(-200, 200)), int(rng.bounded(-200, 200)));
            return true;
        } else if (kind < 16) {
            mWindow->Centre();
        } else if (room < 0) {
            return false;
        } else if (kind < 24) {
            DeleteRoom(room);
        } else if (kind < 34) {
            Comment(room, QStringLiteral("заметка %1\nвторая строка").arg(rng.bounded(100)));
        } else if (kind < 46) {
            Ingredients(room, rng.bounded(2) == 0);
        } else {
            EditRoom(room, rng);
        }
        return false;
    }

    // The map area shows what a fresh drawing of the model shows: each
    // room where it is, none for a deleted room, an icon for each field
    // that has one, every corridor picture unless it leads to a deleted
    // room.
    void VerifySceneShowsModel()
    {
        if (!State().CurrentMap)
            return;
        const TMap &map = *State().CurrentMap;
        const QString shown = ShownDiffers(*mWindow->View(), *mWindow->Scene(), map);
        QVERIFY2(shown.isEmpty(), qPrintable(shown));
        const QString kept = KeptDrawingDiffers(*mWindow->View(), *mWindow->Scene(), map);
        QVERIFY2(kept.isEmpty(), qPrintable(kept));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mHome.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mHome.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(mHome.filePath(QStringLiteral("data"))));
    }

    void init()
    {
        mPrompts = ScriptedPrompts();
        mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        mWindow = mEditor->Window();
        // Every text goes into the files, so that a text lost shows.
        Settings &s = mEditor->CurrentSettings;
        s.saveinfoingrs = s.loadinfoingrs = s.savekomments = s.loadkomments = true;
        mEditor->Ingredients.Entries = {{QStringLiteral("хмель"), QStringLiteral("10")},
                                        {QStringLiteral("гагат"), QStringLiteral("25")}};
    }

    void cleanup()
    {
        mEditor.reset();
    }

    // The menu names the step to be undone or redone; the history list
    // goes back to any step with a click.
    void editMenu_namesTheSteps_andHistoryListGoesBack()
    {
        QRandomGenerator rng(3);
        QMenu *edit = mWindow->findChild<QMenu *>(QStringLiteral("NEdit"));
        QVERIFY(edit);
        QCOMPARE(WithoutAccelerator(edit->title()), QStringLiteral("Правка"));
        QCOMPARE(Action("NUndo")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        QCOMPARE(Action("NRedo")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}));
        QVERIFY(!Action("NUndo")->isEnabled());

        mPrompts.Answers = {true};
        mWindow->NewMap();
        const QByteArray fresh = SavedFile();
        EditRoom(0, rng);
        const QByteArray edited = SavedFile();
        Comment(0, QStringLiteral("у входа"));
        // The rows name the room by its number and say what changed.
        const QString room = QStringLiteral("Комната ") + State().CurrentMap->Rooms[0].Number;
        const QString commented = room + QStringLiteral(": комментарий");
        QCOMPARE(WithoutAccelerator(Action("NUndo")->text()), QStringLiteral("Отменить «%1»").arg(commented));
        Action("NUndo")->trigger();
        QVERIFY2(WithoutAccelerator(Action("NUndo")->text()).startsWith(QStringLiteral("Отменить «%1: исследована, номер ").arg(room)),
                 qPrintable(WithoutAccelerator(Action("NUndo")->text())));
        QCOMPARE(WithoutAccelerator(Action("NRedo")->text()), QStringLiteral("Повторить «%1»").arg(commented));
        QCOMPARE(SavedFile(), edited);

        History()->ShowHistory();
        auto *list = History()->HistoryWindow()->findChild<QUndoView *>(QStringLiteral("HistoryList"));
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->model()->rowCount(), 4); // the start and three steps
        QCOMPARE(list->model()->index(3, 0).data().toString(), commented);
        list->setCurrentIndex(list->model()->index(1, 0)); // after "Новая карта"
        QCOMPARE(Stack()->index(), 1);
        QCOMPARE(SavedFile(), fresh);
        list->setCurrentIndex(list->model()->index(3, 0));
        QCOMPARE(State().CurrentMap->Rooms[0].Comment, QStringLiteral("у входа"));
    }

    // The title names the map's file and marks changes no save holds; undo
    // back to the saved map clears the mark.
    void title_namesTheFile_andMarksUnsavedChanges()
    {
        QRandomGenerator rng(4);
        QCOMPARE(mWindow->windowTitle(), QStringLiteral("Вельмарь"));
        mPrompts.Answers = {true};
        mWindow->NewMap();
        QCOMPARE(mWindow->windowTitle(), QStringLiteral("Вельмарь — новая карта[*]"));
        QVERIFY(mWindow->isWindowModified());
        const QString path = mHome.filePath(QStringLiteral("пещера.map"));
        mPrompts.FileNames = {path};
        mWindow->SaveMap();
        QCOMPARE(mWindow->windowTitle(), QStringLiteral("Вельмарь — пещера.map[*]"));
        QVERIFY(!mWindow->isWindowModified());
        EditRoom(0, rng);
        QVERIFY(mWindow->isWindowModified());
        Action("NUndo")->trigger();
        QVERIFY(!mWindow->isWindowModified());
        Action("NRedo")->trigger();
        QVERIFY(mWindow->isWindowModified());
        // A map opened from a file holds no unsaved change.
        mWindow->OpenMap(path);
        QVERIFY(!mWindow->isWindowModified());
        QCOMPARE(mWindow->windowTitle(), QStringLiteral("Вельмарь — пещера.map[*]"));
    }

    // A merge from the archive is undone with the mark it set: recognition
    // may be asked for again, and the analyse button says so.
    void archiveMerge_undone_givesRecognitionBack()
    {
        QRandomGenerator rng(6);
        mPrompts.Answers = {true};
        mWindow->NewMap();
        EditRoom(0, rng);
        EditRoom(0, rng);
        QTemporaryDir archive;
        QVERIFY(SaveMap(State(), archive.filePath(QStringLiteral("1.map")), mEditor->CurrentSettings).ok());
        mPrompts.Answers = {true};
        mWindow->NewMap();
        State().CurrentMap->Rooms[0].Selected = true;
        QTimer::singleShot(0, mEditor->RoomDialog(), [this] {
            mEditor->RoomDialog()->findChild<QToolButton *>(QStringLiteral("ButtonE"))->setChecked(true);
            mEditor->RoomDialog()->findChild<QToolButton *>(QStringLiteral("ButtonW"))->setChecked(true);
            mEditor->RoomDialog()->findChild<QPushButton *>(QStringLiteral("Button15"))->click();
        });
        mWindow->RoomDblClick(PlaceOf(0));
        RunOut(mWindow->ReapplyTimer());
        QToolButton *analyse = Button("SpeedButton6");
        QVERIFY(analyse->isEnabled());
        const QByteArray before = SavedFile();
        QVERIFY(History()->WholeMap(QStringLiteral("Подгрузка карты из архива"), [&] {
            return MergeFromArchive(State(), *mWindow->Scene(), archive.path(), QStringLiteral("1.map"),
                                    mEditor->CurrentSettings).ok();
        }));
        analyse->setEnabled(false); // as the window does after a merge
        QVERIFY(State().ArchiveMerged);
        const QByteArray merged = SavedFile();
        QVERIFY(merged != before);
        Action("NUndo")->trigger();
        QVERIFY(!State().ArchiveMerged);
        QVERIFY(analyse->isEnabled());
        QCOMPARE(SavedFile(), before);
        VerifySceneShowsModel();
        Action("NRedo")->trigger();
        QVERIFY(State().ArchiveMerged);
        QVERIFY(!analyse->isEnabled());
        QCOMPARE(SavedFile(), merged);
        VerifySceneShowsModel();
    }

    // The unsaved map is on disk a moment after each change, with every
    // text, and goes once it is saved or the map is cleared on purpose.
    void recovery_followsTheUnsavedMap()
    {
        const QString folder = mHome.filePath(QStringLiteral("unsaved-follow"));
        RecoveryWriter *recovery = mEditor->StartRecovery(folder);
        QVERIFY(mPrompts.Asked.isEmpty());
        recovery->Timer()->setInterval(1);
        QCOMPARE(recovery->Timer()->isActive(), false);
        // The player's files leave comments out; the recovery file does not.
        mEditor->CurrentSettings.savekomments = false;
        mPrompts.Answers = {true};
        mWindow->NewMap();
        QVERIFY(recovery->Timer()->isActive());
        RunOut(recovery->Timer());
        Comment(0, QStringLiteral("тайник"));
        RunOut(recovery->Timer());
        RecoveryFile::Found found = recovery->File().Current();
        QVERIFY(found.Exists());
        QCOMPARE(found.Rooms, 1);
        QCOMPARE(found.Original, QString());
        {
            AppState read;
            NullMapView view;
            Settings all;
            all.loadkomments = true;
            QVERIFY(LoadMap(read, view, found.MapPath, LoadMode::Replace, all).ok());
            QCOMPARE(read.CurrentMap->Rooms[0].Comment, QStringLiteral("тайник"));
        }

        const QString path = mHome.filePath(QStringLiteral("сохранённая.map"));
        mPrompts.FileNames = {path};
        mWindow->SaveMap();
        QVERIFY(!recovery->File().Current().Exists());
        Comment(0, QStringLiteral("другой"));
        RunOut(recovery->Timer());
        QCOMPARE(recovery->File().Current().Original, path);
        Action("NUndo")->trigger(); // back to the saved map: nothing unsaved
        QVERIFY(!recovery->File().Current().Exists());
        Action("NRedo")->trigger();
        RunOut(recovery->Timer());
        QVERIFY(recovery->File().Current().Exists());
        mPrompts.Answers = {true};
        mWindow->ClearMap();
        QVERIFY(!recovery->File().Current().Exists());
    }

    void recoveryQuestion_countsRoomsInRussian_data()
    {
        QTest::addColumn<int>("rooms");
        QTest::addColumn<QString>("counted");
        QTest::newRow("1") << 1 << QStringLiteral("1 комната");
        QTest::newRow("3") << 3 << QStringLiteral("3 комнаты");
        QTest::newRow("5") << 5 << QStringLiteral("5 комнат");
        QTest::newRow("11") << 11 << QStringLiteral("11 комнат");
        QTest::newRow("14") << 14 << QStringLiteral("14 комнат");
        QTest::newRow("21") << 21 << QStringLiteral("21 комната");
        QTest::newRow("112") << 112 << QStringLiteral("112 комнат");
        QTest::newRow("1024") << 1024 << QStringLiteral("1024 комнаты");
    }
    void recoveryQuestion_countsRoomsInRussian()
    {
        QFETCH(int, rooms);
        QFETCH(QString, counted);
        RecoveryFile::Found found;
        found.Rooms = rooms;
        found.Written = QDateTime(QDate(2026, 3, 4), QTime(17, 5));
        QCOMPARE(RecoveryQuestion(found),
                 QStringLiteral("Найдена несохранённая карта (%1, 04.03.2026 17:05). Восстановить?").arg(counted));
    }

    // At start a map left unsaved is offered: Yes restores it under its own
    // file's name, No keeps it aside for one more start.
    void recovery_offeredAtStart()
    {
        const QString folder = mHome.filePath(QStringLiteral("unsaved-offer"));
        const QString original = mHome.filePath(QStringLiteral("моя.map"));
        QRandomGenerator rng(8);
        {
            mEditor->StartRecovery(folder)->Timer()->setInterval(1);
            mPrompts.Answers = {true};
            mWindow->NewMap();
            mPrompts.FileNames = {original};
            mWindow->SaveMap();
            EditRoom(0, rng);
            Comment(0, QStringLiteral("запись"));
            RunOut(mEditor->Recovery()->Timer());
        }
        const QByteArray unsaved = SavedFile();
        const int rooms = State().CurrentMap->RoomCount();
        QVERIFY(rooms > 1);
        const QDateTime written = mEditor->Recovery()->File().Current().Written;
        mEditor.reset(); // the program ends without asking

        auto start = [&](bool answer) {
            mPrompts = ScriptedPrompts();
            mPrompts.Answers = {answer};
            mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
            mWindow = mEditor->Window();
            Settings &s = mEditor->CurrentSettings;
            s.saveinfoingrs = s.savekomments = true;
            mEditor->StartRecovery(folder)->Timer()->setInterval(1);
        };
        start(false);
        QCOMPARE(mPrompts.Asked.size(), 1);
        const QString asked = mPrompts.Asked[0];
        QVERIFY2(asked.startsWith(QStringLiteral("Найдена несохранённая карта (%1 ").arg(rooms))
                     && asked.endsWith(QStringLiteral(", %1). Восстановить?")
                                           .arg(written.toString(QStringLiteral("dd.MM.yyyy HH:mm")))),
                 qPrintable(asked));
        QVERIFY(!State().CurrentMap);
        mEditor.reset();
        QCOMPARE(KeptIn(folder), 1);
        mEditor.reset();

        start(true); // one more start: taken
        QCOMPARE(mPrompts.Asked.size(), 1);
        QVERIFY(State().CurrentMap);
        QCOMPARE(SavedFile(), unsaved);
        QCOMPARE(History()->FileName(), original);
        QVERIFY(mWindow->isWindowModified());
        QVERIFY(mWindow->windowTitle().contains(QStringLiteral("моя.map")));
        QCOMPARE(KeptIn(folder), 0);
        QVERIFY(mEditor->Recovery()->File().Current().Exists());
        mEditor.reset();

        start(false); // the restored map was not saved: offered again
        QCOMPARE(mPrompts.Asked.size(), 1);
        mEditor.reset();
        start(false); // declined twice: gone
        QCOMPARE(mPrompts.Asked.size(), 1);
        mEditor.reset();
        start(false);
        QCOMPARE(mPrompts.Asked.size(), 0);
    }

    // A real editor process killed while the player edits: the next start
    // gives back the map of a moment at most a few seconds before the kill.
    void killedEditor_nextStartRestoresTheMap()
    {
        const QString folder = mHome.filePath(QStringLiteral("unsaved-kill"));
        QProcess editor;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), mHome.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), mHome.filePath(QStringLiteral("data")));
        editor.setProcessEnvironment(environment);
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--edit-until-killed"), folder});
        QVERIFY(editor.waitForStarted());

        QRandomGenerator rng(KillSeed);
        const int killAfterMs = 4000 + int(rng.bounded(3000));
        struct Report { int step; int rooms; qint64 at; };
        QList<Report> reports;
        QElapsedTimer running;
        running.start();
        while (running.elapsed() < killAfterMs && editor.state() == QProcess::Running)
            editor.waitForReadyRead(50);
        const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();
        editor.kill(); // SIGKILL: no chance to write anything more
        QVERIFY(editor.waitForFinished());
        QCOMPARE(editor.exitStatus(), QProcess::CrashExit);
        for (const QByteArray &line : editor.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 3)
                reports.append({f[0].toInt(), f[1].toInt(), f[2].toLongLong()});
        }
        QVERIFY2(reports.size() > 10, qPrintable(QString::number(reports.size())));

        mEditor.reset();
        mPrompts = ScriptedPrompts();
        mPrompts.Answers = {true};
        mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        mWindow = mEditor->Window();
        mEditor->StartRecovery(folder);
        QCOMPARE(mPrompts.Asked.size(), 1);
        QVERIFY(State().CurrentMap);
        const TMap &map = *State().CurrentMap;
        const QString comment = map.Rooms[0].Comment;
        QVERIFY2(comment.startsWith(QStringLiteral("шаг ")), qPrintable(comment));
        const int step = comment.mid(4).toInt();
        const auto it = std::find_if(reports.begin(), reports.end(), [&](const Report &r) { return r.step == step; });
        QVERIFY2(it != reports.end(), qPrintable(comment));
        // The rooms of that step, or of the next one's growth before its
        // comment.
        const int next = it + 1 != reports.end() ? (it + 1)->rooms : it->rooms;
        QVERIFY2(map.RoomCount() == it->rooms || map.RoomCount() == next,
                 qPrintable(QStringLiteral("%1 rooms at step %2").arg(map.RoomCount()).arg(step)));
        // What was lost is at most the last few seconds before the kill.
        const qint64 lostMs = killedAt - (it + 1 != reports.end() ? (it + 1)->at : killedAt);
        QVERIFY2(lostMs <= RecoveryWriter::DelayMs + 2000,
                 qPrintable(QStringLiteral("step %1 of %2, %3 ms lost").arg(step).arg(reports.last().step).arg(lostMs)));
    }

    void randomSession_undoneAndRedoneInFull_givesTheSameFileAtEveryStep_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {5u, 11u})
            QTest::addRow("seed %u", seed) << seed;
    }
    void randomSession_undoneAndRedoneInFull_givesTheSameFileAtEveryStep()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        const QString loadable = mHome.filePath(QStringLiteral("loadable.map"));
        {
            mPrompts.Answers = {true};
            mWindow->NewMap();
            for (int i = 0; i < 6; ++i)
                EditRoom(RandomPresentRoom(rng), rng);
            QVERIFY(SaveMap(State(), loadable, mEditor->CurrentSettings).ok());
            Stack()->clear();
        }
        // The file at each index of the stack, as the session went.
        std::vector<QByteArray> files{SavedFile()};
        constexpr int Actions = 1000;
        for (int a = 0; a < Actions; ++a) {
            const bool drag = RandomAction(rng, loadable);
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            const int index = Stack()->index();
            if (drag && size_t(index) + 1 == files.size()) {
                files.back() = SavedFile(); // merged into the drag before
            } else if (size_t(index) < files.size()) {
                // An undo, or an action that changed nothing.
                if (!files[size_t(index)].isNull())
                    QVERIFY2(SavedFile() == files[size_t(index)],
                             qPrintable(QStringLiteral("action %1: %2").arg(a).arg(Stack()->text(index))));
                files.resize(size_t(index) + 1);
            } else {
                // Processing an ingredient list stores it and then closes
                // the view: two steps, the first not seen on its own.
                files.resize(size_t(index)); // null: not looked at
                files.push_back(SavedFile());
            }
        }
        QVERIFY2(Stack()->count() > Actions / 2, qPrintable(QString::number(Stack()->count())));
        QCOMPARE(size_t(Stack()->count()) + 1, files.size());

        for (int k = Stack()->count(); k-- > 0;) {
            Action("NUndo")->trigger();
            QCOMPARE(Stack()->index(), k);
            if (!files[size_t(k)].isNull())
                QVERIFY2(SavedFile() == files[size_t(k)], qPrintable(QStringLiteral("undo to %1").arg(k)));
            else
                files[size_t(k)] = SavedFile(); // seen now, and on the way back
            if (k % 50 == 0)
                VerifySceneShowsModel();
        }
        QVERIFY(!Action("NUndo")->isEnabled());
        for (int k = 1; k <= Stack()->count(); ++k) {
            Action("NRedo")->trigger();
            QCOMPARE(Stack()->index(), k);
            QVERIFY2(SavedFile() == files[size_t(k)], qPrintable(QStringLiteral("redo to %1").arg(k)));
            if (k % 50 == 0)
                VerifySceneShowsModel();
        }
        VerifySceneShowsModel();
    }
};

int main(int argc, char *argv[])
{
    // Run as the editor a test kills: see EditUntilKilled.
    if (argc > 2 && qstrcmp(argv[1], "--edit-until-killed") == 0)
        return EditUntilKilled(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    HistoryTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_history.moc"
