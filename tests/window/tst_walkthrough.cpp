// One player's session in the real window, from the first room to a
// recognised labyrinth: every step goes through the toolbar, the map, the
// room menu and the dialogs as a player would use them.

#include "fixedclock.h"
#include "paintedpicture.h"
#include "scriptedprompts.h"

#include "dialogs/candidatesdialog.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QImage>
#include <QLineF>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

constexpr int RecordSize = 808;

// Answers one modal dialog from the event loop. It polls until the dialog
// named `name` is the active modal widget and then runs `act` on it once. A
// dialog that never shows, or that `act` leaves open, is closed when the
// time is up and the miss is kept in Failure, so a test fails instead of
// hanging in exec().
class ModalAnswer : public QObject
{
public:
    ModalAnswer(const QString &name, std::function<void(QDialog *)> act, int timeoutMs = 5000)
        : mName(name), mAct(std::move(act))
    {
        mDeadline.start();
        mTimeout = timeoutMs;
        connect(&mPoll, &QTimer::timeout, this, &ModalAnswer::Poll);
        mPoll.start(20);
    }

    bool Answered = false;
    QString Failure;

    // Shown, answered and closed again.
    bool Ok() const { return Answered && Failure.isEmpty() && mDialog && !mDialog->isVisible(); }

private:
    void Poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!Answered) {
            if (dialog && dialog->objectName() == mName && dialog->isVisible()) {
                Answered = true;
                mDialog = dialog;
                mAct(dialog);
            }
        } else if (!mDialog || !mDialog->isVisible()) {
            mPoll.stop();
            return;
        }
        if (mDeadline.elapsed() > mTimeout) {
            mPoll.stop();
            Failure = Answered ? mName + QStringLiteral(" was left open")
                               : mName + QStringLiteral(" never showed as a modal dialog");
            while (QWidget *open = QApplication::activeModalWidget()) {
                if (auto *d = qobject_cast<QDialog *>(open))
                    d->reject();
                else
                    open->close();
                QCoreApplication::processEvents();
                if (open == QApplication::activeModalWidget())
                    break;
            }
        }
    }

    QString mName;
    std::function<void(QDialog *)> mAct;
    QPointer<QDialog> mDialog;
    QTimer mPoll;
    QElapsedTimer mDeadline;
    int mTimeout = 5000;
};

// A check box or a choice is pressed on its indicator, which lies at the
// left whatever the control's width.
void Tick(QAbstractButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QRadioButton *Choice(QWidget *dialog, const char *group, const QString &text)
{
    auto *box = dialog->findChild<QWidget *>(QLatin1String(group));
    if (!box)
        return nullptr;
    for (QRadioButton *b : box->findChildren<QRadioButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Types text key by key; QTest::keyClicks knows Latin-1 keys only.
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void Press(QWidget *dialog, const char *name)
{
    auto *button = dialog->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// What the player sets in the room dialog.
struct RoomEntry
{
    QStringList directions;      // direction buttons to press
    QString number;              // typed into the number field when not empty
    const char *markButton = nullptr;
    QString golems;              // a choice of "Големы", empty: leave it
    QString fountain;            // a choice of "Фонтаны", empty: leave it
    bool exit = false;           // tick "В комнате есть выход из лабиринта"
};

} // namespace

class WalkthroughTest : public QObject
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
    QToolButton *Button(const char *name)
    {
        return mWindow->findChild<QToolButton *>(QLatin1String(name));
    }
    void ClickButton(const char *name)
    {
        QToolButton *button = Button(name);
        QVERIFY2(button, name);
        QVERIFY2(button->isEnabled(), name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void DoubleClick(const QPoint &p)
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, p);
    }

    // What the room dialog showed and did when a room was recorded.
    struct Recorded
    {
        bool Ok = false;          // shown, filled, confirmed and closed
        QString Failure;          // why not, when not
        QStringList ShownDown;    // direction buttons already down when shown
    };

    // Double-clicks the room at `p`, fills the room dialog as `entry` says
    // and presses "Готово". The caller checks what came of it.
    Recorded RecordRoom(const QPoint &p, const RoomEntry &entry, const QString &shot = {})
    {
        Recorded recorded;
        bool numberFieldMissing = false;
        ModalAnswer answer(QStringLiteral("TForm2"), [&](QDialog *d) {
            for (const char *name : {"ButtonN", "ButtonNE", "ButtonE", "ButtonSE", "ButtonS",
                                     "ButtonSW", "ButtonW", "ButtonNW"})
                if (auto *b = d->findChild<QToolButton *>(QLatin1String(name)); b && b->isChecked())
                    recorded.ShownDown << QLatin1String(name);
            for (const QString &name : entry.directions)
                Press(d, qPrintable(name));
            if (!entry.number.isEmpty()) {
                auto *field = d->findChild<QLineEdit *>(QStringLiteral("Edit1"));
                numberFieldMissing = !field;
                if (field) {
                    QTest::mouseClick(field, Qt::LeftButton);
                    Type(field, entry.number);
                }
            }
            if (entry.markButton)
                Press(d, entry.markButton);
            if (!entry.golems.isEmpty())
                Tick(Choice(d, "RadioGroup1", entry.golems));
            if (!entry.fountain.isEmpty())
                Tick(Choice(d, "RadioGroup2", entry.fountain));
            if (entry.exit)
                Tick(d->findChild<QCheckBox *>(QStringLiteral("CheckBox2")));
            if (!shot.isEmpty())
                TakeScreenshot(shot);
            Press(d, "Button15");
        });
        DoubleClick(p);
        recorded.Ok = answer.Ok() && !numberFieldMissing;
        recorded.Failure = numberFieldMissing ? QStringLiteral("the number field Edit1 is missing") : answer.Failure;
        return recorded;
    }

    // Right-clicks the room at `p` and picks the menu item `action`.
    void RoomMenu(const QPoint &p, const char *action)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, Viewport()->mapToGlobal(p));
        QApplication::sendEvent(Viewport(), &event);
        auto *menu = mWindow->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QAction *item = menu->findChild<QAction *>(QLatin1String(action));
        if (!item)
            item = mWindow->findChild<QAction *>(QLatin1String(action));
        QVERIFY2(item, action);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QTRY_VERIFY(!menu->isVisible());
    }

    // Writes a picture of the whole screen when VELMAR_SCREENSHOT_DIR names a
    // folder; only meaningful on a real X server.
    static void TakeScreenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("VELMAR_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QTest::qWait(300);
        QScreen *screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        QVERIFY(screen->grabWindow(0).save(QDir(folder).filePath(name)));
    }

    QStringList ArchiveEntries() const
    {
        return QDir(DataDir() + QStringLiteral("maps")).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(mConfig.isValid());
        QVERIFY(mData.isValid());
        QVERIFY(mFiles.isValid());
        // Before anything opens the settings store: it then lives in mConfig.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
        // A private copy of the shipped data folder with an empty archive.
        const QDir shipped(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
        const QStringList files = shipped.entryList(QDir::Files);
        QVERIFY(files.contains(QStringLiteral("ingrs.txt")));
        for (const QString &file : files)
            QVERIFY(QFile::copy(shipped.filePath(file), mData.filePath(file)));
        QVERIFY(QDir(mData.path()).mkdir(QStringLiteral("maps")));
    }

    void cleanupTestCase() { mEditor.reset(); }

    void player_recordsArchivesAndRecognisesALabyrinth()
    {
        mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        mWindow = mEditor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        QVERIFY(mPrompts.Shown.isEmpty());
        QVERIFY(!mEditor->State.CurrentMap);

        // 1. Settings: keep ingredients and comments in map files.
        {
            ModalAnswer answer(QStringLiteral("TForm3"), [](QDialog *d) {
                for (const char *name : {"CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"}) {
                    auto *box = d->findChild<QCheckBox *>(QLatin1String(name));
                    QVERIFY2(box && !box->isChecked(), name);
                    Tick(box);
                }
                Press(d, "Button2");
            });
            QAction *settings = mWindow->findChild<QAction *>(QStringLiteral("N7"));
            QVERIFY(settings);
            settings->trigger();
            QVERIFY2(answer.Ok(), qPrintable(answer.Failure));
        }
        const Settings &s = mEditor->CurrentSettings;
        QVERIFY(s.saveinfoingrs && s.loadinfoingrs && s.savekomments && s.loadkomments);
        {
            QFile store(mConfig.filePath(QStringLiteral("вельмарь/settings.conf")));
            QVERIFY(store.open(QIODevice::ReadOnly));
            const QByteArray text = store.readAll();
            for (const char *line : {"saveinfoingrs=1", "loadinfoingrs=1", "savekomments=1", "loadkomments=1"})
                QVERIFY2(text.contains(line), text.constData());
        }

        // 2. A new map: one unexplored room at the fixed centre.
        ClickButton("SpeedButton3");
        QVERIFY(mPrompts.Asked.isEmpty());
        QCOMPARE(Map().RoomCount(), 1);
        QCOMPARE(QPoint(Map().Rooms[0].X, Map().Rooms[0].Y), QPoint(333, 275));
        QVERIFY(Map().Rooms[0].Unexplored);
        QVERIFY(!Button("SpeedButton6")->isEnabled());

        // 3. Rooms through the room dialog.
        const QPoint centre(333, 275), south(333, 345), east(403, 275), farEast(473, 275),
            north(473, 205);
        RoomEntry first;
        first.directions = {"ButtonE", "ButtonS"};
        first.number = "1";
        first.fountain = "Удача";
        const Recorded firstDone = RecordRoom(centre, first);
        QVERIFY2(firstDone.Ok, qPrintable(firstDone.Failure));
        QCOMPARE(firstDone.ShownDown, QStringList());
        QTRY_COMPARE(Map().RoomCount(), 3);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1); // the re-apply has run: no room is left marked
        {
            const TRoom &r = Map().Rooms[0];
            QVERIFY(!r.Unexplored);
            QCOMPARE(r.Corridors, 4 + 16);
            QCOMPARE(r.Number, QString("1"));
            QCOMPARE(r.Fountain, 3);
            QCOMPARE(QPoint(Map().Rooms[1].X, Map().Rooms[1].Y), south);
            QCOMPARE(QPoint(Map().Rooms[2].X, Map().Rooms[2].Y), east);
            QVERIFY(Map().Rooms[1].Unexplored && Map().Rooms[2].Unexplored);
            QCOMPARE(Map().Link(0, 5), 1);
            QCOMPARE(Map().Link(0, 3), 2);
            QCOMPARE(Map().Link(1, 1), 0);
            QCOMPARE(Map().Link(2, 7), 0);
            QCOMPARE(Map().Perexod.size(), 2);
            QVERIFY(FindPaintedPicture(Viewport(), DataDir() + QStringLiteral("luck.bmp"), AroundRoom(centre)));
            QVERIFY(Button("SpeedButton6")->isEnabled());
        }

        RoomEntry second;
        second.directions = {"ButtonE"};
        second.golems = "Слабые";
        second.markButton = "SpeedButton2";
        const Recorded secondDone = RecordRoom(east, second);
        QVERIFY2(secondDone.Ok, qPrintable(secondDone.Failure));
        QCOMPARE(secondDone.ShownDown, QStringList({"ButtonW"}));
        QTRY_COMPARE(Map().RoomCount(), 4);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1); // the re-apply has run: no room is left marked
        QCOMPARE(Map().Rooms[2].Corridors, 4 + 64);
        QCOMPARE(Map().Rooms[2].Golems, 1);
        QCOMPARE(Map().Rooms[2].Mark, 2);
        QCOMPARE(QPoint(Map().Rooms[3].X, Map().Rooms[3].Y), farEast);

        RoomEntry third;
        third.directions = {"ButtonN"};
        third.fountain = "Релаксация";
        const Recorded thirdDone = RecordRoom(farEast, third);
        QVERIFY2(thirdDone.Ok, qPrintable(thirdDone.Failure));
        QCOMPARE(thirdDone.ShownDown, QStringList({"ButtonW"}));
        QTRY_COMPARE(Map().RoomCount(), 5);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1); // the re-apply has run: no room is left marked
        QCOMPARE(Map().Rooms[3].Corridors, 1 + 64);
        QCOMPARE(Map().Rooms[3].Fountain, 1);
        QCOMPARE(QPoint(Map().Rooms[4].X, Map().Rooms[4].Y), north);
        QVERIFY(Map().Rooms[4].Unexplored);

        RoomEntry exitRoom;
        exitRoom.exit = true;
        const Recorded exitDone = RecordRoom(south, exitRoom);
        QVERIFY2(exitDone.Ok, qPrintable(exitDone.Failure));
        QCOMPARE(exitDone.ShownDown, QStringList({"ButtonN"}));
        QTRY_COMPARE(Map().RoomCount(), 5);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1); // the re-apply has run: no room is left marked
        QVERIFY(Map().Rooms[1].HasExit);
        QVERIFY(!Map().Rooms[1].Unexplored);
        QCOMPARE(Map().Rooms[1].Corridors, 1);
        // one picture for every corridor bit, found neighbour or new
        QCOMPARE(Map().Perexod.size(), 7);

        // 4. Ingredients of the first room: the entry dialog, then the view.
        RoomMenu(centre, "N23121");
        auto *entry = mWindow->findChild<QDialog *>(QStringLiteral("TForm5"));
        QVERIFY(entry);
        QTRY_VERIFY(entry->isVisible());
        QVERIFY(!entry->isModal());
        QCOMPARE(mEditor->State.SelectedRoom(), 0);
        auto *memo = entry->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        QVERIFY(memo);
        QVERIFY(memo->toPlainText().isEmpty());
        const QString pasted = QStringLiteral("В комнате: Хмель, гагат,\nромашка и ещё хмель.");
        QGuiApplication::clipboard()->setText(pasted);
        memo->setFocus();
        QTest::keySequence(memo, QKeySequence::Paste);
        if (memo->toPlainText() != pasted) // a platform without a clipboard
            memo->insertPlainText(pasted);
        QCOMPARE(memo->toPlainText(), pasted);

        QStringList rows;
        QString total;
        {
            ModalAnswer view(QStringLiteral("TForm8"), [&](QDialog *d) {
                auto *table = d->findChild<QTableWidget *>(QStringLiteral("ValueListEditor1"));
                QVERIFY(table);
                for (int i = 0; i < table->rowCount(); ++i)
                    rows << table->item(i, 0)->text() + QLatin1Char('=') + table->item(i, 1)->text();
                auto *label = d->findChild<QLabel *>(QStringLiteral("Label2"));
                QVERIFY(label);
                total = label->text();
                Press(d, "Button1");
            });
            Press(entry, "Button2");
            QVERIFY2(view.Ok(), qPrintable(view.Failure));
        }
        QVERIFY(!entry->isVisible());
        QCOMPARE(rows, (QStringList{"хмель=10", "хмель=10", "гагат=80", "ромашка=5"}));
        QCOMPARE(total, QString("105"));
        {
            const TRoom &r = Map().Rooms[0];
            QCOMPARE(r.Ingredients, QString("хмель\rхмель\rгагат\rромашка"));
            QCOMPARE(r.IngredientsCost, 105);
            QCOMPARE(r.Treasure, 1);
            QCOMPARE(r.Golems, 0);
            QCOMPARE(r.Fountain, 3);
            QVERIFY(!r.Selected);
            QVERIFY(FindPaintedPicture(Viewport(), DataDir() + QStringLiteral("ingrs_good.bmp"), AroundRoom(centre)));
        }

        // 5. A comment on the golem room.
        {
            ModalAnswer comment(QStringLiteral("TForm6"), [](QDialog *d) {
                auto *text = d->findChild<QPlainTextEdit *>(QStringLiteral("RichEdit1"));
                QVERIFY(text);
                QVERIFY(text->toPlainText().isEmpty());
                QTest::mouseClick(text->viewport(), Qt::LeftButton);
                Type(text, QStringLiteral("Слабые големы"));
                QTest::keyClick(text, Qt::Key_Return);
                Type(text, QStringLiteral("у двери"));
                Press(d, "Button1");
            });
            RoomMenu(east, "N11");
            QVERIFY2(comment.Ok(), qPrintable(comment.Failure));
        }
        QCOMPARE(Map().Rooms[2].Comment, QString("Слабые големы\r\nу двери"));
        // the comment is the room's hint in hint mode 2
        ClickButton("SpeedButton10");
        ClickButton("SpeedButton10");
        QCOMPARE(mWindow->HintMode(), 2);
        QCOMPARE(mWindow->RoomHint(2), QString("Слабые големы\nу двери"));
        QVERIFY(mPrompts.Shown.isEmpty());

        // 6. Save the map.
        const QString saved = mFiles.filePath(QStringLiteral("лабиринт.map"));
        mPrompts.FileNames = {saved};
        ClickButton("SpeedButton5");
        QCOMPARE(mPrompts.FileDialogs, 1);
        QVERIFY2(mPrompts.Shown.isEmpty(), qPrintable(mPrompts.Shown.join('|')));
        QCOMPARE(QFileInfo(saved).size(), qint64(5 * RecordSize));

        // 7. Archive it: one room is still unexplored, so the program asks.
        QVERIFY(ArchiveEntries().isEmpty());
        mPrompts.Answers = {true};
        ClickButton("SpeedButton11");
        QCOMPARE(mPrompts.Asked, QStringList{"Рекомендуется полностью исследовать лабиринт. Сохранить?"});
        QCOMPARE(mPrompts.Shown, QStringList{"Карта сохранена в архив"});
        const QString archiveName =
            QString::number(QDateTime(mClock.Time.date(), mClock.Time.time(), Qt::UTC).toSecsSinceEpoch())
            + QStringLiteral(".map");
        QCOMPARE(ArchiveEntries(), QStringList{archiveName});
        QCOMPARE(QFileInfo(DataDir() + QStringLiteral("maps/") + archiveName).size(), qint64(5 * RecordSize));
        QCOMPARE(QPoint(Map().Rooms[0].X, Map().Rooms[0].Y), centre);

        // 8. A later visit: a fresh map with the same first room.
        mPrompts.Asked.clear();
        mPrompts.Shown.clear();
        mPrompts.Answers = {true};
        ClickButton("SpeedButton3");
        QCOMPARE(mPrompts.Asked, QStringList{"Карта этого лабиринта будет потеряна, продолжить?"});
        QCOMPARE(Map().RoomCount(), 1);
        QVERIFY(!Button("SpeedButton6")->isEnabled());
        RoomEntry again;
        again.directions = {"ButtonE", "ButtonS"};
        const Recorded againDone = RecordRoom(centre, again);
        QVERIFY2(againDone.Ok, qPrintable(againDone.Failure));
        QCOMPARE(againDone.ShownDown, QStringList());
        QTRY_COMPARE(Map().RoomCount(), 3);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1); // the re-apply has run: no room is left marked
        QCOMPARE(Map().Rooms[0].Fountain, 0);
        QVERIFY(Map().Rooms[0].Ingredients.isEmpty());
        QVERIFY(Button("SpeedButton6")->isEnabled());

        // 9. Recognise: the archived labyrinth is found and merged.
        mPrompts.Asked.clear();
        mPrompts.Answers = {true};
        ClickButton("SpeedButton6");
        QCOMPARE(mPrompts.Asked, QStringList{"Карта найдена, подгрузить?"});
        QVERIFY2(mPrompts.Shown.isEmpty(), qPrintable(mPrompts.Shown.join('|')));
        QCOMPARE(Map().RoomCount(), 5);
        QVERIFY(mEditor->State.ArchiveMerged);
        QVERIFY(!Button("SpeedButton6")->isEnabled());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!Map().Rooms[i].FromArchive);
        QVERIFY(Map().Rooms[1].Unexplored); // the archived explored room is skipped
        QCOMPARE(QPoint(Map().Rooms[3].X, Map().Rooms[3].Y), farEast);
        QCOMPARE(QPoint(Map().Rooms[4].X, Map().Rooms[4].Y), north);
        QVERIFY(Map().Rooms[3].FromArchive && Map().Rooms[4].FromArchive);
        QCOMPARE(Map().Rooms[3].Fountain, 1);
        QVERIFY(Map().Rooms[3].Number.isEmpty());
        QCOMPARE(Map().Link(3, 7), 2);
        QCOMPARE(Map().Link(2, 3), 3);
        QCOMPARE(Map().Link(3, 1), 4);
        // room 3 is on the map, where a click finds it
        QVERIFY(RoomIsPresent(Map(), 3));
        QCOMPARE(mWindow->View()->HitAt(QPointF(Map().Rooms[3].X, Map().Rooms[3].Y)).room, 3);
        // a redraw keeps the button disabled for this map
        mWindow->Scene()->RedrawMap(Map());
        QVERIFY(!Button("SpeedButton6")->isEnabled());
        TakeScreenshot(QStringLiteral("walkthrough-merged.png"));

        // 10. The saved file loads back with its rooms, ingredients and comment.
        mPrompts.Asked.clear();
        mPrompts.FileNames = {saved};
        ClickButton("SpeedButton4");
        QVERIFY(mPrompts.Asked.isEmpty());
        QVERIFY2(mPrompts.Shown.isEmpty(), qPrintable(mPrompts.Shown.join('|')));
        QCOMPARE(Map().RoomCount(), 5);
        QVERIFY(!mEditor->State.ArchiveMerged);
        QVERIFY(Button("SpeedButton6")->isEnabled());
        for (const TRoom &r : Map().Rooms)
            QVERIFY(!r.FromArchive && !r.Selected);
        const TRoom &r0 = Map().Rooms[0];
        QCOMPARE(r0.Number, QString("1"));
        QCOMPARE(r0.Fountain, 3);
        QCOMPARE(r0.Corridors, 20);
        QCOMPARE(r0.Ingredients, QString("хмель\rхмель\rгагат\rромашка"));
        QCOMPARE(r0.IngredientsCost, 105);
        QCOMPARE(r0.Treasure, 1);
        QCOMPARE(Map().Rooms[2].Comment, QString("Слабые големы\r\nу двери"));
        QCOMPARE(Map().Rooms[2].Golems, 1);
        QCOMPARE(Map().Rooms[2].Mark, 2);
        QVERIFY(Map().Rooms[1].HasExit);
        QVERIFY(Map().Rooms[4].Unexplored);
        QCOMPARE(Map().Link(0, 3), 2);
        QCOMPARE(Map().Link(0, 5), 1);
        QCOMPARE(Map().Link(3, 1), 4);
        QCOMPARE(Map().Perexod.size(), 7); // rebuilt from every room's mask

        // 11. Drag the map aside with the hand and reopen the golem room: the
        // dialog shows what was stored, and "Готово" keeps it.
        ClickButton("SpeedButton1");
        QVERIFY(mWindow->HandMode());
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, centre - QPoint(240, 0));
        QCOMPARE(QPoint(Map().Rooms[0].X, Map().Rooms[0].Y), centre - QPoint(240, 0));
        ClickButton("SpeedButton1");
        QVERIFY(!mWindow->HandMode());
        QString golemsShown;
        bool markShown = false;
        {
            ModalAnswer answer(QStringLiteral("TForm2"), [&](QDialog *d) {
                for (QRadioButton *b : d->findChild<QWidget *>(QStringLiteral("RadioGroup1"))->findChildren<QRadioButton *>())
                    if (b->isChecked())
                        golemsShown = b->text();
                markShown = d->findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->isChecked();
                TakeScreenshot(QStringLiteral("walkthrough-room-dialog.png"));
                Press(d, "Button15");
            });
            DoubleClick(east - QPoint(240, 0));
            QVERIFY2(answer.Ok(), qPrintable(answer.Failure));
        }
        QCOMPARE(golemsShown, QString("Слабые"));
        QVERIFY(markShown);
        QTRY_COMPARE(mEditor->State.SelectedRoom(), -1);
        QCOMPARE(Map().RoomCount(), 5);
        QCOMPARE(Map().Rooms[2].Corridors, 4 + 64);
        QCOMPARE(Map().Rooms[2].Golems, 1);
        QCOMPARE(Map().Rooms[2].Mark, 2);
        QCOMPARE(Map().Rooms[2].Comment, QString("Слабые големы\r\nу двери"));
        QVERIFY(mPrompts.Shown.isEmpty());
    }

    // Several archived maps fit: after the message the player sees them,
    // the same maps marked, the room that tells them apart framed and named,
    // and merges the one picked.
    void player_seesTheCandidatesAndMergesOne()
    {
        mEditor.reset();
        QDir(DataDir() + QStringLiteral("maps")).removeRecursively();
        QVERIFY(QDir(mData.path()).mkdir(QStringLiteral("maps")));
        auto record = [](qint32 x, qint32 y, qint32 corridors, bool unexplored, const QByteArray &number) {
            QByteArray r(RecordSize, '\0');
            qToLittleEndian<qint32>(x, r.data());
            qToLittleEndian<qint32>(y, r.data() + 4);
            r[8] = unexplored ? 1 : 0;
            qToLittleEndian<qint32>(corridors, r.data() + 32);
            r[40] = char(number.size());
            r.replace(41, number.size(), number);
            return r;
        };
        // Explored: room "7" with corridors north and east, room "8" east of
        // it; north of "7" a room not yet explored.
        const QByteArray explored = record(333, 275, 1 | 4, false, "7") + record(403, 275, 64, false, "8");
        const QByteArray current = explored + record(333, 205, 16, true, "");
        const QByteArray withNorth = explored + record(333, 205, 16, false, "") + record(3000, 3000, 0, false, "")
            + record(3070, 3000, 0, false, "");
        const QString maps = DataDir() + QStringLiteral("maps/");
        auto write = [](const QString &path, const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QVERIFY(write(maps + "1700000000.map", withNorth));
        QVERIFY(write(maps + "1700000100.map", withNorth)); // the same map archived twice
        QVERIFY(write(maps + "1700000200.map", explored + record(263, 275, 4, false, "")));
        const QString currentFile = mFiles.filePath(QStringLiteral("visit.map"));
        QVERIFY(write(currentFile, current));

        mPrompts = ScriptedPrompts();
        mEditor = std::make_unique<Editor>(DataDir(), mPrompts, mClock);
        mWindow = mEditor->Window();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
        mPrompts.FileNames = {currentFile};
        ClickButton("SpeedButton4");
        QCOMPARE(Map().RoomCount(), 3);

        QString advice;
        QStringList rows;
        QPoint framed;
        QImage picture;
        ModalAnswer answer(QStringLiteral("CandidatesDialog"), [&](QDialog *d) {
            advice = d->findChild<QLabel *>(QStringLiteral("Advice"))->text();
            auto *list = d->findChild<QListWidget *>(QStringLiteral("CandidateList"));
            picture = list->item(0)->icon().pixmap(CandidatesDialog::PictureSize).toImage();
            for (int i = 0; i < list->count(); ++i)
                rows << list->item(i)->text();
            if (const MapDrawing::FrameMark &frame = mWindow->Scene()->Frame(); frame.shown)
                framed = frame.corner.toPoint();
            list->setCurrentRow(1);
            Press(d, "MergeChosen");
        });
        ClickButton("SpeedButton6");
        // The dialog lives only while it is shown: answered and not left open.
        QVERIFY2(answer.Answered && answer.Failure.isEmpty(), qPrintable(answer.Failure));
        QCOMPARE(mPrompts.Shown, QStringList{QStringLiteral("Данной конфигурации соответствует несколько карт,\r"
                                                            "исследуйте еще несколько комнат и повторите.")});
        QCOMPARE(advice, QStringLiteral("Исследуйте комнату к С от комнаты 7: она разделит 3 карты на 2 и 1."));
        const QString first = CandidatesDialog::DateOfName("1700000000.map");
        QCOMPARE(rows, (QStringList{first + QStringLiteral(" — 5 комнат"),
                                    CandidatesDialog::DateOfName("1700000100.map") + QStringLiteral(" — 5 комнат\nто же, что ") + first,
                                    CandidatesDialog::DateOfName("1700000200.map") + QStringLiteral(" — 3 комнаты")}));
        QCOMPARE(framed, QPoint(333 - 27, 275 - 27)); // the frame around room "7"
        // The pictures are 240 x 180 and ring, in red, the place north of
        // room "7" the advice names: the candidates' rooms span (263, 205)
        // to (3070, 3000), which with a step to spare fills the picture's
        // height, 180 pixels less 8 at each side for 2865 of the map,
        // around its middle.
        QCOMPARE(picture.size(), QSize(240, 180));
        QRect red;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                    red |= QRect(x, y, 1, 1);
            }
        QVERIFY(!red.isEmpty());
        const qreal scale = (180.0 - 16) / (3000 - 205 + 70);
        const QPointF ring(120 + (333 - (263 + 3070) / 2.0) * scale, 90 + (205 - (205 + 3000) / 2.0) * scale);
        QVERIFY2(QLineF(QRectF(red).center(), ring).length() < 1.5, qPrintable(QStringLiteral("%1, %2").arg(red.center().x()).arg(red.center().y())));
        QVERIFY(red.width() <= 16 && red.height() <= 16);
        // The second map (the same as the first) is merged: its far rooms join.
        QVERIFY(mEditor->State.ArchiveMerged);
        QCOMPARE(Map().RoomCount(), 5);
        QVERIFY(!Button("SpeedButton6")->isEnabled());

        // Closing the dialog changes nothing.
        mPrompts.FileNames = {currentFile};
        mPrompts.Answers = {true};
        ClickButton("SpeedButton4");
        QCOMPARE(Map().RoomCount(), 3);
        ModalAnswer closing(QStringLiteral("CandidatesDialog"), [&](QDialog *d) { Press(d, "CloseCandidates"); });
        ClickButton("SpeedButton6");
        QVERIFY2(closing.Answered && closing.Failure.isEmpty(), qPrintable(closing.Failure));
        QCOMPARE(Map().RoomCount(), 3);
        QVERIFY(!mEditor->State.ArchiveMerged);
        QVERIFY(Button("SpeedButton6")->isEnabled());
    }
};

QTEST_MAIN(WalkthroughTest)
#include "tst_walkthrough.moc"
