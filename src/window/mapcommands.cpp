#include "mainwindow.h"

// The commands of the File menu and the toolbar that work on the whole map:
// new, open, save, clear, archive, recognise, the archive and statistics
// windows, find, centring and the autosave. Each change of the map becomes
// a step of the history.

#include "findpanel.h"
#include "imageexport.h"
#include "legendpanel.h"
#include "mapscene.h"
#include "mapundo.h"
#include "mapwidget.h"

#include "dialogs/archivewindow.h"
#include "dialogs/candidatesdialog.h"
#include "dialogs/statisticsdialog.h"
#include "mapfiles/archive.h"
#include "mapfiles/mapfile.h"
#include "model/centring.h"
#include "model/clock.h"
#include "model/deletion.h"
#include "model/growth.h"
#include "model/prompts.h"
#include "recognition/archivecommands.h"
#include "recognition/explanation.h"
#include "recognition/recognition.h"
#include "recognition/recognitioncache.h"
#include "settings/settingsmodel.h"

#include <QFileInfo>
#include <QToolButton>

namespace {

// Archiving and recognition centre the map as the centring button does;
// when they have moved it, the view follows as it does after that button,
// showing the centre point where the opening size shows it.
class FollowCentring
{
public:
    FollowCentring(const AppState &state, MapWidget &view) : mState(state), mView(view), mBefore(FirstRoom()) {}
    ~FollowCentring()
    {
        if (FirstRoom() != mBefore)
            mView.ShowCentrePoint();
    }

private:
    QPoint FirstRoom() const
    {
        const TMap *map = mState.CurrentMap.get();
        return map && map->RoomCount() > 0 ? QPoint(map->PositionOf(0).x, map->PositionOf(0).y) : QPoint();
    }

    const AppState &mState;
    MapWidget &mView;
    QPoint mBefore;
};

} // namespace

void MainWindow::NewMap()
{
    if (mHistory->WholeMap(QStringLiteral("Новая карта"), [this] { return NewMapCommand(mState, *mScene, mPrompts); }))
        mHistory->SetFileName(QString());
}

void MainWindow::LoadMap()
{
    // A map file or a map in JSON: LoadMap tells them apart.
    const QString path = mPrompts.OpenFileName(QStringLiteral("*.map *.json"), QStringLiteral("map"));
    if (!path.isEmpty())
        OpenMap(path);
}

void MainWindow::OpenMap(const QString &path)
{
    if (mHistory->WholeMap(QStringLiteral("Загрузка карты %1").arg(QFileInfo(path).fileName()),
                           [&] { return OpenMapCommand(mState, *mScene, mPrompts, path, mSettings); }))
        mHistory->MarkSaved(path);
}

void MainWindow::SaveMap()
{
    const QString path = SaveMapCommand(mState, *mScene, mPrompts, mSettings);
    if (!path.isEmpty())
        mHistory->MarkSaved(path);
}

void MainWindow::ClearMap()
{
    mHistory->WholeMap(QStringLiteral("Очистка карты"), [this] { return ClearMapCommand(mState, *mScene, mPrompts); });
}

QString MainWindow::ArchiveDir() const
{
    QString chosen = mSettingsModel.ArchivePath();
    if (chosen.isEmpty())
        return ArchiveFolder(mPlayerDir);
    if (!chosen.endsWith(QLatin1Char('/')))
        chosen += QLatin1Char('/');
    return chosen;
}

void MainWindow::ArchiveSave()
{
    const FollowCentring follow(mState, *mView);
    ArchiveSaveCommand(mState, *mScene, mPrompts, mClock, ArchiveDir(), mSettings);
    mHistory->Commit(QStringLiteral("Центрирование карты"));
}

void MainWindow::Recognise()
{
    // The cache of the archive folder watches it, so that recognition lists
    // the folder only after something in it changed. A new folder chosen
    // drops the cache and its watch (see the connection in mainwindow.cpp).
    if (!mRecognitionCache) {
        mRecognitionCache = std::make_unique<RecognitionCache>(RecognitionCache::DefaultFile(ArchiveDir()));
        mRecognitionCache->WatchFolder();
    }
    // A cache file refused is told once; recognition goes on without it.
    const QString cacheProblem = mRecognitionCache->TakeProblem();
    if (!cacheProblem.isEmpty())
        mPrompts.Information(cacheProblem);
    RecognitionResult result;
    bool merged = false;
    {
        const FollowCentring follow(mState, *mView);
        // A merge is one step with the centring before it, or the centring alone;
        // only a merge changes the map: a map that was saved stays saved when
        // the player says No or nothing is found.
        merged = mHistory->WholeMap(QStringLiteral("Подгрузка карты из архива"), MapHistory::MoveKeepsSaved, [&] {
            if (RecogniseCommand(mState, *mScene, mPrompts, ArchiveDir(), mSettings, &result,
                                 mRecognitionCache.get())) {
                mAnalyse->setEnabled(false);
                return true;
            }
            return result.kind == RecognitionResult::Several && ShowCandidates(result);
        });
    }
    // The rooms a merge brought may reach under the toolbar or the legend:
    // the view moves on until they are clear.
    if (merged)
        mView->KeepMapClear();
    // «Показать» after a near miss: the framed room in the middle of the
    // part of the map area the toolbar and the legend leave free.
    const TMap *map = mState.CurrentMap.get();
    if (result.showNearMiss && map && result.nearMissRoom >= 0 && result.nearMissRoom < map->RoomCount()) {
        const RoomGrid::Position room = map->PositionOf(result.nearMissRoom);
        mView->ShowClientAt(QPointF(room.x, room.y), QRectF(mView->UncoveredRect()).center());
    }
}

bool MainWindow::ShowCandidates(const RecognitionResult &result)
{
    const QString folder = ArchiveDir();
    const RecognitionExplanation explanation =
        WhileWorking(mPrompts, [&] { return ExplainRecognition(mState, folder, result); });
    // The room the advice starts from is framed, so the player finds it.
    if (explanation.Decider.Room >= 0)
        mScene->ShowSelectionMarker(*mState.CurrentMap, explanation.Decider.Room);
    CandidatesDialog dialog(mState, folder, explanation, this);
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen().isEmpty())
        return false;
    const Outcome merged =
        WhileWorking(mPrompts, [&] { return MergeFromArchive(mState, *mScene, folder, dialog.Chosen(), mSettings); });
    if (!merged.ok()) {
        ShowError(merged.Error);
        return false;
    }
    mAnalyse->setEnabled(false);
    return true;
}

void MainWindow::ShowArchive()
{
    ArchiveWindow window(mState, *mScene, mPrompts, mSettings, ArchiveDir(), this);
    const FollowCentring follow(mState, *mView);
    // The window closes as accepted after it opened or merged a map.
    mHistory->WholeMap(QStringLiteral("Карта из архива"), [&] { return window.exec() == QDialog::Accepted; });
    mAnalyse->setEnabled(CanRecognise(mState));
}

void MainWindow::MergeArchived(const QString &folder, const QString &name)
{
    const FollowCentring follow(mState, *mView);
    mHistory->WholeMap(QStringLiteral("Подгрузка карты из архива"), [&] {
        return MergeArchivedMap(mState, *mScene, mPrompts, folder, name, mSettings);
    });
    mAnalyse->setEnabled(CanRecognise(mState));
}

ImageExport &MainWindow::ImageExporter()
{
    if (!mImageExport)
        mImageExport = std::make_unique<ImageExport>(mState, *mScene, *mView, mLegend, mPrompts);
    return *mImageExport;
}

void MainWindow::ExportImage()
{
    ImageExporter().Run(this);
}

void MainWindow::ShowStatistics()
{
    if (!mStatistics) {
        // It follows the document: every room a step, an undo or a redo
        // changes is counted again, and only those (with their neighbours).
        mStatistics = new StatisticsDialog(mDocument, this);
    }
    mStatistics->show();
    mStatistics->raise();
    mStatistics->activateWindow();
}

void MainWindow::ShowFind()
{
    mFind->Open();
}

void MainWindow::Centre()
{
    CentreMap(mState, *mScene);
    mView->ShowCentrePoint();
    mHistory->Commit(QStringLiteral("Центрирование карты"));
}

void MainWindow::Autosave()
{
    const Outcome outcome = ::Autosave(mState, mClock, mSettings);
    if (!outcome.ok())
        ShowError(outcome.Error);
}
