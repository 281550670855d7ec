#include "mapfile.h"

#include "mapexchange.h"
#include "maprecordreader.h"
#include "model/filereason.h"
#include "model/safefilewriter.h"

#include "model/deletion.h"
#include "model/growth.h"
#include "model/prompts.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString OpenError(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удалось открыть файл «%1»: %2").arg(Shown(path), reason);
}

QString ReadError(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(Shown(path), reason);
}

QString WriteError(const QString &path, const QString &reason)
{
    return QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(Shown(path), reason);
}

quint64 PositionKey(qint32 x, qint32 y)
{
    return (quint64(quint32(x)) << 32) | quint64(quint32(y));
}

// Records are read in blocks of this many: a block stays in the processor's
// cache between being read and being decoded.
constexpr int RecordsPerBlock = 256;

} // namespace

Outcome SaveMap(const AppState &state, const QString &path,
                const Settings &settings)
{
    return SaveMap(state, path, settings, SaveJournal::DefaultFolder());
}

Outcome SaveMap(const AppState &state, const QString &path,
                const Settings &settings, const QString &journalFolder)
{
    auto produce = [&](QIODevice &file) {
        QByteArray block;
        block.reserve(qsizetype(MapRecordSize) * RecordsPerBlock);
        auto flush = [&]() {
            if (block.isEmpty())
                return true;
            const bool ok = SafeFileWriter::WriteAll(file, block.constData(), block.size());
            block.clear();
            return ok;
        };
        if (state.CurrentMap) {
            const TMap &map = *state.CurrentMap;
            for (int i = 0; i < map.RoomCount(); ++i) {
                if (!RoomIsPresent(map, i))
                    continue;
                const qsizetype at = block.size();
                block.resize(at + MapRecordSize);
                EncodeRoomRecord(map, i, settings.saveinfoingrs, settings.savekomments, block.data() + at);
                if (block.size() >= qsizetype(MapRecordSize) * RecordsPerBlock && !flush())
                    return false;
            }
        }
        return flush();
    };
    // A map document: the records the file would hold, as JSON.
    auto produceJson = [&](QIODevice &file) {
        QByteArray out = "{\"Format\":\"velmar-map\",\"Version\":" + QByteArray::number(MapJsonVersion)
                         + ",\"Rooms\":[";
        bool first = true;
        if (state.CurrentMap) {
            const TMap &map = *state.CurrentMap;
            for (int i = 0; i < map.RoomCount(); ++i) {
                if (!RoomIsPresent(map, i))
                    continue;
                out += first ? "\n" : ",\n";
                first = false;
                AppendMapJsonRoom(out, StoredRecordOf(map, i, settings.saveinfoingrs, settings.savekomments));
                if (out.size() >= (1 << 20)) {
                    if (!SafeFileWriter::WriteAll(file, out.constData(), out.size()))
                        return false;
                    out.resize(0);
                }
            }
        }
        out += "\n]}\n";
        return SafeFileWriter::WriteAll(file, out.constData(), out.size());
    };
    SafeFileWriter writer(path, journalFolder);
    const bool written = HasJsonExtension(path) ? writer.Write(produceJson) : writer.Write(produce);
    if (!written)
        return Outcome::Failure(WriteError(path, writer.ErrorReason()));
    return Outcome::Success();
}

Outcome LoadMap(AppState &state, MapView &view, const QString &path, LoadMode mode,
                const Settings &settings)
{
    // A device, a pipe or a socket is no map file: reading one could wait
    // for a writer, or never end.
    if (IsSpecialFile(path))
        return Outcome::Failure(OpenError(path, SpecialFileReason()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::Failure(OpenError(path, FileErrorReason(file, path)));
    if (HasJsonExtension(path) || LooksLikeMapJson(file.peek(64))) {
        // A map document is read and checked whole before the map is
        // touched, then loaded as the map file it stands for.
        file.close();
        QVector<TMapFileRecord> records;
        const Outcome read = ReadMapRecords(path, &records);
        if (!read.ok())
            return read;
        QByteArray bytes = MapFileBytes(records);
        records = QVector<TMapFileRecord>();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return LoadMapFromDevice(state, view, buffer, path, mode, settings);
    }
    return LoadMapFromDevice(state, view, file, path, mode, settings);
}

namespace {

// The load itself. `keepIds` >= 0 (replace mode only): each record goes to
// the index of its stored Id where that lies past the rooms read so far and
// below `keepIds`, the places between filled with deleted rooms, and the
// map is filled up so to `keepIds` rooms.
Outcome LoadRecords(AppState &state, MapView &view, QIODevice &device, const QString &name, LoadMode mode,
                    const Settings &settings, int keepIds)
{
    // A replacing load reads into a map of its own, and a merge remembers
    // where the map ended: a read that fails part-way leaves the current
    // map as it was.
    std::unique_ptr<TMap> fresh;
    bool madeForMerge = false;
    if (mode == LoadMode::Replace) {
        fresh = std::make_unique<TMap>();
    } else if (!state.CurrentMap) {
        state.CreateMap();
        madeForMerge = true;
    }
    TMap &map = fresh ? *fresh : *state.CurrentMap;
    const int roomsBefore = map.RoomCount();

    // A merge skips a record on the place of any room already there, deleted
    // ones included. The map's own grid knows the others; the places of
    // deleted rooms (a few, normally) are kept aside.
    std::vector<quint64> deletedPlaces;
    for (int i = 0; mode == LoadMode::Merge && i < map.RoomCount(); ++i)
        if (map.IsForgotten(i)) {
            const RoomGrid::Position at = map.PositionOf(i);
            deletedPlaces.push_back(PositionKey(at.x, at.y));
        }
    std::sort(deletedPlaces.begin(), deletedPlaces.end());
    auto deletedAt = [&](qint32 x, qint32 y) {
        return std::binary_search(deletedPlaces.begin(), deletedPlaces.end(), PositionKey(x, y));
    };
    // Each corridor of an explored room makes one picture in the pass after
    // reading; counted while each room is at hand, to size the picture
    // arrays without one more pass over all rooms.
    qint64 pictures = 0;
    auto countPictures = [&](const RoomBody &room) {
        if (!room.Unexplored)
            pictures += qPopulationCount(quint32(room.Corridors));
    };
    if (mode == LoadMode::Merge)
        for (const RoomBody &room : map.Rooms)
            countPictures(room);
    // A merge keeps the rooms' own numbers; the ingredients and the
    // comment come as the settings say.
    RecordTexts texts;
    texts.Number = mode == LoadMode::Replace;
    texts.Ingredients = settings.loadinfoingrs;
    texts.Comment = settings.loadkomments;
    // The places of deleted rooms when the Ids are kept: a record at (0, 0),
    // unexplored and out of the neighbour search, as a deletion leaves it.
    std::vector<int> deleted;
    auto addDeleted = [&] {
        const int index = map.AddRoomRecordAt(0, 0, false);
        map.Rooms[size_t(index)].Id = index;
        map.Rooms[size_t(index)].Unexplored = true;
        map.Forget(index);
        deleted.push_back(index);
    };
    // The last record taken from the block being read, and its room.
    const char *lastIn = nullptr;
    int lastIndex = -1;
    auto accept = [&](MapRecordView record) {
        const qint32 x = record.X();
        const qint32 y = record.Y();
        int index;
        if (mode == LoadMode::Replace) {
            if (keepIds >= 0) {
                const qint32 stored = record.Id();
                while (map.RoomCount() < stored && stored < keepIds)
                    addDeleted();
            }
            index = map.AddRoomRecordAt(x, y, false);
        } else {
            if (!deletedPlaces.empty() && deletedAt(x, y))
                return;
            index = map.AddRoomRecordAtIfFree(x, y, true);
            if (index < 0)
                return;
        }
        const std::vector<RoomBody> &rooms = map.Rooms;
        RoomBody &room = map.Rooms[size_t(index)];
        DecodeRoomRecord(room, record.Bytes(), texts, lastIn ? &rooms[size_t(lastIndex)] : nullptr, lastIn);
        room.Id = index;
        countPictures(map.Rooms[index]);
        lastIn = record.Bytes();
        lastIndex = index;
    };

    // A small file gets a block of its own size; anything else is read in
    // blocks of whole records.
    const qint64 expected = device.isSequential() ? 0 : device.size() - device.pos();
    if (expected > 0)
        map.Reserve(int(qMin<qint64>(map.RoomCount() + expected / MapRecordSize, 1 << 24)));
    MapRecordReader reader(device, MapRecordReader::BlockRecordsFor(expected, RecordsPerBlock));
    while (reader.NextBlock()) {
        lastIn = nullptr;
        for (int i = 0; i < reader.Count(); ++i)
            accept(reader.Record(i));
    }
    if (reader.Failed()) {
        if (madeForMerge)
            state.CurrentMap.reset();
        else if (!fresh)
            map.TruncateRooms(roomsBefore);
        return Outcome::Failure(ReadError(name, device.errorString()));
    }

    while (keepIds >= 0 && map.RoomCount() < keepIds)
        addDeleted();
    if (fresh) {
        DisposeMap(state, view);
        state.AdoptMap(std::move(fresh));
    }
    if (mode == LoadMode::Merge) {
        for (ViewHandle picture : map.Perexod.Pictures)
            view.DestroyItem(picture);
        map.Perexod.clear();
    }
    map.NextId = map.RoomCount();
    const int count = map.RoomCount();
    map.Perexod.reserve(int(qMin<qint64>(pictures, 1 << 26)));
    for (int i = 0; i < count; ++i) {
        if (!deleted.empty() && map.IsForgotten(i))
            continue;
        state.PendingCorridors = map.Rooms[i].Corridors;
        ApplyCorridors(state, view, i);
    }
    state.PendingCorridors = 0;
    view.RedrawMap(map);
    for (int i : deleted) {
        RoomBody &room = map.Rooms[size_t(i)];
        for (ViewHandle item : {room.RoomImage, room.NumberLabel, room.GolemIcon, room.FountainIcon, room.ExitIcon,
                                room.MarkIcon, room.TreasureIcon})
            if (item != NoView)
                view.HideItem(item);
    }
    return Outcome::Success();
}

} // namespace

Outcome LoadMapFromDevice(AppState &state, MapView &view, QIODevice &device,
                          const QString &name, LoadMode mode, const Settings &settings)
{
    return LoadRecords(state, view, device, name, mode, settings, -1);
}

Outcome LoadMapKeepingIds(AppState &state, MapView &view, const QString &path, const Settings &settings,
                          int roomCount)
{
    if (IsSpecialFile(path))
        return Outcome::Failure(OpenError(path, SpecialFileReason()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::Failure(OpenError(path, FileErrorReason(file, path)));
    // Deleted rooms cost memory of their own: a count far beyond what the
    // file's rooms could have left behind is no count of this map.
    const qint64 records = file.size() / MapRecordSize;
    const int keep = int(qBound(qint64(0), qMin<qint64>(roomCount, records * 16 + 4096), qint64(1) << 24));
    return LoadRecords(state, view, file, path, LoadMode::Replace, settings, roomCount < 0 ? -1 : keep);
}

QString SaveMapCommand(AppState &state, MapView &view, Prompts &prompts, const Settings &settings)
{
    Q_UNUSED(view); // saving reads the model alone
    if (!state.CurrentMap) {
        prompts.Information(QStringLiteral("Нет карты для сохранения"));
        return QString();
    }
    const QString path = prompts.SaveFileName(QStringLiteral("*.map"), QStringLiteral("map"));
    if (path.isEmpty())
        return QString();
    const Outcome outcome = WhileWorking(prompts, [&] { return SaveMap(state, path, settings); });
    if (!outcome.ok()) {
        prompts.Information(outcome.Error);
        return QString();
    }
    return path;
}

bool OpenMapCommand(AppState &state, MapView &view, Prompts &prompts, const QString &path,
                    const Settings &settings)
{
    const Outcome outcome =
        WhileWorking(prompts, [&] { return LoadMap(state, view, path, LoadMode::Replace, settings); });
    if (!outcome.ok())
        prompts.Information(outcome.Error);
    return outcome.ok();
}
