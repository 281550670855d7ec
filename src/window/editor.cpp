#include "editor.h"

#include "mainwindow.h"
#include "mapscene.h"

#include "dialogs/aboutdialog.h"
#include "dialogs/cataloguedialog.h"
#include "dialogs/commentdialog.h"
#include "dialogs/ingrediententrydialog.h"
#include "dialogs/ingredientviewdialog.h"
#include "dialogs/roominfodialog.h"
#include "dialogs/settingsdialog.h"
#include "model/interruptedsaves.h"
#include "model/prompts.h"
#include "model/savejournal.h"

#include <QScreen>

Editor::Editor(const QString &dataDir, Prompts &prompts, const Clock &clock)
    : CurrentSettings(DefaultSettings(dataDir))
{
    mWindow = std::make_unique<MainWindow>(State, CurrentSettings, prompts, clock, dataDir);
    MainWindow *main = mWindow.get();
    // The window opens centred on the desktop (its frame is known once shown).
    main->show();
    if (QScreen *screen = main->screen()) {
        QRect frame = main->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        main->move(frame.topLeft());
    }

    mRoom = new RoomInfoDialog(State, CurrentSettings, main);

    CurrentSettings = LoadSettings(dataDir);
    mSettings = new SettingsDialog(CurrentSettings, prompts, main);
    QObject::connect(mSettings, &SettingsDialog::autonumerationChanged, main, [this](bool on) {
        mWindow->SetAutonumerationButton(on);
        mRoom->setNumberFieldEnabled(!on);
    });
    QObject::connect(mSettings, &SettingsDialog::showkompasChanged, main,
                     [this](bool on) { mWindow->SetCompassButton(on); });
    QObject::connect(mSettings, &SettingsDialog::roomhelpChanged, main,
                     [this](int mode) { mWindow->ShowHintMode(mode); });
    QObject::connect(mSettings, &SettingsDialog::settingsApplied, main, [this] {
        mWindow->ApplyCompass(CurrentSettings.showkompas);
        mRoom->setNumberFieldEnabled(!CurrentSettings.autonumeration);
        if (State.CurrentMap)
            mWindow->Scene()->RedrawMap(*State.CurrentMap);
    });
    QObject::connect(mSettings, &SettingsDialog::autosaveDue, main, [this] { mWindow->Autosave(); });
    mSettings->showSettings();
    mSettings->ApplySettings();

    mAbout = new AboutDialog(main);

    // The entry dialog hands over to the view, so the view is made first;
    // nothing either does at creation can be seen in between.
    mView = new IngredientViewDialog(State, *main->Scene(), Ingredients, main);
    mEntry = new IngredientEntryDialog(State, Ingredients, *mView, main);
    mComment = new CommentDialog(State, main);

    // A save cut short last time is offered back before any file is read.
    SaveJournal journal;
    OfferInterruptedSaves(prompts, journal);

    const Outcome loaded = LoadCatalogue(Ingredients, dataDir);
    if (!loaded.ok())
        prompts.Information(loaded.Error);
    mCatalogue = new CatalogueDialog(Ingredients, dataDir, prompts, main);
    QObject::connect(mSettings, &SettingsDialog::catalogueRequested, main, [this] { mCatalogue->exec(); });

    QObject::connect(mRoom, &RoomInfoDialog::reapplyRequested, main, [main] { main->StartReapplyTimer(); });
    QObject::connect(mView, &IngredientViewDialog::roomChanged, main, [main] { main->Activated(); });

    main->Hooks.OpenRoomDialog = [this] { mRoom->exec(); };
    main->Hooks.OpenIngredientEntry = [this] {
        mEntry->show();
        mEntry->raise();
        mEntry->activateWindow();
    };
    main->Hooks.OpenIngredientView = [this] { mView->showNonModal(); };
    main->Hooks.OpenComment = [this] { mComment->exec(); };
    main->Hooks.OpenSettings = [this] { mSettings->exec(); };
    main->Hooks.OpenAbout = [this] { mAbout->exec(); };
    main->Hooks.AutonumerationToggled = [this](bool on) { mSettings->setAutonumeration(on); };
    main->Hooks.ShowKompasToggled = [this](bool on) { mSettings->setShowKompas(on); };
    main->Hooks.RoomHelpChanged = [this](int mode) { mSettings->setRoomHelp(mode); };

    // The toolbar copies the three settings it mirrors.
    main->SetAutonumerationButton(CurrentSettings.autonumeration);
    main->SetCompassButton(CurrentSettings.showkompas);
    main->ShowHintMode(CurrentSettings.roomhelp);
}

Editor::~Editor() = default;
