#include "editor.h"

#include <QDir>
#include <QFileInfo>

#include "mainwindow.h"
#include "mapscene.h"
#include "mapundo.h"
#include "mapwidget.h"
#include "keyhelp.h"
#include "recoverywriter.h"
#include "roompanel.h"
#include "viewmenu.h"
#include "walkcontroller.h"

#include "dialogs/aboutdialog.h"
#include "dialogs/cataloguedialog.h"
#include "mapfiles/archive.h"
#include "dialogs/commentdialog.h"
#include "dialogs/ingrediententrydialog.h"
#include "dialogs/ingredientviewdialog.h"
#include "dialogs/roominfodialog.h"
#include "dialogs/settingsdialog.h"
#include "model/interruptedsaves.h"
#include "model/prompts.h"
#include "model/savejournal.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScreen>

Editor::Editor(const QString &dataDir, Prompts &prompts, const Clock &clock)
    : Editor(PortableFolders(dataDir), prompts, clock)
{
}

Editor::Editor(const DataFolders &folders, Prompts &prompts, const Clock &clock)
    : CurrentSettings(DefaultSettings(folders.Player)), mPrompts(prompts)
{
    const QString &dataDir = folders.Player;
    mWindow = std::make_unique<MainWindow>(Document, SettingsOwner, prompts, clock, folders);
    MainWindow *main = mWindow.get();
    // The window opens where it was closed last time, with its size and
    // state; Qt brings a place that no screen shows back onto one. Without
    // a stored geometry, or with one Qt cannot read, it opens at its
    // opening size centred on the desktop (its frame is known once shown).
    const QByteArray geometry = LoadWindowGeometry();
    if (!geometry.isEmpty() && main->restoreGeometry(geometry)) {
        main->show();
    } else {
        main->show();
        if (QScreen *screen = main->screen()) {
            QRect frame = main->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            main->move(frame.topLeft());
        }
    }

    mRoom = new RoomInfoDialog(State, CurrentSettings, main);

    CurrentSettings = LoadSettings(dataDir);
    const QString storeProblem = SettingsStoreProblem();
    if (!storeProblem.isEmpty())
        prompts.Information(storeProblem);
    SettingsOwner.SetArchivePath(LoadArchivePath());
    mSettings = new SettingsDialog(SettingsOwner, prompts, main);
    mSettings->setUsualArchiveFolder(ArchiveFolder(dataDir));
    QObject::connect(&SettingsOwner, &SettingsModel::AutonumerationChanged, main,
                     [this](bool on) { mRoom->setNumberFieldEnabled(!on); });
    QObject::connect(mSettings, &SettingsDialog::settingsApplied, main, [this] {
        mWindow->ApplyCompass(CurrentSettings.showkompas);
        mRoom->setNumberFieldEnabled(!CurrentSettings.autonumeration);
        if (State.CurrentMap)
            mWindow->Scene()->RedrawMap(*State.CurrentMap);
    });
    QObject::connect(mSettings, &SettingsDialog::autosaveDue, main, [this] { mWindow->Autosave(); });
    mSettings->showSettings();
    mSettings->applySettings();

    mAbout = new AboutDialog(main);

    // The entry dialog hands over to the view, so the view is made first;
    // nothing either does at creation can be seen in between.
    mView = new IngredientViewDialog(State, *main->Scene(), Ingredients, main);
    mEntry = new IngredientEntryDialog(State, Ingredients, *mView, main);
    mComment = new CommentDialog(State, main);

    // A save cut short last time is offered back before any file is read.
    SaveJournal journal;
    OfferInterruptedSaves(prompts, journal);

    // An installed run's first start makes the player's folder; the catalogue
    // is then read from there.
    const Outcome prepared = PreparePlayerFolder(folders);
    if (!prepared.ok())
        prompts.Information(prepared.Error);
    QStringList settled;
    const Outcome loaded = LoadCatalogue(Ingredients, dataDir, &settled);
    for (const QString &notice : settled)
        prompts.Information(notice);
    if (!loaded.ok())
        prompts.Information(loaded.Error);
    mCatalogue = new CatalogueDialog(Ingredients, dataDir, prompts, main);
    QObject::connect(mSettings, &SettingsDialog::catalogueRequested, main, [this] { mCatalogue->exec(); });

    QObject::connect(mRoom, &RoomInfoDialog::reapplyRequested, main, [main] { main->StartReapplyTimer(); });
    QObject::connect(mView, &IngredientViewDialog::roomChanged, main, [main] { main->Activated(); });
    // Every change a dialog makes to the map is a step of the history; the
    // ingredient view lets go of its room when the map is replaced.
    MapHistory *history = main->History();
    auto commit = [history](const QString &what) { history->Commit(what); };
    QObject::connect(mView, &IngredientViewDialog::mapEdited, history, commit);
    QObject::connect(mEntry, &IngredientEntryDialog::mapEdited, history, commit);
    QObject::connect(mComment, &CommentDialog::mapEdited, history, commit);
    QObject::connect(&Document, &MapDocument::MapReplaced, mView, &IngredientViewDialog::forgetRoom);

    QObject::connect(main, &MainWindow::RoomDialogRequested, mRoom, &QDialog::exec);
    QObject::connect(main, &MainWindow::IngredientEntryRequested, mEntry, [this] {
        mEntry->show();
        mEntry->raise();
        mEntry->activateWindow();
    });
    QObject::connect(main, &MainWindow::IngredientViewRequested, mView, &IngredientViewDialog::showNonModal);
    QObject::connect(main, &MainWindow::CommentRequested, mComment, &QDialog::exec);
    QObject::connect(main, &MainWindow::SettingsRequested, mSettings, &QDialog::exec);
    QObject::connect(main, &MainWindow::AboutRequested, mAbout, &QDialog::exec);

    BuildWalk(prompts);

    // The toolbar copies the three settings it mirrors.
    main->SetAutonumerationButton(CurrentSettings.autonumeration);
    main->SetCompassButton(CurrentSettings.showkompas);
    main->ShowHintMode(CurrentSettings.roomhelp);
}

Editor::~Editor() = default;

void Editor::BuildWalk(Prompts &prompts)
{
    MainWindow *main = mWindow.get();
    mWalk = new WalkController(State, CurrentSettings, prompts, main);
    mPanel = new RoomPanel(State, *mWalk, main->View(), main);
    mKeys = new KeyHelp(main);
    QObject::connect(mWalk, &WalkController::HelpRequested, mKeys, &KeyHelp::ShowKeys);
    // Every change, the dialogs' included, is a step of the history: the
    // panel shows the room again after each.
    QObject::connect(main->History(), &MapHistory::Changed, mPanel, &RoomPanel::Refresh);
    QObject::connect(main->History(), &MapHistory::Applied, mPanel, &RoomPanel::Refresh);
    QObject::connect(mView, &IngredientViewDialog::roomChanged, mPanel, &RoomPanel::Refresh);

    if (auto *view = main->findChild<ViewMenu *>()) {
        view->addSeparator();
        QAction *panel = mPanel->toggleViewAction();
        panel->setText(QStringLiteral("Панель &комнаты"));
        panel->setObjectName(QStringLiteral("NRoomPanel"));
        view->addAction(panel);
        QAction *keys = view->addAction(QStringLiteral("К&лавиши…"));
        keys->setObjectName(QStringLiteral("NKeys"));
        keys->setShortcut(QKeySequence::HelpContents);
        QObject::connect(keys, &QAction::triggered, mKeys, &KeyHelp::ShowKeys);
    }
}

RecoveryWriter *Editor::StartRecovery(const QString &folder, const QString &recovered)
{
    if (mRecovery)
        return mRecovery;
    MainWindow *main = mWindow.get();
    mRecovery = new RecoveryWriter(Document, *main->Scene(), *main->History(), mPrompts, folder, main);
    // Closing asks nothing: what is unsaved is on disk before the end.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, mRecovery, &RecoveryWriter::Flush);
    mRecovery->SetOpenElsewhere(OpenRecoveredElsewhere);
    if (recovered.isEmpty())
        mRecovery->Offer();
    else if (!mRecovery->OfferOne(recovered))
        mPrompts.Information(QStringLiteral("Несохранённую карту «%1» не удалось восстановить: её уже открыло "
                                            "другое окно или её нет.")
                                 .arg(QDir::toNativeSeparators(recovered)));
    return mRecovery;
}

void Editor::OpenAtStart(const QString &path)
{
    if (!mRecovery || !mRecovery->RestoredMap()) {
        mWindow->OpenMap(path);
        return;
    }
    const QString own = mRecovery->RestoredOriginal();
    if (!own.isEmpty() && QFileInfo(own).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        return;
    if (OpenFileElsewhere && OpenFileElsewhere(path))
        return;
    mPrompts.Information(QStringLiteral("Карта «%1» не открыта, чтобы не заменить восстановленную. "
                                        "Откройте её после сохранения восстановленной карты.")
                             .arg(QDir::toNativeSeparators(path)));
}
