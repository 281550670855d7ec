/*
 * Runs the File menu's sharing commands: writing the current map as JSON, copying a folder of maps
 * into the archive, and merging another map into the current one. Import and merge go the same
 * way: read the source, make a plan, let a dialog show it, then act on the plan and the dialog's
 * choices, so cancelling returns before anything is copied or loaded. The merge turns both maps
 * into stored records and loads the merged records as if from a file, inside one call to the
 * history.
 */
#include "sharecommands.h"

#include "mapscene.h"
#include "mapundo.h"
#include "mapwidget.h"

#include "dialogs/archiveimportdialog.h"
#include "dialogs/mergedialog.h"
#include "mapfiles/mapexchange.h"
#include "mapfiles/mapfile.h"
#include "model/clock.h"
#include "model/prompts.h"
#include "recognition/archiveimport.h"
#include "recognition/mapmerge.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace {

// A merge reads and writes every field: nothing of either map is dropped
// on the way, whatever the settings say about files.
Settings EveryField(const Settings &settings)
{
    // Works on a copy, so the settings in use stay as they are. Load and save flags go on together
    // because MergeWith stores the current rooms by the save flags and then loads the merged map
    // with these same settings.
    Settings every = settings;
    every.loadinfoingrs = every.loadkomments = every.saveinfoingrs = every.savekomments = true;
    return every;
}

} // namespace

ShareCommands::ShareCommands(AppState &state, MapScene &scene, MapWidget &view, MapHistory &history,
                             Prompts &prompts, const Settings &settings, const Clock &clock,
                             std::function<QString()> archiveDir, QWidget *window)
    : QObject(window), mState(state), mScene(scene), mView(view), mHistory(history), mPrompts(prompts),
      mSettings(settings), mClock(clock), mArchiveDir(std::move(archiveDir)), mWindow(window)
{
    // Both are public members, so a caller can replace them before a command runs; the int they
    // return is compared with QDialog::Accepted.
    RunMergeDialog = [](MergeDialog &dialog) { return dialog.exec(); };
    RunImportDialog = [](ArchiveImportDialog &dialog) { return dialog.exec(); };
}

void ShareCommands::AddToMenu(QMenu *file, QAction *before)
{
    // A null `at` makes insertAction append, which is how the import item lands at the end of the
    // submenu.
    auto add = [&](QMenu *menu, QAction *at, const char *name, const QString &text, void (ShareCommands::*slot)()) {
        auto *action = new QAction(text, menu);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        menu->insertAction(at, action);
        return action;
    };
    add(file, before, "NExportJson", QStringLiteral("Экспорт в &JSON…"), &ShareCommands::ExportJson);
    add(file, before, "NMergeMap", QStringLiteral("Объ&единить с картой…"), &ShareCommands::MergeWithMap);
    // "Архив карт" becomes a submenu: the archive window and the import.
    QAction *archive = file->findChild<QAction *>(QStringLiteral("NArchive"));
    // findChild looks through the menu's QObject children. An action that is shown in the menu but
    // owned by another object is found through actions() instead.
    if (!archive) {
        for (QAction *a : file->actions())
            if (a->objectName() == QLatin1String("NArchive"))
                archive = a;
    }
    if (!archive)
        return;
    // The order matters: the submenu takes the item's caption before the item is renamed, and is
    // inserted while the item is still in the menu to mark the place. removeAction does not delete
    // the action, so the same object moves into the submenu with its connections intact.
    auto *submenu = new QMenu(archive->text(), file);
    submenu->setObjectName(QStringLiteral("NArchiveMenu"));
    file->insertMenu(archive, submenu);
    file->removeAction(archive);
    archive->setText(QStringLiteral("&Открыть архив…"));
    submenu->addAction(archive);
    add(submenu, nullptr, "NArchiveImport", QStringLiteral("&Импортировать…"), &ShareCommands::ImportArchive);
}

void ShareCommands::ExportJson()
{
    if (!mState.CurrentMap) {
        mPrompts.Information(QStringLiteral("Нет карты для сохранения"));
        return;
    }
    QString path = mPrompts.SaveFileName(QStringLiteral("*.json"), QStringLiteral("json"));
    if (path.isEmpty())
        return;
    // A name typed as "cave" becomes "cave.json".
    if (!HasJsonExtension(path))
        path += QStringLiteral(".json");
    const Outcome outcome = WhileWorking(mPrompts, [&] { return SaveMap(mState, path, mSettings); });
    if (!outcome.ok())
        mPrompts.Information(outcome.Error);
}

void ShareCommands::ImportArchive()
{
    const QString source = mPrompts.Folder(QStringLiteral("Папка с картами для импорта в архив"));
    if (source.isEmpty())
        return;
    const QString archive = mArchiveDir();
    if (!QFileInfo(archive).isDir()) {
        mPrompts.Information(QStringLiteral("Папка архива «%1» не найдена").arg(QDir::toNativeSeparators(archive)));
        return;
    }
    const ArchiveImportPlan plan = WhileWorking(mPrompts, [&] { return PlanArchiveImport(source, archive); });
    // Identical maps or problems alone are enough to open the dialog, since the plan handed to it
    // holds them too.
    if (plan.New.isEmpty() && plan.Same.isEmpty() && plan.Identical.isEmpty() && plan.Problems.isEmpty()) {
        mPrompts.Information(QStringLiteral("В папке «%1» нет карт.").arg(QDir::toNativeSeparators(source)));
        return;
    }
    ArchiveImportDialog dialog(plan, source, mWindow);
    if (RunImportDialog(dialog) != QDialog::Accepted)
        return;
    // New maps are copied without a further choice; of those in Same, just the ones chosen in the
    // dialog go along.
    QStringList files = plan.New + dialog.SameChosen();
    std::sort(files.begin(), files.end());
    QStringList added;
    const Outcome outcome =
        WhileWorking(mPrompts, [&] { return CopyIntoArchive(source, files, archive, mClock.Now(), &added); });
    QString text = added.isEmpty() ? QStringLiteral("Ничего не добавлено в архив.")
                                   : QStringLiteral("В архив добавлено карт: %1 (%2).")
                                         .arg(added.size())
                                         .arg(added.join(QStringLiteral(", ")));
    // The error is added to the count instead of replacing it: a copy that stopped halfway still
    // names the maps that did get in.
    if (!outcome.ok())
        text += QLatin1Char('\n') + outcome.Error;
    mPrompts.Information(text);
}

void ShareCommands::MergeWithMap()
{
    if (!mState.CurrentMap) {
        mPrompts.Information(QStringLiteral("Нет карты для объединения"));
        return;
    }
    const QString path = mPrompts.OpenFileName(QStringLiteral("*.map *.json"), QStringLiteral("map"));
    if (!path.isEmpty())
        MergeWith(path);
}

bool ShareCommands::MergeWith(const QString &path)
{
    if (!mState.CurrentMap)
        return false;
    QVector<TMapFileRecord> theirs;
    const Outcome read = WhileWorking(mPrompts, [&] { return ReadMapRecords(path, &theirs); });
    if (!read.ok()) {
        mPrompts.Information(read.Error);
        return false;
    }
    const Settings every = EveryField(mSettings);
    QVector<TMapFileRecord> mine;
    // Deleted rooms are skipped, so a place in `mine` is not a room index. With rooms 0 and 2
    // present and 1 deleted, roomOf is {0, 2}, and record 1 leads back to room 2.
    QVector<int> roomOf;
    const TMap &map = *mState.CurrentMap;
    for (int i = 0; i < map.RoomCount(); ++i)
        if (RoomIsPresent(map, i)) {
            mine.append(StoredRecordOf(map, i, every.saveinfoingrs, every.savekomments));
            roomOf.append(i);
        }
    const MapMergePlan plan = PlanMapMerge(mine, theirs);
    if (plan.Added.isEmpty() && plan.Conflicts.isEmpty()) {
        mPrompts.Information(QStringLiteral("Карта «%1» не добавляет ничего нового: все её комнаты уже есть.")
                                 .arg(QFileInfo(path).fileName()));
        return false;
    }
    MergeDialog dialog(plan, QFileInfo(path).fileName(), mWindow);
    // The lambda refers to locals, which is fine because the dialog is a local too and ends with
    // them. An index outside roomOf gives -1, which FrameRoom ignores.
    connect(&dialog, &MergeDialog::roomChosen, this,
            [&](int mineIndex) { FrameRoom(roomOf.value(mineIndex, -1), &dialog); });
    if (RunMergeDialog(dialog) != QDialog::Accepted)
        return false;
    const QVector<TMapFileRecord> merged = ApplyMapMerge(plan, dialog.Choices());
    return mHistory.WholeMap(QStringLiteral("Объединение с картой"), [&] {
        // The merged records are written to memory and read back by the ordinary loader in Replace
        // mode, so the merge needs no way of its own to build rooms. `bytes` must outlive
        // `buffer`, which reads from it.
        QByteArray bytes = MapFileBytes(merged);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const bool archiveMerged = mState.ArchiveMerged;
        const Outcome outcome = LoadMapFromDevice(mState, mScene, buffer, path, LoadMode::Replace, every);
        if (!outcome.ok()) {
            mPrompts.Information(outcome.Error);
            return false;
        }
        // Whatever the load did to this flag, a successful merge puts back the value from before
        // it.
        mState.ArchiveMerged = archiveMerged;
        return true;
    });
}

void ShareCommands::FrameRoom(int room, const QWidget *cover)
{
    TMap *map = mState.CurrentMap.get();
    if (!map || room < 0 || room >= map->RoomCount())
        return;
    mScene.ShowSelectionMarker(*map, room);
    // The room goes to the middle of the map area, or of the larger part
    // of it above or below the dialog when the dialog lies over the middle.
    QRect free = mView.UncoveredRect();
    if (cover && cover->isVisible()) {
        const QRect over(mView.viewport()->mapFromGlobal(cover->frameGeometry().topLeft()),
                         cover->frameGeometry().size());
        // Coordinates are the viewport's. With a free part from 40 to 639 and a dialog from 240 to
        // 439, `above` is 40 to 239 and `below` 440 to 639; both are 200 high, and a tie goes to
        // `above`.
        QRect above = free, below = free;
        above.setBottom(qMin(free.bottom(), over.top() - 1));
        below.setTop(qMax(free.top(), over.bottom() + 1));
        const QRect &larger = above.height() >= below.height() ? above : below;
        // A strip lower than 70 is not used: the room is then centred in the whole free part, even
        // if the dialog covers it.
        if (over.intersects(free) && larger.height() >= 70)
            free = larger;
    }
    const RoomGrid::Position at = map->PositionOf(room);
    mView.ShowClientAt(QPointF(at.x, at.y), QRectF(free).center());
}
