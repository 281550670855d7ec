// What the tests of undo, redo and the unsaved map share: an editor per
// test whose settings keep every text in the files, a folder of its own for
// the settings and the maps, the player's edits through the room dialog and
// the comment dialog, and the map as its file would hold it.
#pragma once

#include "fixedclock.h"
#include "scriptedprompts.h"

#include "dialogs/commentdialog.h"
#include "dialogs/roominfodialog.h"
#include "mapfiles/mapfile.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapundo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

#include <memory>

inline QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

struct HistoryFixture
{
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
        const TRoom r = mEditor->State.CurrentMap->Record(room);
        return QPoint(r.X, r.Y);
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

    // In initTestCase: the settings and the data of the test's own.
    void InitCase()
    {
        QVERIFY(mHome.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mHome.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(mHome.filePath(QStringLiteral("data"))));
    }

    // In init: a new editor, every text going into the files.
    void Init()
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
};
