// Feeds arbitrary recovery folders to what the editor reads at start: the
// note naming the map's own file and the map itself, for the map of the
// last run and the one kept aside, then restores the map as the editor
// does (every text read). The first byte picks which files are there, the
// second the note's length (scaled); the rest is the note, then the map.

#include "fuzzsupport.h"

#include "mapfiles/mapfile.h"
#include "mapfiles/maprecord.h"
#include "mapfiles/recoveryfile.h"
#include "model/nullmapview.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void Restore(const RecoveryFile::Found &found, qint64 mapBytes)
{
    if (!found.Exists())
        return;
    Check(found.Rooms == int(mapBytes / MapRecordSize));
    Check(!found.Original.contains(QLatin1Char('\n')));
    Settings all;
    all.loadinfoingrs = true;
    all.loadkomments = true;
    AppState state;
    NullMapView view;
    const Outcome loaded = LoadMap(state, view, found.MapPath, LoadMode::Replace, all);
    // Loading may add rooms (where corridors lead) but never loses a whole
    // record's room.
    if (loaded.ok() && found.Rooms > 0)
        Check(state.CurrentMap && state.CurrentMap->RoomCount() >= found.Rooms);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t control = data[0];
    const qsizetype noteLength = qMin<qsizetype>(qsizetype(data[1]) * 16, qsizetype(size - 2));
    const QByteArray note(reinterpret_cast<const char *>(data + 2), noteLength);
    const QByteArray map(reinterpret_cast<const char *>(data + 2 + noteLength), qsizetype(size - 2) - noteLength);

    const QString folder = Folder().filePath(QStringLiteral("unsaved"));
    QDir(folder).removeRecursively();
    Check(QDir().mkpath(folder));
    const QString stem = (control & 1) ? QStringLiteral("/kept") : QStringLiteral("/unsaved");
    if (control & 2)
        Put(folder + stem + QStringLiteral(".name"), note);
    if (control & 4)
        Put(folder + stem + QStringLiteral(".map"), map);
    if ((control & 8) && !(control & 2)) // the note as a folder
        Check(QDir().mkpath(folder + stem + QStringLiteral(".name")));

    const RecoveryFile recovery(folder);
    const QList<RecoveryFile::Found> left = recovery.Left();
    Check(left.size() <= 1);
    const RecoveryFile::Found found = left.value(0);
    Check(((control & 4) != 0) == found.Exists());
    Check(((control & 8) && !(control & 2) && (control & 4)) == !found.Problem.isEmpty());
    Restore(found, map.size());
    for (const RecoveryFile::Found &each : left)
        recovery.Release(each);
    return 0;
}
