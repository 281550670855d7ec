/*
 * Carries out the archive window's commands on the current map and on the archive's entries.
 * Opening and merging do their work inside WhileWorking, show the error of a failed Outcome to the
 * player and return whether it succeeded. Moving an entry shows nothing itself: it hands the
 * Outcome back to its caller.
 */
#include "archivecommands.h"

#include "recognition.h"

#include "mapfiles/archive.h"
#include "mapfiles/mapfile.h"
#include "model/centring.h"
#include "model/filereason.h"
#include "model/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool OpenArchivedMap(AppState &state, MapView &view, Prompts &prompts, const QString &archiveFolder,
                     const QString &name, const Settings &settings)
{
    if (state.CurrentMap && !prompts.Question(QStringLiteral("Карта этого лабиринта будет потеряна, продолжить?")))
        return false;
    const Outcome outcome = WhileWorking(prompts, [&] {
        return LoadMap(state, view, ArchiveEntryPath(archiveFolder, name), LoadMode::Replace, settings);
    });
    if (!outcome.ok()) {
        prompts.Information(outcome.Error);
        return false;
    }
    return true;
}

bool MergeArchivedMap(AppState &state, MapView &view, Prompts &prompts, const QString &archiveFolder,
                      const QString &name, const Settings &settings)
{
    if (!state.CurrentMap) {
        prompts.Information(QStringLiteral("Подгружать не во что: начните карту или откройте архивную."));
        return false;
    }
    const Outcome outcome = WhileWorking(prompts, [&] {
        CentreMap(state, view);
        return MergeFromArchive(state, view, archiveFolder, name, settings);
    });
    if (!outcome.ok()) {
        prompts.Information(outcome.Error);
        return false;
    }
    return true;
}

QString RemovedMapsFolder(const QString &archiveFolder)
{
    QString folder = QDir::cleanPath(archiveFolder);
    // cleanPath drops a trailing slash, so "maps/" gives "maps-removed/". The root and an empty
    // path have no name to extend and give "/maps-removed/" instead.
    if (folder.isEmpty() || folder == QStringLiteral("/"))
        folder = QStringLiteral("/maps");
    return folder + QStringLiteral("-removed/");
}

Outcome MoveArchiveEntry(const QString &fromFolder, const QString &toFolder, const QString &name,
                         QString *movedAs)
{
    const QString from = ArchiveEntryPath(fromFolder, name);
    const QString target = QDir::toNativeSeparators(toFolder);
    // exists() follows links and is false for a link whose target is gone; the isSymLink test lets
    // such a link be moved too.
    if (!QFileInfo::exists(from) && !QFileInfo(from).isSymLink())
        return Outcome::Failure(QStringLiteral("Не удалось перенести «%1»: его уже нет.")
                                    .arg(QDir::toNativeSeparators(from)));
    if (!QDir().mkpath(toFolder))
        return Outcome::Failure(QStringLiteral("Не удалось создать папку «%1».").arg(target));
    const QFileInfo info(name);
    // "a.b.map" splits into "a.b" and ".map", so the number goes before the last suffix: "a.b
    // (2).map". For ".hidden" the base name is empty, and the whole name becomes the stem:
    // ".hidden (2)".
    const QString stem = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix = info.completeBaseName().isEmpty() || info.suffix().isEmpty()
        ? QString()
        : QLatin1Char('.') + info.suffix();
    QString free = name;
    // Counts up until the name is neither an existing entry nor a link in the target folder;
    // without the link test a link whose target is gone would pass for a free name.
    for (int n = 2; QFileInfo::exists(ArchiveEntryPath(toFolder, free)) || QFileInfo(ArchiveEntryPath(toFolder, free)).isSymLink(); ++n)
        free = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix);
    // A rename: the entry is whole in one place or the other, never copied.
    if (!QDir().rename(from, ArchiveEntryPath(toFolder, free)))
        return Outcome::Failure(QStringLiteral("Не удалось перенести «%1» в папку «%2».")
                                    .arg(QDir::toNativeSeparators(from), target));
    if (movedAs)
        *movedAs = free;
    return Outcome::Success();
}
