#pragma once

#include "model/mapdocument.h"
#include "settings/datafolders.h"
#include "settings/settings.h"

#include <QCursor>
#include <QMainWindow>
#include <QPoint>
#include <QTimer>

#include <memory>

class Clock;
class FindPanel;
class RouteOverlay;
class StatisticsDialog;
class ImageExport;
class LegendPanel;
class MapHistory;
class MapStatusBar;
struct RecognitionResult;
class MapScene;
class MapWidget;
class Prompts;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
class RecognitionCache;
class SettingsModel;
class ShareCommands;

// The main window: menu, toolbar, the map area, the legend and the compass.
// It turns the player's commands and mouse work into model operations;
// every message and question goes through Prompts.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The window shows and changes the settings of `settings`: the three
    // its toolbar mirrors follow the model's announcements.
    MainWindow(MapDocument &document, SettingsModel &settings, Prompts &prompts, const Clock &clock,
               const DataFolders &folders, QWidget *parent = nullptr);
    ~MainWindow() override;

    MapScene *Scene() const { return mScene; }
    // Undo and redo of the player's changes, the file name and the title.
    MapHistory *History() const { return mHistory; }
    MapDocument &Document() const { return mDocument; }
    MapWidget *View() const { return mView; }
    // The zoom, the room under the pointer and the room counts.
    MapStatusBar *StatusLine() const { return mStatusLine; }
    // The pictures and cursors; the catalogue is in PlayerDir().
    const QString &DataDir() const { return mDataDir; }
    const QString &PlayerDir() const { return mPlayerDir; }
    // The archive: the folder chosen in the settings window, or maps/ in
    // PlayerDir(). Ends with a separator.
    QString ArchiveDir() const;

    // Commands of the menu and toolbar.
    void NewMap();
    void LoadMap();
    // LoadMap without the file dialog: the map named on the command line.
    void OpenMap(const QString &path);
    void SaveMap();
    void ClearMap();
    void ArchiveSave();
    void Recognise();
    // After several maps fitted: the candidates, the advice, and a merge of
    // the one the player picks.
    // Returns whether a map was merged.
    bool ShowCandidates(const RecognitionResult &result);
    // "Архив карт": the archived maps, to open, merge, take out or check.
    void ShowArchive();
    // Merges the archived map `name` of `folder` into the current map, as
    // the archive window does, as one step of the history.
    void MergeArchived(const QString &folder, const QString &name);
    // "Статистика лабиринта", left open beside the map and kept up to date
    // after every redraw.
    void ShowStatistics();
    StatisticsDialog *Statistics() const { return mStatistics; }
    // "Найти комнату": the find panel beside the map (Ctrl+F).
    void ShowFind();
    FindPanel *Find() const { return mFind; }
    // The route drawn over the map, from the room menu.
    RouteOverlay *Routes() const { return mRoutes; }
    // "Экспорт изображения…": the map, or the part shown, as PNG or SVG.
    void ExportImage();
    // Export to JSON, the import into the archive, merging a friend's map.
    ShareCommands *Share() const { return mShare; }
    ImageExport &ImageExporter();
    void Centre();
    void Autosave();

    // Mouse work on the map, in client coordinates.
    int HitTestRooms(const QPoint &clientPos);
    void RoomClick(const QPoint &clientPos);
    void RoomDblClick(const QPoint &clientPos);
    void MouseDown(const QPoint &clientPos);
    void MouseUp(const QPoint &clientPos);
    QPoint DragStart() const { return mDragStart; }

    // Modes and toggles.
    bool HandMode() const;
    bool EraseMode() const { return mEraseMode; }
    int CursorNumber() const { return mCursor; }
    int HintMode() const { return mHintMode; }
    // Takes the mode and loads its glyph, without changing the setting.
    void ShowHintMode(int mode);
    void SetAutonumerationButton(bool down);
    void SetCompassButton(bool down);
    // Shows or hides the compass and places it in the lower right corner of
    // the map area, above the legend.
    void ApplyCompass(bool visible);

    // The 10 ms one-shot timers: the deletion after an erase-mode click and
    // the re-apply after the room dialog.
    void StartReapplyTimer();
    QTimer *EraseTimer() const { return mEraseTimer; }
    QTimer *ReapplyTimer() const { return mReapplyTimer; }
    // Gives a big map's memory back to the system a moment after the map
    // has gone, unless a next map has taken it up by then.
    QTimer *MemoryTimer() const { return mMemoryTimer; }

    // Redraws when a dialog has changed a room; runs whenever the window
    // becomes active, and after every modal dialog.
    void Activated();

    // The hover hint of a room by the hint mode (empty: none).
    QString RoomHint(int room) const;

    void ShowError(const QString &text);

signals:
    // What the window asks of the dialogs; the start-up connects them. A
    // modal dialog runs inside the emission, so the window goes on after it
    // has closed.
    void RoomDialogRequested();       // modal, works on the marked room
    void IngredientEntryRequested();  // not modal
    void IngredientViewRequested();   // not modal
    void CommentRequested();          // modal
    void SettingsRequested();         // modal
    void AboutRequested();            // modal

protected:
    void changeEvent(QEvent *event) override;
    // Lays the client area out again when the window is resized.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Closing the main window ends the program, whatever else is open;
    // nothing is asked. The window's geometry is stored for the next start.
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenu();
    void BuildToolbar();
    void BuildLegend();
    void LayOutClientArea();
    void PlaceCompass();
    QToolButton *AddButton(const char *name, int x, const QString &hint, const char *glyph, bool toggle);
    void HandToggled(bool down);
    void EraseToggled(bool down);
    void CycleHintMode();
    void SetCursorNumber(int number);
    void LoadCursors();
    void DeleteAfterEraseClick();
    void ReapplyAfterRoomDialog();
    void ShowContextMenu(const QPoint &clientPos, const QPoint &globalPos);
    void RedrawIfMap();

    MapDocument &mDocument;
    AppState &mState;
    SettingsModel &mSettingsModel;
    Settings &mSettings;
    Prompts &mPrompts;
    const Clock &mClock;
    QString mDataDir;
    QString mPlayerDir;

    MapScene *mScene = nullptr;
    MapWidget *mView = nullptr;
    QWidget *mToolbar = nullptr;
    LegendPanel *mLegend = nullptr;
    MapStatusBar *mStatusLine = nullptr;
    QLabel *mCompass = nullptr;
    QToolButton *mHand = nullptr;
    QToolButton *mErase = nullptr;
    QToolButton *mNumbering = nullptr;
    QToolButton *mCompassButton = nullptr;
    QToolButton *mHintButton = nullptr;
    QToolButton *mAnalyse = nullptr;
    QMenu *mRoomMenu = nullptr;
    QTimer *mEraseTimer = nullptr;
    QTimer *mReapplyTimer = nullptr;
    QTimer *mMemoryTimer = nullptr;
    StatisticsDialog *mStatistics = nullptr;
    // The rooms of the archived files, kept between recognitions.
    std::unique_ptr<RecognitionCache> mRecognitionCache;
    ShareCommands *mShare = nullptr;
    MapHistory *mHistory = nullptr;
    FindPanel *mFind = nullptr;
    RouteOverlay *mRoutes = nullptr;
    std::unique_ptr<ImageExport> mImageExport;

    bool mEraseMode = false;
    int mSavedCursor = 0;
    int mCursor = 0;
    QCursor mCursors[3];
    int mHintMode = 0;
    QPoint mDragStart;
    bool mDragging = false;
};
