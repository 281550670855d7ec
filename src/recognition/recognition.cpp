/*
 * Finds which archived maps contain the explored rooms of the current map and, if exactly one
 * does, offers to merge it. RecogniseCommand drives the run: Recognise centres the map, turns its
 * explored rooms into keys of place and corridors and tests the archive entries against them, and
 * the kind of its result selects the message, the near-miss search or the merge. The keys are held
 * twice, hashed with slots for scanning a file record by record and sorted for looking them up in
 * a file's whole key list. A successful merge sets ArchiveMerged, which makes CanRecognise refuse
 * another run.
 */
#include "recognition.h"
#include "archivelisting.h"
#include "explanation.h"
#include "recognitioncache.h"

#include "model/filereason.h"

#include "mapfiles/archive.h"
#include "mapfiles/mapfile.h"
#include "mapfiles/maprecordreader.h"
#include "model/centring.h"
#include "model/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

struct RoomKeyHash
{
    size_t operator()(const RoomKey &k) const
    {
        // The casts keep negative coordinates from filling the upper half, and the final shift
        // folds high bits into the low ones, which also matter when a table picks its bucket.
        quint64 h = quint32(k.X);
        h = h * 0x9E3779B97F4A7C15ULL ^ quint32(k.Y);
        h = h * 0x9E3779B97F4A7C15ULL ^ quint32(k.Corridors);
        return size_t(h ^ (h >> 29));
    }
};

// The distinct (X, Y, Corridors) of the explored rooms, each with its slot.
using RoomSlots = std::unordered_map<RoomKey, int, RoomKeyHash>;

QString ReadError(const QString &path, const QString &why)
{
    return ArchiveReadError(path, why);
}

// Whether the sorted keys of a file hold every explored key.
bool HoldsAll(const RoomKeys &file, const RoomKeys &explored)
{
    // The binary search needs `file` in ascending RoomKey order. With no explored keys the answer
    // is true.
    for (const RoomKey &key : explored)
        if (!std::binary_search(file.begin(), file.end(), key))
            return false;
    return true;
}

// Whether the file at `path` holds a record for every key. Reads the file
// once, stopping as soon as every key has been seen.
bool FileFits(const QString &path, const RoomSlots &keys, QString *error)
{
    // `keys` must not be empty: success is noticed only when a record brings the count down to
    // zero, so an empty set would read the whole file and end in false. Recognise skips this call
    // when no room is explored.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = ReadError(path, FileErrorReason(file, path));
        return false;
    }
    std::vector<char> seen(keys.size(), 0);
    size_t missing = keys.size();
    MapRecordReader reader(file);
    while (reader.NextBlock()) {
        for (int i = 0; i < reader.Count(); ++i) {
            const MapRecordView record = reader.Record(i);
            const auto it = keys.find(RoomKey{record.X(), record.Y(), record.Corridors()});
            // The slot marks a key as counted, so a file that repeats one record cannot use up the
            // count. With three keys wanted, two equal matching records lower `missing` from 3 to
            // 2, not to 1.
            if (it != keys.end() && !seen[size_t(it->second)]) {
                seen[size_t(it->second)] = 1;
                if (--missing == 0)
                    return true;
            }
        }
    }
    // A false answer alone does not tell a map that does not fit from a failed read; the caller
    // has to look at `error`.
    if (reader.Failed())
        *error = ReadError(path, FileErrorReason(file, path));
    return false;   // unreadable, or the file ended with keys unseen
}

} // namespace

QString ArchiveReadError(const QString &path, const QString &why)
{
    // Passing both strings to one arg call replaces the markers in a single pass, so a "%2" inside
    // the path stays as it is.
    return QStringLiteral("Не удалось прочитать «%1» из архива карт: %2")
        .arg(QDir::toNativeSeparators(path), why);
}

QString ArchiveCheckHint()
{
    return QStringLiteral("Всё, на чём спотыкается распознавание, покажет проверка архива: "
                          "«Файл → Архив карт», кнопка «Проверить архив».");
}

QString SeveralMapsText()
{
    return QStringLiteral("Данной конфигурации соответствует несколько карт,") + QChar(13)
        + QStringLiteral("исследуйте еще несколько комнат и повторите.");
}

bool CanRecognise(const AppState &state)
{
    // Recognise makes the room tests again itself but does not look at ArchiveMerged, so that
    // condition holds only where this is asked first.
    return state.CurrentMap && state.CurrentMap->RoomCount() >= MinimumRecognitionRooms && !state.ArchiveMerged;
}

RecognitionResult Recognise(AppState &state, MapView &view, const QString &archiveFolder,
                            RecognitionCache *cache)
{
    RecognitionResult result;
    if (!state.CurrentMap || state.CurrentMap->RoomCount() < MinimumRecognitionRooms) {
        result.kind = RecognitionResult::TooFew;
        return result;
    }
    // Centring has to come before the keys are built, since they take the rooms' positions as they
    // stand afterwards.
    CentreMap(state, view);

    RoomSlots wanted;
    RoomKeys explored;
    const TMap &map = *state.CurrentMap;
    for (int i = 0; i < map.RoomCount(); ++i) {
        const RoomBody &room = map.Rooms[size_t(i)];
        // An unexplored room counts towards the minimum above but puts no demand on an archived
        // map.
        if (room.Unexplored)
            continue;
        const RoomGrid::Position at = map.PositionOf(i);
        const RoomKey key{at.x, at.y, room.Corridors};
        // Slots run 0, 1, 2 and so on without gaps, as FileFits uses them to index its flags. Only
        // a new key is added to `explored`, so both forms hold the same distinct keys.
        if (wanted.emplace(key, int(wanted.size())).second)
            explored.push_back(key);
    }
    std::sort(explored.begin(), explored.end());

    // With a cache, the cache decides whether the folder must be listed.
    std::vector<ArchiveEntry> listed;
    // `listed` is declared outside the branch so that the reference below can stay bound to it for
    // the whole run.
    if (!cache)
        listed = ListArchive(archiveFolder);
    const std::vector<ArchiveEntry> &entries = cache ? cache->Entries(archiveFolder) : listed;

    // An entry whose name is not UTF-8 can be neither read nor merged, and
    // is reported like any unreadable one, whatever the map.
    for (const ArchiveEntry &entry : entries) {
        if (!entry.Nameable) {
            result.kind = RecognitionResult::Error;
            result.error = ReadError(ArchiveEntryPath(archiveFolder, entry.Name), UnnamableFileReason());
            return result;
        }
    }

    // With no explored room nothing is read, so the cache is left out. Otherwise Begin is matched
    // by one Finish on either way out of the loop: false after an error, true once the entries are
    // through.
    const bool cached = cache && !explored.empty();
    if (cached)
        cache->Begin(archiveFolder);
    for (const ArchiveEntry &entry : entries) {
        // With no explored room this stays true, and folders and special files count as candidates
        // too.
        bool fits = true;
        if (!explored.empty()) {
            // Made only for a file read or an error: a warm run takes most
            // files from the cache and needs no path.
            const auto path = [&] { return ArchiveEntryPath(archiveFolder, entry.Name); };
            QString error;
            if (entry.Type != ArchiveEntry::File) {
                error = ReadError(path(), entry.Type == ArchiveEntry::Folder ? QStringLiteral("это папка, а не файл")
                                                                             : SpecialFileReason());
            } else if (cached) {
                const QByteArray name = entry.RawName.isEmpty() ? entry.Name.toUtf8() : entry.RawName;
                // A file that may not be read is read all the same, so that it
                // gives the error it gives without the cache.
                const RoomKeys *kept = entry.Readable ? cache->Find(name, entry.Size, entry.ModifiedNs) : nullptr;
                RoomKeys keys;
                if (kept) {
                    fits = HoldsAll(*kept, explored);
                } else if (ReadRoomKeys(path(), &keys, &error)) {
                    fits = HoldsAll(keys, explored);
                    // Storing comes after HoldsAll because the move gives the keys away.
                    cache->Store(name, entry.Size, entry.ModifiedNs, std::move(keys));
                }
            } else {
                fits = FileFits(path(), wanted, &error);
            }
            // The text is the only sign of failure: `fits` is still true when ReadRoomKeys fails,
            // so an empty error there would count the entry as a candidate.
            if (!error.isEmpty()) {
                if (cached)
                    cache->Finish(false);
                // A fresh result drops the candidates gathered before the failing entry, so what
                // is returned does not hint at how far the run got.
                RecognitionResult failed;
                failed.kind = RecognitionResult::Error;
                failed.error = error;
                return failed;
            }
        }
        if (fits) {
            ++result.candidates;
            // Each fitting entry overwrites the name, which is therefore meaningful only with a
            // single candidate; it is cleared below for the other outcomes.
            result.foundName = entry.Name;
            result.candidateNames.append(entry.Name);
        }
    }
    if (cached)
        cache->Finish(true);
    result.kind = result.candidates == 0 ? RecognitionResult::None
        : result.candidates == 1         ? RecognitionResult::Found
                                         : RecognitionResult::Several;
    if (result.kind != RecognitionResult::Found)
        result.foundName.clear();
    return result;
}

Outcome MergeFromArchive(AppState &state, MapView &view, const QString &archiveFolder,
                         const QString &name, const Settings &settings)
{
    const Outcome outcome = LoadMap(state, view, ArchiveEntryPath(archiveFolder, name),
                                    LoadMode::Merge, settings);
    // A failed load leaves the flag as it was, so recognition can be asked for again.
    if (outcome.ok())
        state.ArchiveMerged = true;
    return outcome;
}

bool RecogniseCommand(AppState &state, MapView &view, Prompts &prompts, const QString &folder,
                      const Settings &settings, RecognitionResult *outcome, RecognitionCache *cache)
{
    const RecognitionResult result = WhileWorking(prompts, [&] { return Recognise(state, view, folder, cache); });
    // Copied before any message is shown, so the caller has the result on every return path. The
    // near-miss fields are filled in later, directly in the caller's copy.
    if (outcome)
        *outcome = result;
    switch (result.kind) {
    case RecognitionResult::TooFew:
        prompts.Information(QStringLiteral("Недостаточно исследованных комнат"));
        return false;
    case RecognitionResult::Error:
        prompts.Information(result.error + QChar(13) + ArchiveCheckHint());
        return false;
    case RecognitionResult::None: {
        prompts.Information(QStringLiteral("В архиве эта карта не найдена."));
        // Recognise has already centred the map at this point, and the search works on that state.
        // A Room of -1 means no near miss, and nothing more is shown.
        const NearMiss miss = WhileWorking(prompts, [&] { return FindNearMiss(state, folder); });
        if (miss.Room >= 0) {
            // The room is framed, as a click frames it, while the message
            // names it.
            view.FrameRoom(*state.CurrentMap, miss.Room);
            const bool show = prompts.InformationWithAction(NearMissText(state, miss), QStringLiteral("Показать"));
            if (outcome) {
                outcome->nearMissRoom = miss.Room;
                outcome->showNearMiss = show;
            }
        }
        return false;
    }
    case RecognitionResult::Several:
        prompts.Information(SeveralMapsText());
        return false;
    case RecognitionResult::Found:
        break;
    }
    // Declining returns before the merge, so the map keeps only the centring and ArchiveMerged is
    // not set.
    if (!prompts.QuestionAboutMap(QStringLiteral("Карта найдена, подгрузить?"),
                                  ArchiveEntryPath(folder, result.foundName)))
        return false;
    const Outcome merged = WhileWorking(prompts, [&] {
        return MergeFromArchive(state, view, folder, result.foundName, settings);
    });
    if (!merged.ok()) {
        prompts.Information(merged.Error);
        return false;
    }
    return true;
}
