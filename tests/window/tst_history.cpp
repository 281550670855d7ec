// Undo and redo in the real window: random sessions of the player's actions
// through the map, the menus and the dialogs, undone and redone in full; the
// "Правка" menu and the history list; the title's file name and modified
// mark; the unsaved map kept on disk and offered at the next start.

#include "fixedclock.h"
#include "scriptedprompts.h"

#include "dialogs/commentdialog.h"
#include "dialogs/ingrediententrydialog.h"
#include "dialogs/ingredientviewdialog.h"
#include "dialogs/roominfodialog.h"
#include "mapfiles/mapfile.h"
#include "mapfiles/recoveryfile.h"
#include "model/growth.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/maptextitem.h"
#include "window/mapundo.h"
#include "window/recoverywriter.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QUndoView>
#include <QtTest>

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
    MapHistory *History() { return mWindow->History(); }
    QUndoStack *Stack() { return History()->Stack(); }
    QAction *Action(const char *name) { return mWindow->findChild<QAction *>(QLatin1String(name)); }
    QToolButton *Button(const char *name) { return mWindow->findChild<QToolButton *>(QLatin1String(name)); }

    QByteArray SavedFile()
    {
        if (!State().CurrentMap)
            return QByteArray("<no map>");
        const QString path = mSaves.filePath(QStringLiteral("saved.map"));
        if (!SaveMap(State(), *mWindow->Scene(), path, mEditor->CurrentSettings).ok())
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

    // The scene shows what a fresh drawing of the model shows: each room's
    // picture and label where the room is, hidden for a deleted room; an
    // icon for each field that has one; every corridor picture shown unless
    // it leads to a deleted room.
    void VerifySceneShowsModel()
    {
        if (!State().CurrentMap)
            return;
        const TMap &map = *State().CurrentMap;
        MapScene *scene = mWindow->Scene();
        for (int i = 0; i < map.RoomCount(); ++i) {
            const TRoom &r = map.Rooms[size_t(i)];
            const bool present = !map.IsForgotten(i);
            QGraphicsItem *picture = scene->Item(r.RoomImage);
            QVERIFY(picture);
            QCOMPARE(picture->isVisible(), present);
            auto *label = static_cast<MapTextItem *>(scene->Item(r.NumberLabel));
            QVERIFY(label);
            QCOMPARE(label->isVisible(), present);
            if (!present)
                continue;
            QCOMPARE(scene->ClientPos(picture), QPointF(r.X - 25, r.Y - 25));
            QCOMPARE(label->text(), r.Number.left(10));
            const int codes[5] = {GolemIconCode(r.Golems), FountainIconCode(r.Fountain), ExitIconCode(r.HasExit),
                                  MarkIconCode(r.Mark), TreasureIconCode(r.Treasure)};
            const ViewHandle icons[5] = {r.GolemIcon, r.FountainIcon, r.ExitIcon, r.MarkIcon, r.TreasureIcon};
            for (int s = 0; s < 5; ++s) {
                auto *icon = static_cast<QGraphicsPixmapItem *>(scene->Item(icons[s]));
                const bool showsPicture = icon && icon->isVisible() && !icon->pixmap().isNull();
                // A room never re-applied since it was made has no icons yet.
                if (codes[s] > 0 && icons[s] != NoView)
                    QVERIFY2(showsPicture, qPrintable(QStringLiteral("room %1 slot %2").arg(i).arg(s)));
                if (codes[s] < 0)
                    QVERIFY2(!showsPicture, qPrintable(QStringLiteral("room %1 slot %2").arg(i).arg(s)));
            }
        }
        for (int k = 0; k < map.Perexod.size(); ++k) {
            const MapScene::CorridorPictureInfo info = scene->CorridorPicture(map.Perexod.Pictures[size_t(k)]);
            QVERIFY(info.layer);
            const bool live = !map.IsForgotten(map.Perexod.RoomA[size_t(k)]) && !map.IsForgotten(map.Perexod.RoomB[size_t(k)]);
            QCOMPARE(info.shown, live);
        }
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
            QVERIFY(SaveMap(State(), *mWindow->Scene(), loadable, mEditor->CurrentSettings).ok());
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

QTEST_MAIN(HistoryTest)
#include "tst_history.moc"
