#include "recognition.h"
#include "explanation.h"

#include "model/filereason.h"

#include "mapfiles/archive.h"
#include "mapfiles/mapfile.h"
#include "model/centring.h"
#include "model/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <unordered_map>
#include <vector>

namespace {

constexpr int RecordsPerRead = 81;   // about 64 KiB a read

struct RoomKey
{
    qint32 x, y, corridors;
    bool operator==(const RoomKey &o) const { return x == o.x && y == o.y && corridors == o.corridors; }
};

struct RoomKeyHash
{
    size_t operator()(const RoomKey &k) const
    {
        quint64 h = quint32(k.x);
        h = h * 0x9E3779B97F4A7C15ULL ^ quint32(k.y);
        h = h * 0x9E3779B97F4A7C15ULL ^ quint32(k.corridors);
        return size_t(h ^ (h >> 29));
    }
};

// The distinct (X, Y, Corridors) of the explored rooms, each with its slot.
using RoomKeys = std::unordered_map<RoomKey, int, RoomKeyHash>;

QString ReadError(const QString &path, const QString &why)
{
    return ArchiveReadError(path, why);
}

// Whether the file at `path` holds a record for every key. Reads the file
// once, stopping as soon as every key has been seen.
bool FileFits(const QString &path, const RoomKeys &keys, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = ReadError(path, info.isDir() ? QStringLiteral("это папка, а не файл")
                                              : SpecialFileReason());
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = ReadError(path, FileErrorReason(file, path));
        return false;
    }
    std::vector<char> seen(keys.size(), 0);
    size_t missing = keys.size();
    constexpr qint64 capacity = qint64(RecordsPerRead) * MapRecordSize;
    std::vector<char> buffer(static_cast<size_t>(capacity));
    qint64 filled = 0;
    for (;;) {
        const qint64 got = file.read(buffer.data() + filled, capacity - filled);
        if (got < 0) {
            *error = ReadError(path, FileErrorReason(file, path));
            return false;
        }
        if (got == 0)
            return false;   // the file ended with keys unseen
        filled += got;
        const qint64 whole = filled / MapRecordSize * MapRecordSize;
        for (qint64 at = 0; at < whole; at += MapRecordSize) {
            const char *record = buffer.data() + at;
            const RoomKey key{qFromLittleEndian<qint32>(record),
                              qFromLittleEndian<qint32>(record + 4),
                              qFromLittleEndian<qint32>(record + 32)};
            const auto it = keys.find(key);
            if (it != keys.end() && !seen[size_t(it->second)]) {
                seen[size_t(it->second)] = 1;
                if (--missing == 0)
                    return true;
            }
        }
        std::copy(buffer.data() + whole, buffer.data() + filled, buffer.data());
        filled -= whole;
    }
}

} // namespace

QString ArchiveReadError(const QString &path, const QString &why)
{
    return QStringLiteral("Не удалось прочитать «%1» из архива карт: %2")
        .arg(QDir::toNativeSeparators(path), why);
}

QString SeveralMapsText()
{
    return QStringLiteral("Данной конфигурации соответствует несколько карт,") + QChar(13)
        + QStringLiteral("исследуйте еще несколько комнат и повторите.");
}

bool CanRecognise(const AppState &state)
{
    return state.CurrentMap && state.CurrentMap->RoomCount() >= MinimumRecognitionRooms && !state.ArchiveMerged;
}

RecognitionResult Recognise(AppState &state, MapView &view, const QString &archiveFolder)
{
    RecognitionResult result;
    if (!state.CurrentMap || state.CurrentMap->RoomCount() < MinimumRecognitionRooms) {
        result.kind = RecognitionResult::TooFew;
        return result;
    }
    CentreMap(state, view);

    RoomKeys keys;
    for (const TRoom &room : state.CurrentMap->Rooms)
        if (!room.Unexplored)
            keys.emplace(RoomKey{room.X, room.Y, room.Corridors}, int(keys.size()));

    QStringList names;
    const QDir dir(archiveFolder);
    if (!archiveFolder.isEmpty() && dir.exists())
        names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                              QDir::Unsorted);

    // Qt's listing leaves out names that are not UTF-8; such an entry can
    // be neither read nor merged, and is reported like any unreadable one.
    if (!archiveFolder.isEmpty() && dir.exists()) {
        const QStringList unnamable = UnnamableEntries(archiveFolder);
        if (!unnamable.isEmpty()) {
            result.kind = RecognitionResult::Error;
            result.error = ReadError(ArchiveEntryPath(archiveFolder, unnamable.first()), UnnamableFileReason());
            return result;
        }
    }

    for (const QString &name : names) {
        bool fits = true;
        if (!keys.empty()) {
            QString error;
            fits = FileFits(ArchiveEntryPath(archiveFolder, name), keys, &error);
            if (!error.isEmpty()) {
                result.kind = RecognitionResult::Error;
                result.error = error;
                result.candidates = 0;
                result.foundName.clear();
                result.candidateNames.clear();
                return result;
            }
        }
        if (fits) {
            ++result.candidates;
            result.foundName = name;
            result.candidateNames.append(name);
        }
    }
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
    if (outcome.ok())
        state.ArchiveMerged = true;
    return outcome;
}

bool RecogniseCommand(AppState &state, MapView &view, Prompts &prompts, const QString &dataDir,
                      const Settings &settings, RecognitionResult *outcome)
{
    const QString folder = ArchiveFolder(dataDir);
    const RecognitionResult result = WhileWorking(prompts, [&] { return Recognise(state, view, folder); });
    if (outcome)
        *outcome = result;
    switch (result.kind) {
    case RecognitionResult::TooFew:
        prompts.Information(QStringLiteral("Недостаточно исследованных комнат"));
        return false;
    case RecognitionResult::Error:
        prompts.Information(result.error);
        return false;
    case RecognitionResult::None: {
        prompts.Information(QStringLiteral("В архиве эта карта не найдена."));
        const NearMiss miss = WhileWorking(prompts, [&] { return FindNearMiss(state, folder); });
        if (miss.Room >= 0)
            prompts.Information(NearMissText(state, miss));
        return false;
    }
    case RecognitionResult::Several:
        prompts.Information(SeveralMapsText());
        return false;
    case RecognitionResult::Found:
        break;
    }
    if (!prompts.Question(QStringLiteral("Карта найдена, подгрузить?")))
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
