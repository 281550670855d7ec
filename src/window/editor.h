#pragma once

#include "ingredients/catalogue.h"
#include "model/mapdocument.h"
#include "model/clock.h"
#include "settings/datafolders.h"
#include "settings/settings.h"
#include "settings/settingsmodel.h"

#include <functional>
#include <memory>

class AboutDialog;
class CatalogueDialog;
class CommentDialog;
class IngredientEntryDialog;
class IngredientViewDialog;
class KeyHelp;
class RoomPanel;
class WalkController;
class MainWindow;
class Prompts;
class RecoveryWriter;
class RoomInfoDialog;
class SettingsDialog;

// The whole editor: the state of the run, the main window and the seven
// dialogs, created in start-up order and wired together. The data folder
// ends with a separator. Prompts and the clock are the caller's, so tests
// can script them.
//
// Given one data folder, the editor runs portable: everything is there.
// Given DataFolders, it reads its pictures from the shipped folder and keeps
// the catalogue, the archive and the default autosaves in the player's,
// which an installed run makes ready (and reports when it cannot).
class Editor
{
public:
    Editor(const QString &dataDir, Prompts &prompts, const Clock &clock);
    Editor(const DataFolders &folders, Prompts &prompts, const Clock &clock);
    ~Editor();

    // The map being edited, its file, its modified state and its log of
    // changes; everything that follows the map listens to it.
    MapDocument Document;
    AppState &State = Document.State();
    Settings CurrentSettings;
    // Announces changes of CurrentSettings to the windows that show them.
    SettingsModel SettingsOwner{CurrentSettings};
    Catalogue Ingredients;

    MainWindow *Window() const { return mWindow.get(); }
    RoomInfoDialog *RoomDialog() const { return mRoom; }
    SettingsDialog *SettingsWindow() const { return mSettings; }
    AboutDialog *About() const { return mAbout; }
    IngredientEntryDialog *IngredientEntry() const { return mEntry; }
    CommentDialog *Comment() const { return mComment; }
    CatalogueDialog *CatalogueWindow() const { return mCatalogue; }
    IngredientViewDialog *IngredientView() const { return mView; }
    // Recording by walking: the keys of the map area, the room panel and
    // the key list (F1).
    WalkController *Walk() const { return mWalk; }
    RoomPanel *Panel() const { return mPanel; }
    KeyHelp *Keys() const { return mKeys; }

    // Offers a map a run left unsaved in `folder` (the player's recovery
    // folder when the program runs), then keeps this run's unsaved map
    // there. Until it is called nothing is offered or written.
    // Given `recovered` (a map another editor's start handed over, see
    // OpenRecoveredElsewhere), restores that one map instead of asking.
    RecoveryWriter *StartRecovery(const QString &folder, const QString &recovered = QString());
    // How a start that finds more than one map left unsaved opens each one
    // after the first in another editor (given its recovery file); unset,
    // those wait for the next start.
    std::function<bool(const QString &)> OpenRecoveredElsewhere;
    RecoveryWriter *Recovery() const { return mRecovery; }

    // Opens the map file named at the start. A map restored just before is
    // never replaced by it: the file is that map's own (nothing to open) or
    // opens in another editor through OpenFileElsewhere; when that fails,
    // the player is told.
    void OpenAtStart(const QString &path);
    std::function<bool(const QString &)> OpenFileElsewhere;

private:
    std::unique_ptr<MainWindow> mWindow;
    Prompts &mPrompts;
    RecoveryWriter *mRecovery = nullptr;
    RoomInfoDialog *mRoom = nullptr;
    SettingsDialog *mSettings = nullptr;
    AboutDialog *mAbout = nullptr;
    IngredientEntryDialog *mEntry = nullptr;
    CommentDialog *mComment = nullptr;
    CatalogueDialog *mCatalogue = nullptr;
    IngredientViewDialog *mView = nullptr;
    WalkController *mWalk = nullptr;
    RoomPanel *mPanel = nullptr;
    KeyHelp *mKeys = nullptr;
    void BuildWalk(Prompts &prompts);
};
