#include "mapfile.h"

#include "model/filereason.h"
#include "model/safefilewriter.h"

#include "model/deletion.h"
#include "model/growth.h"
#include "model/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Windows-1251 both ways, built once from the platform's converter.
struct Cp1251
{
    std::array<char16_t, 256> toUnicode;
    // Every UTF-16 unit to its byte; '?' for those the code page lacks.
    std::array<uchar, 65536> fromUnicode;

    Cp1251()
    {
        fromUnicode.fill(uchar('?'));
        QStringDecoder decoder("windows-1251");
        // Downwards, so that a character two bytes decode to gets the lower.
        for (int b = 255; b >= 0; --b) {
            const char byte = char(b);
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            decoder.resetState();
            const QChar c = s.size() == 1 ? s.at(0) : QChar(QChar::ReplacementCharacter);
            toUnicode[size_t(b)] = c.unicode();
            if (c != QChar(QChar::ReplacementCharacter))
                fromUnicode[c.unicode()] = uchar(b);
        }
    }
};

const Cp1251 &Codec()
{
    static const Cp1251 codec;
    return codec;
}

void PutInt(char *out, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, out + offset);
}

qint32 GetInt(const char *in, int offset)
{
    return qFromLittleEndian<qint32>(in + offset);
}

// One character is one byte: a surrogate pair counts as one character and,
// like every character outside the code page, is written as '?'.
void PutText(char *out, int offset, const QString &text)
{
    const Cp1251 &codec = Codec();
    char *field = out + offset;
    int length = 0;
    for (int i = 0; i < text.size() && length < MapTextLimit; ++i) {
        const QChar c = text.at(i);
        uchar byte = '?';
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else
            byte = codec.fromUnicode[c.unicode()];
        field[1 + length++] = char(byte);
    }
    field[0] = char(uchar(length));
}

QString GetText(const char *in, int offset)
{
    const uchar *field = reinterpret_cast<const uchar *>(in + offset);
    const int length = qMin(int(field[0]), MapTextLimit);
    if (length == 0)
        return QString();
    const char16_t *table = Codec().toUnicode.data();
    QString text(length, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (int i = 0; i < length; ++i)
        out[i] = table[field[1 + i]];
    return text;
}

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

// The text of a field, sharing the storage of the previous record's text
// when the two fields hold the same bytes: rooms next to each other often
// carry the same ingredients or the same note.
QString SharedText(const char *in, const char *previousIn, const QString &previousText, int offset)
{
    if (previousIn) {
        const uchar length = uchar(in[offset]);
        if (length == uchar(previousIn[offset])
            && std::memcmp(in + offset + 1, previousIn + offset + 1, size_t(qMin(int(length), MapTextLimit))) == 0)
            return previousText;
    }
    return GetText(in, offset);
}

// Fills a freshly added room from its file record, decoding only the texts
// the settings and the mode keep. `previous` is the room made from the
// record at `previousIn`, if that record is still at hand.
void FillRoom(TRoom &room, int index, const char *in, const TRoom *previous, const char *previousIn,
              LoadMode mode, const Settings &settings)
{
    namespace O = MapRecordOffset;
    static const QString none;
    if (!previous)
        previousIn = nullptr;
    room.Unexplored = in[O::Unexplored] != 0;
    room.Golems = GetInt(in, O::Golems);
    room.Fountain = GetInt(in, O::Fountain);
    room.HasExit = in[O::HasExit] != 0;
    room.Mark = GetInt(in, O::Mark);
    room.Corridors = GetInt(in, O::Corridors);
    if (mode == LoadMode::Replace)
        room.Number = SharedText(in, previousIn, previous ? previous->Number : none, O::Number);
    room.Id = index;
    if (settings.loadinfoingrs) {
        room.Treasure = GetInt(in, O::Treasure);
        room.Ingredients = SharedText(in, previousIn, previous ? previous->Ingredients : none, O::Ingredients);
        room.IngredientsCost = GetInt(in, O::IngredientsCost);
    }
    if (settings.loadkomments)
        room.Comment = SharedText(in, previousIn, previous ? previous->Comment : none, O::Comment);
}

// Records are read in blocks of this many: a block stays in the processor's
// cache between being read and being decoded.
constexpr int RecordsPerBlock = 256;

} // namespace

namespace {

// A file record's fields from anything that has them by the same names: a
// decoded record or a room of the map. Ingredients and comments are
// written only when asked; left out, their bytes are zero.
template <class Fields>
void EncodeFields(const Fields &r, bool ingredients, bool comments, char *out)
{
    namespace O = MapRecordOffset;
    std::memset(out, 0, MapRecordSize);
    PutInt(out, O::X, r.X);
    PutInt(out, O::Y, r.Y);
    out[O::Unexplored] = r.Unexplored ? 1 : 0;
    PutInt(out, O::Golems, r.Golems);
    PutInt(out, O::Fountain, r.Fountain);
    out[O::HasExit] = r.HasExit ? 1 : 0;
    PutInt(out, O::Mark, r.Mark);
    PutInt(out, O::Corridors, r.Corridors);
    PutInt(out, O::Id, r.Id);
    PutText(out, O::Number, r.Number);
    if (ingredients) {
        PutInt(out, O::Treasure, r.Treasure);
        PutText(out, O::Ingredients, r.Ingredients);
        PutInt(out, O::IngredientsCost, r.IngredientsCost);
    }
    if (comments)
        PutText(out, O::Comment, r.Comment);
}

} // namespace

void EncodeMapRecord(const TMapFileRecord &record, char *out)
{
    EncodeFields(record, true, true, out);
}

TMapFileRecord DecodeMapRecord(const char *in)
{
    namespace O = MapRecordOffset;
    TMapFileRecord record;
    record.X = GetInt(in, O::X);
    record.Y = GetInt(in, O::Y);
    record.Unexplored = in[O::Unexplored] != 0;
    record.Golems = GetInt(in, O::Golems);
    record.Fountain = GetInt(in, O::Fountain);
    record.Treasure = GetInt(in, O::Treasure);
    record.HasExit = in[O::HasExit] != 0;
    record.Mark = GetInt(in, O::Mark);
    record.Corridors = GetInt(in, O::Corridors);
    record.Id = GetInt(in, O::Id);
    record.Number = GetText(in, O::Number);
    record.Ingredients = GetText(in, O::Ingredients);
    record.IngredientsCost = GetInt(in, O::IngredientsCost);
    record.Comment = GetText(in, O::Comment);
    return record;
}

TMapFileRecord RecordFromRoom(const TRoom &room, const Settings &settings)
{
    TMapFileRecord record;
    record.X = room.X;
    record.Y = room.Y;
    record.Unexplored = room.Unexplored;
    record.Golems = room.Golems;
    record.Fountain = room.Fountain;
    record.HasExit = room.HasExit;
    record.Mark = room.Mark;
    record.Corridors = room.Corridors;
    record.Id = room.Id;
    record.Number = room.Number;
    if (settings.saveinfoingrs) {
        record.Treasure = room.Treasure;
        record.Ingredients = room.Ingredients;
        record.IngredientsCost = room.IngredientsCost;
    }
    if (settings.savekomments)
        record.Comment = room.Comment;
    return record;
}

Outcome SaveMap(const AppState &state, const MapView &view, const QString &path,
                const Settings &settings)
{
    return SaveMap(state, view, path, settings, SaveJournal::DefaultFolder());
}

Outcome SaveMap(const AppState &state, const MapView &view, const QString &path,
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
            for (const TRoom &room : state.CurrentMap->Rooms) {
                if (!RoomIsPresent(room, view))
                    continue;
                const qsizetype at = block.size();
                block.resize(at + MapRecordSize);
                EncodeFields(room, settings.saveinfoingrs, settings.savekomments, block.data() + at);
                if (block.size() >= qsizetype(MapRecordSize) * RecordsPerBlock && !flush())
                    return false;
            }
        }
        return flush();
    };
    SafeFileWriter writer(path, journalFolder);
    if (!writer.Write(produce))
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
    return LoadMapFromDevice(state, view, file, path, mode, settings);
}

Outcome LoadMapFromDevice(AppState &state, MapView &view, QIODevice &device,
                          const QString &name, LoadMode mode, const Settings &settings)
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
        if (map.IsForgotten(i))
            deletedPlaces.push_back(PositionKey(map.Rooms[size_t(i)].X, map.Rooms[size_t(i)].Y));
    std::sort(deletedPlaces.begin(), deletedPlaces.end());
    auto deletedAt = [&](qint32 x, qint32 y) {
        return std::binary_search(deletedPlaces.begin(), deletedPlaces.end(), PositionKey(x, y));
    };
    // Each corridor of an explored room makes one picture in the pass after
    // reading; counted while each room is at hand, to size the picture
    // arrays without one more pass over all rooms.
    qint64 pictures = 0;
    auto countPictures = [&](const TRoom &room) {
        if (!room.Unexplored)
            pictures += qPopulationCount(quint32(room.Corridors));
    };
    if (mode == LoadMode::Merge)
        for (const TRoom &room : map.Rooms)
            countPictures(room);
    // The last record taken from the block being read, and its room.
    const char *lastIn = nullptr;
    int lastIndex = -1;
    auto accept = [&](const char *bytes) {
        const qint32 x = GetInt(bytes, MapRecordOffset::X);
        const qint32 y = GetInt(bytes, MapRecordOffset::Y);
        int index;
        if (mode == LoadMode::Replace) {
            index = map.AddRoomRecordAt(x, y, false);
        } else {
            if (!deletedPlaces.empty() && deletedAt(x, y))
                return;
            index = map.AddRoomRecordAtIfFree(x, y, true);
            if (index < 0)
                return;
        }
        const std::vector<TRoom> &rooms = map.Rooms;
        FillRoom(map.Rooms[index], index, bytes, lastIn ? &rooms[lastIndex] : nullptr, lastIn, mode, settings);
        countPictures(map.Rooms[index]);
        lastIn = bytes;
        lastIndex = index;
    };

    // A small file gets a buffer of its own size; anything else is read in
    // blocks of whole records.
    qsizetype blockBytes = qsizetype(MapRecordSize) * RecordsPerBlock;
    const qint64 expected = device.isSequential() ? 0 : device.size() - device.pos();
    if (expected > 0)
        map.Reserve(int(qMin<qint64>(map.RoomCount() + expected / MapRecordSize, 1 << 24)));
    if (expected > 0 && expected < blockBytes)
        blockBytes = qsizetype((expected + MapRecordSize - 1) / MapRecordSize) * MapRecordSize;
    QByteArray block(blockBytes, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        const qint64 got = device.read(block.data() + filled, blockBytes - filled);
        if (got < 0) {
            if (madeForMerge)
                state.CurrentMap.reset();
            else if (!fresh)
                map.TruncateRooms(roomsBefore);
            return Outcome::Failure(ReadError(name, device.errorString()));
        }
        if (got == 0)
            break;
        filled += got;
        lastIn = nullptr;
        const qsizetype whole = filled - filled % MapRecordSize;
        for (qsizetype at = 0; at < whole; at += MapRecordSize)
            accept(block.constData() + at);
        if (whole > 0 && filled > whole)
            std::memmove(block.data(), block.constData() + whole, size_t(filled - whole));
        filled -= whole;
    }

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
        state.PendingCorridors = map.Rooms[i].Corridors;
        ApplyCorridors(state, view, i);
    }
    state.PendingCorridors = 0;
    view.RedrawMap(map);
    return Outcome::Success();
}

void SaveMapCommand(AppState &state, MapView &view, Prompts &prompts, const Settings &settings)
{
    if (!state.CurrentMap) {
        prompts.Information(QStringLiteral("Нет карты для сохранения"));
        return;
    }
    const QString path = prompts.SaveFileName(QStringLiteral("*.map"), QStringLiteral("map"));
    if (path.isEmpty())
        return;
    const Outcome outcome = WhileWorking(prompts, [&] { return SaveMap(state, view, path, settings); });
    if (!outcome.ok())
        prompts.Information(outcome.Error);
}

void LoadMapCommand(AppState &state, MapView &view, Prompts &prompts, const Settings &settings)
{
    const QString path = prompts.OpenFileName(QStringLiteral("*.map"), QStringLiteral("map"));
    if (path.isEmpty())
        return;
    const Outcome outcome =
        WhileWorking(prompts, [&] { return LoadMap(state, view, path, LoadMode::Replace, settings); });
    if (!outcome.ok())
        prompts.Information(outcome.Error);
}
