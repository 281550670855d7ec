#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

struct AppState;
class ArchiveImportDialog;
class Clock;
class MapHistory;
class MapScene;
class MapWidget;
class MergeDialog;
class Prompts;
class QAction;
class QMenu;
class QWidget;
struct Settings;

// Sharing maps with friends, from the File menu: "Экспорт в JSON…",
// "Архив карт → Импортировать…" and "Объединить с картой…". A merge is one
// step of the history; the import only adds files to the archive.
class ShareCommands : public QObject
{
    Q_OBJECT
public:
    ShareCommands(AppState &state, MapScene &scene, MapWidget &view, MapHistory &history, Prompts &prompts,
                  const Settings &settings, const Clock &clock, std::function<QString()> archiveDir,
                  QWidget *window);

    // Adds the three items to `file` before `before`, and turns its item
    // NArchive into the submenu "Архив карт" holding it and the import.
    void AddToMenu(QMenu *file, QAction *before);

    void ExportJson();
    void ImportArchive();
    // Asks for the friend's map, then MergeWith.
    void MergeWithMap();
    // Merges the map at `path` into the current one through the conflicts
    // dialog; true when the map changed.
    bool MergeWith(const QString &path);

    // How the dialogs run: exec() unless a test says otherwise.
    std::function<int(MergeDialog &)> RunMergeDialog;
    std::function<int(ArchiveImportDialog &)> RunImportDialog;

private:
    // Puts the selection frame on the room and brings it into view, clear
    // of `cover` (the dialog) where the map area leaves room for that.
    void FrameRoom(int room, const QWidget *cover);

    AppState &mState;
    MapScene &mScene;
    MapWidget &mView;
    MapHistory &mHistory;
    Prompts &mPrompts;
    const Settings &mSettings;
    const Clock &mClock;
    std::function<QString()> mArchiveDir;
    QWidget *mWindow;
};
