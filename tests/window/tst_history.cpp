// Undo and redo in the real window: random sessions of the player's actions
// through the map, the menus and the dialogs, undone and redone in full; the
// "Правка" menu and the history list; the title's file name and modified
// mark.

#include "historyfixture.h"
#include "menutext.h"
#include "shownmap.h"

#include "dialogs/ingrediententrydialog.h"
#include "dialogs/ingredientviewdialog.h"
#include "recognition/recognition.h"
#include "model/growth.h"
#include "window/mapscene.h"

#include <QMenu>
#include <QMenuBar>
#include <QUndoView>

class HistoryTest : public QObject, public HistoryFixture
{
    Q_OBJECT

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
        InitCase();
    }

    void init()
    {
        Init();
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
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    HistoryTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_history.moc"
