#pragma once

// The editor's main window as the tests of the map area, the toolbar and
// the mouse drive it: one editor per test, the room dialog replaced by a
// note of the room it would work on.

#include "fixedclock.h"
#include "scriptedprompts.h"
#include "shownmap.h"

#include "model/appstate.h"
#include "model/growth.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"
#include "window/mapwidget.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <optional>

inline QString DataDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data/");
}

// A new map in the window with rooms at the given centres (Id = index),
// drawn; `prompts` answers the question about the map there was.
inline void MakeMapIn(MainWindow &window, ScriptedPrompts &prompts, const QVector<QPoint> &centres)
{
    prompts.Answers = {true};
    window.NewMap();
    TMap &map = *window.Document().State().CurrentMap;
    map.SetRoomPosition(0, centres[0].x(), centres[0].y());
    for (int i = 1; i < centres.size(); ++i) {
        const int k = map.AddRoomRecord(false);
        map.SetRoomPosition(k, centres[i].x(), centres[i].y());
        map.Rooms[k].Id = k;
    }
    map.NextId = map.RoomCount();
    window.Scene()->RedrawMap(map);
}

struct WindowFixture
{
    QTemporaryDir mConfig;
    ScriptedPrompts mPrompts;
    FixedClock mClock{QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30))};
    std::unique_ptr<Editor> mEditor;
    MainWindow *mWindow = nullptr;
    std::unique_ptr<PointerWatch> mPointer;
    // The room the room dialog would work on; -2 while it is not asked for.
    int mRoomDialogRoom = -2;

    // In initTestCase: the settings go to a folder of the test's own.
    void InitCase()
    {
        QVERIFY(mConfig.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(mConfig.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(mConfig.path()));
    }

    // In init: a new editor on `dataDir`, its window shown.
    void Init(QObject *receiver, const QString &dataDir = DataDir())
    {
        mEditor.reset();
        mPrompts = ScriptedPrompts();
        mEditor = std::make_unique<Editor>(dataDir, mPrompts, mClock);
        mWindow = mEditor->Window();
        mPointer = std::make_unique<PointerWatch>(*mWindow->View());
        mRoomDialogRoom = -2;
        // The room dialog is not opened here: the test notes which room it
        // would work on.
        QObject::disconnect(mWindow, &MainWindow::RoomDialogRequested, nullptr, nullptr);
        QObject::connect(mWindow, &MainWindow::RoomDialogRequested, receiver,
                         [this] { mRoomDialogRoom = State().SelectedRoom(); });
        QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    }

    void Cleanup()
    {
        mPointer.reset();
        mEditor.reset();
    }

    AppState &State() { return mEditor->State; }
    TMap &Map() { return *State().CurrentMap; }
    MapScene *Scene() { return mWindow->Scene(); }
    MapWidget *View() { return mWindow->View(); }
    QWidget *Viewport() { return mWindow->View()->viewport(); }
    QToolButton *Button(const char *name) { return mWindow->findChild<QToolButton *>(QLatin1String(name)); }

    // A map with rooms at the given centres (Id = index), drawn.
    void MakeMap(const QVector<QPoint> &centres) { MakeMapIn(*mWindow, mPrompts, centres); }

    // Room `room` recorded as known, with corridors `corridors` made from it.
    void Grow(int room, qint32 corridors)
    {
        Map().Rooms[size_t(room)].Unexplored = false;
        State().PendingCorridors = corridors;
        ApplyCorridors(State(), *Scene(), room);
    }

    void Click(const QPoint &p) { QTest::mouseClick(Viewport(), Qt::LeftButton, {}, p); }
    // A click at client point `at`, wherever the view stands.
    void ClickAt(const QPointF &at)
    {
        if (!View()->VisibleClientRect().adjusted(1, 1, -1, -1).contains(at))
            View()->ShowClientAt(at, QRectF(Viewport()->rect()).center());
        Click(View()->AreaPosOf(at).toPoint());
    }
    void DoubleClick(const QPoint &p)
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, p);
    }

    // The map area at the start: 100 %, client point (0, 0) at its corner,
    // so that a client point is a point of the area.
    QImage Grab()
    {
        Viewport()->repaint();
        return Viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Empty when the map area shows what a fresh drawing of the map shows.
    QString Differs() { return ShownDiffers(*View(), *Scene(), Map()); }

    // What a click at client point `at` meets, found by a drawing made
    // afresh from the map.
    MapDrawing::Hit FreshHit(QPointF at)
    {
        FreshDrawing fresh(*Scene(), Map());
        return fresh.drawing.HitAt(at, Scene()->Frame());
    }
    MapDrawing::Hit Expected(QPointF at)
    {
        FreshDrawing fresh(*Scene(), Map());
        return ExpectedHit(fresh, Map(), Scene()->Frame(), at);
    }

    // The first whole client point of `area`, row by row, for which `test`
    // holds.
    template <class Test>
    static std::optional<QPoint> FirstPoint(const QRect &area, Test test)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (test(QPointF(x, y)))
                    return QPoint(x, y);
        return std::nullopt;
    }

    // Writes a picture file with a later modification time than the last
    // one `stamp` counted: two saves within one tick of the file system's
    // clock would carry the same time; an editor's saves are seconds apart.
    static bool WritePicture(const QString &file, const QImage &image, int &stamp)
    {
        QFile saved(file);
        return image.save(file, "BMP") && saved.open(QIODevice::ReadWrite)
            && saved.setFileTime(QDateTime::currentDateTime().addSecs(++stamp), QFileDevice::FileModificationTime);
    }
};

inline const char *PartName(MapDrawing::Part part)
{
    switch (part) {
    case MapDrawing::Part::Nothing: return "nothing";
    case MapDrawing::Part::Picture: return "picture";
    case MapDrawing::Part::Icon: return "icon";
    case MapDrawing::Part::Label: return "label";
    case MapDrawing::Part::Frame: return "frame";
    }
    return "?";
}

inline QString Describe(const MapDrawing::Hit &hit)
{
    return QStringLiteral("room %1 %2 %3").arg(hit.room).arg(QLatin1String(PartName(hit.part))).arg(hit.icon);
}
