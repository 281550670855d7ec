// What the player's walks through the real window share: a real editor on
// a folder of its own, real clicks and keys on its map and dialogs, and an
// answer to a modal dialog once it comes up.
#pragma once

#include "editoronfolders.h"

#include "dialogs/roominfodialog.h"
#include "mapfiles/mapfile.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapwidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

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
                if (!QTest::qWaitForWindowActive(modal))
                    qWarning("the dialog did not become the active window");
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
inline QWidget *KeyTarget(QWidget *window)
{
    return window->focusWidget() ? window->focusWidget() : window;
}

// Types text key by key into `window`, as a player's keys go; QTest's
// keyClicks knows Latin-1 keys only.
inline void TypeInto(QWidget *window, const QString &text)
{
    for (const QChar c : text) {
        QWidget *focus = KeyTarget(window);
        if (c == QLatin1Char(' '))
            QTest::keyClick(focus, Qt::Key_Space);
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void KeyInto(QWidget *window, Qt::Key key)
{
    QTest::keyClick(KeyTarget(window), key);
}

// A real editor and its window on folders of their own, and the player's
// hands on them.
class PlayerWalkFixture : public QObject, public EditorOnFolders
{
protected:
    QPoint At(int room) { return QPoint(Map().PositionOf(room).x, Map().PositionOf(room).y); }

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

    // Settings, data and files in folders of their own, the shipped data
    // copied, and an empty archive folder.
    void PrepareFolders()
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
};
