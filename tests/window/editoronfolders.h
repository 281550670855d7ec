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
};
