#include "archivefind.h"

#include "recognition.h"

#include "mapfiles/archive.h"
#include "mapfiles/mapfile.h"
#include "model/filereason.h"
#include "model/nullmapview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

ArchiveFindResult FindInArchive(const QString &archiveFolder, const RoomQuery &query,
                                const Settings &settings)
{
    ArchiveFindResult result;
    const QDir dir(archiveFolder);
    if (archiveFolder.isEmpty() || !dir.exists())
        return result;
    QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Unsorted);
    // Names the listing cannot give (not UTF-8) are entries no one can read.
    const QStringList unnamable = UnnamableEntries(archiveFolder);
    if (!unnamable.isEmpty()) {
        result.Error = ArchiveReadError(ArchiveEntryPath(archiveFolder, unnamable.first()), UnnamableFileReason());
        return result;
    }
    std::sort(names.begin(), names.end());

    for (const QString &name : names) {
        const QString path = ArchiveEntryPath(archiveFolder, name);
        const QFileInfo info(path);
        if (!info.isFile()) {
            result.Error = ArchiveReadError(path, info.isDir() ? QStringLiteral("это папка, а не файл")
                                                               : SpecialFileReason());
            break;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.Error = ArchiveReadError(path, FileErrorReason(file, path));
            break;
        }
        AppState state;
        NullMapView view;
        const Outcome outcome = LoadMapFromDevice(state, view, file, path, LoadMode::Replace, settings);
        if (!outcome.ok()) {
            result.Error = outcome.Error;
            break;
        }
        std::vector<qint32> rooms = FindRooms(*state.CurrentMap, query);
        if (!rooms.empty())
            result.Maps.push_back(ArchiveHit{name, std::move(rooms)});
    }
    if (!result.ok())
        result.Maps.clear();
    return result;
}
