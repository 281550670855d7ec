#include "archivefind.h"

#include "recognition.h"

#include "mapfiles/archive.h"
#include "mapfiles/mapfile.h"
#include "model/filereason.h"
#include "model/nullmapview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "mapfiles/maprecord.h"
#include "model/growth.h"

#include <algorithm>

namespace {

// Whether a room that loading makes for a corridor leading nowhere (an
// unexplored room with nothing in it) meets the query.
bool MadeRoomsCanMatch(const RoomQuery &query)
{
    TRoom made;
    made.Unexplored = true;
    return RoomMatches(made, query);
}

// The rooms of the records of an open map file that match `query`, as a
// replacing load would leave them: record i becomes room i, an unexplored
// room keeps only its comment and treasure. `buffer` holds whole records. Only for a query that no room
// made by loading can meet, so that the rooms loading adds play no part.
bool MatchRecords(QFile &file, const QString &path, const RoomQuery &query, RecordTexts texts,
                  std::vector<char> &buffer, std::vector<qint32> *rooms, QString *error)
{
    const qint64 Capacity = qint64(buffer.size());
    NullMapView view;
    TRoom decoded[2];
    qint64 filled = 0;
    qint32 index = 0;
    for (;;) {
        const qint64 got = file.read(buffer.data() + filled, Capacity - filled);
        if (got < 0) {
            *error = ArchiveReadError(path, FileErrorReason(file, path));
            return false;
        }
        if (got == 0)
            return true;
        filled += got;
        const qint64 whole = filled / MapRecordSize * MapRecordSize;
        const char *previousIn = nullptr;
        for (qint64 at = 0; at < whole; at += MapRecordSize, ++index) {
            const char *in = buffer.data() + at;
            TRoom &room = decoded[index % 2];
            const TRoom &previous = decoded[(index + 1) % 2];
            room = TRoom();
            DecodeRoomRecord(room, in, texts, previousIn ? &previous : nullptr, previousIn);
            previousIn = in;
            bool matches;
            if (room.Unexplored) {
                TRoom reset = room;
                ResetRoom(reset, view);
                matches = RoomMatches(reset, query);
            } else {
                matches = RoomMatches(room, query);
            }
            if (matches)
                rooms->push_back(index);
        }
        std::copy(buffer.data() + whole, buffer.data() + filled, buffer.data());
        filled -= whole;
    }
}

} // namespace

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
    // Most queries ask for something only a record holds: the records are
    // then matched one by one, without building each map.
    const bool fast = !MadeRoomsCanMatch(query);
    // Without a text to look for only the numbers count (the treasure comes
    // with the ingredients, so their setting stays).
    RecordTexts texts;
    texts.Number = !query.Text.isEmpty();
    texts.Ingredients = settings.loadinfoingrs;
    texts.Comment = settings.loadkomments && !query.Text.isEmpty();
    std::vector<char> buffer(size_t(MapRecordSize) * 81); // about 64 KiB a read

    for (const QString &name : names) {
        const QString path = ArchiveEntryPath(archiveFolder, name);
        const QFileInfo info(path);
        if (!info.isFile()) {
            result.Error = ArchiveReadError(path, info.isDir() ? QStringLiteral("это папка, а не файл")
                                                               : SpecialFileReason());
            break;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            result.Error = ArchiveReadError(path, FileErrorReason(file, path));
            break;
        }
        std::vector<qint32> rooms;
        if (fast) {
            if (!MatchRecords(file, path, query, texts, buffer, &rooms, &result.Error))
                break;
        } else {
            AppState state;
            NullMapView view;
            const Outcome outcome = LoadMapFromDevice(state, view, file, path, LoadMode::Replace, settings);
            if (!outcome.ok()) {
                result.Error = outcome.Error;
                break;
            }
            rooms = FindRooms(*state.CurrentMap, query);
        }
        if (!rooms.empty())
            result.Maps.push_back(ArchiveHit{name, std::move(rooms)});
    }
    if (!result.ok())
        result.Maps.clear();
    return result;
}
