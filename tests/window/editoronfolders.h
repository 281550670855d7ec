#pragma once

// A real editor and its window on temporary folders of their own (the
// settings, the data folder, the player's files), at a fixed time, and a
// double click on its map as the player makes one.

#include "fixedclock.h"
#include "scriptedprompts.h"

#include "model/tmap.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapwidget.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

struct EditorOnFolders
{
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

    void DoubleClick(const QPoint &p)
    {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, p);
    }

    // Right-clicks the room at `p` and picks `action` (by object name) in
    // its menu; an item of a submenu after a click on the submenu's entry.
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
};
