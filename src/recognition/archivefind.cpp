#include "archivefind.h"

#include "archivelisting.h"
#include "recognition.h"

#include "mapfiles/archive.h"
#include "mapfiles/mapfile.h"
#include "model/filereason.h"
#include "model/regularfile.h"
#include "model/nullmapview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "mapfiles/maprecordreader.h"
#include "model/growth.h"

#include <algorithm>
#include <array>

namespace {

// A text looked for in the text fields of records as they lie in the file,
// ignoring case as QString::contains does: each character is compared by its
// case folding, and a byte by the folding of the character it decodes to.
// Nothing is decoded or allocated per record.
class RecordText
{
public:
    explicit RecordText(const QString &text)
    {
        for (const QChar c : text) {
            if (c.isSurrogate())
                mUsable = false;
            mFolded.push_back(c.toCaseFolded().unicode());
        }
        for (int b = 0; b < 256; ++b)
            mByte[size_t(b)] = QChar(RecordTextChar(uchar(b))).toCaseFolded().unicode();
    }
    // False for a text the bytes cannot be searched for (a character
    // outside the Basic Multilingual Plane): decode the fields then.
    bool Usable() const { return mUsable && !mFolded.empty(); }

    // Whether the text field at `offset` of the record `in` holds the text.
    bool In(const char *in, int offset) const
    {
        const uchar *field = reinterpret_cast<const uchar *>(in + offset);
        const int length = qMin(int(field[0]), MapTextLimit);
        const int needle = int(mFolded.size());
        const uchar *bytes = field + 1;
        for (int at = 0; at + needle <= length; ++at) {
            if (mByte[bytes[at]] != mFolded[0])
                continue;
            int i = 1;
            while (i < needle && mByte[bytes[at + i]] == mFolded[size_t(i)])
                ++i;
            if (i == needle)
                return true;
        }
        return false;
    }

private:
    std::vector<char16_t> mFolded;
    std::array<char16_t, 256> mByte{};
    bool mUsable = true;
};

// Whether a room that loading makes for a corridor leading nowhere (an
// unexplored room with nothing in it) meets the query.
bool MadeRoomsCanMatch(const RoomQuery &query)
{
    TRoom made;
    made.Unexplored = true;
    return RoomMatches(made, query);
}

// Where a record stands and which corridors a load realises from it.
struct Place
{
    qint32 x = 0;
    qint32 y = 0;
    qint32 corridors = 0; // 0 for an unexplored room: its corridors are not realised
};

// The rooms of the records of an open map file that match `query`, as a
// replacing load would leave them: record i becomes room i, an unexplored
// room keeps only its comment and treasure. Only for a query that no room
// made by loading can meet, so that the rooms loading adds play no part;
// with `places`, the place of every record is kept for counting those.

bool MatchRecords(QFile &file, const QString &path, const RoomQuery &query, RecordTexts texts,
                  MapRecordReader::Buffer &buffer, std::vector<qint32> *rooms, QString *error,
                  std::vector<Place> *places = nullptr)
{
    // A text is looked for in the records' bytes, in the fields a load
    // would keep: the number and the ingredients of an explored room (an
    // unexplored one loses them), the comment of any room.
    const RecordText text(query.Text);
    const bool inBytes = text.Usable();
    const bool number = texts.Number, ingredients = texts.Ingredients, comment = texts.Comment;
    RoomQuery filters = query;
    if (inBytes) {
        filters.Text.clear();
        texts.Number = texts.Comment = false;
        texts.Ingredients = ingredients && query.Treasure != 0;
    }
    NullMapView view;
    RoomBody decoded[2];
    MapRecordReader reader(file, buffer);
    while (reader.NextBlock()) {
        const char *previousIn = nullptr;
        for (int i = 0; i < reader.Count(); ++i) {
            const MapRecordView record = reader.Record(i);
            const char *in = record.Bytes();
            const qint32 index = qint32(reader.First() + i);
            RoomBody &room = decoded[index % 2];
            const RoomBody &previous = decoded[(index + 1) % 2];
            room = RoomBody();
            DecodeRoomRecord(room, in, texts, previousIn ? &previous : nullptr, previousIn);
            previousIn = in;
            bool matches;
            if (room.Unexplored) {
                RoomBody reset = room;
                ResetRoom(reset, view);
                matches = RoomMatches(reset, filters);
            } else {
                matches = RoomMatches(room, filters);
            }
            if (matches && inBytes) {
                namespace O = MapRecordOffset;
                matches = (comment && text.In(in, O::Comment))
                    || (!room.Unexplored
                        && ((number && text.In(in, O::Number)) || (ingredients && text.In(in, O::Ingredients))));
            }
            if (matches)
                rooms->push_back(index);
            if (places)
                places->push_back(Place{record.X(), record.Y(), room.Unexplored ? 0 : room.Corridors});
        }
    }
    if (reader.Failed()) {
        *error = ArchiveReadError(path, FileErrorReason(file, path));
        return false;
    }
    return true;
}

// How many rooms a replacing load makes for corridors that lead to no
// room, when every record stands on one grid (the same remainders of X and
// Y by the grid step) well inside the coordinates: a neighbour is then found
// only at its exact place, and a room is made once for each place that
// corridors lead to and no record holds. -1 for records off one grid, or
// spread over more than four million cells, which only a real load answers.
// `cells` is working room, kept from map to map.
qint64 MadeRoomCount(const std::vector<Place> &places, std::vector<unsigned char> &cells)
{
    if (places.empty())
        return 0;
    constexpr qint32 Safe = 1 << 30;
    auto remainder = [](qint32 v) { return ((v % GridStep) + GridStep) % GridStep; };
    const qint32 rx = remainder(places.front().x), ry = remainder(places.front().y);
    qint32 left = places.front().x, right = left, top = places.front().y, bottom = top;
    for (const Place &p : places) {
        if (p.x <= -Safe || p.x >= Safe || p.y <= -Safe || p.y >= Safe || remainder(p.x) != rx || remainder(p.y) != ry)
            return -1;
        left = qMin(left, p.x);
        right = qMax(right, p.x);
        top = qMin(top, p.y);
        bottom = qMax(bottom, p.y);
    }
    // The grid cells of the records' box and one cell around it: 1 holds a
    // record, 2 a room made for a corridor.
    const qint64 columns = qint64(right - left) / GridStep + 3;
    const qint64 rows = qint64(bottom - top) / GridStep + 3;
    if (columns * rows > (qint64(1) << 22))
        return -1;
    cells.assign(size_t(columns * rows), 0);
    auto cell = [&](qint64 x, qint64 y) -> unsigned char & {
        return cells[size_t(((y - top) / GridStep + 1) * columns + (x - left) / GridStep + 1)];
    };
    for (const Place &p : places)
        cell(p.x, p.y) = 1;
    qint64 made = 0;
    for (const Place &p : places) {
        // The mask is taken apart as the load takes it: from the highest
        // direction down, each bit the rest still reaches.
        qint32 rest = p.corridors;
        for (int d = DirectionCount; d >= 1; --d) {
            const qint32 bit = DirectionBit(d);
            if (rest >= bit) {
                unsigned char &to = cell(qint64(p.x) + DirectionDx(d), qint64(p.y) + DirectionDy(d));
                if (to == 0) {
                    to = 2;
                    ++made;
                }
                rest -= bit;
            }
        }
    }
    return made;
}

// A view that shows nothing and keeps nothing: the rooms a load makes and
// the links it writes are all a search needs; no room is deleted.
class NoScreen : public MapView
{
public:
    void AddCorridorPicture(TMap &, int, int, int) override {}
    void SetRoomIcon(TMap &, int, int) override {}
    void SetRoomIcons(TMap &, int, IconCodes) override {}
    void RedrawMap(TMap &) override {}
    void ClearLabelText(ViewHandle) override {}
    void HideItem(ViewHandle) override {}
    void ShowItem(ViewHandle) override {}
    void DestroyItem(ViewHandle) override {}
    bool IsShown(ViewHandle) const override { return true; }
    void DestroyMapItems(TMap &) override {}
    void DestroySelectionMarker() override {}
    void MoveMapItems(int, int) override {}
};

// The rooms of an open map file that match `query` when rooms made by
// loading can match too: the map is built as a replacing load builds it
// (record i becomes room i, then the corridors of every record are realised
// in order, making a room wherever a corridor leads nowhere), but only the
// texts the query reads are decoded and nothing is drawn or kept for a
// screen.
bool MatchWithMadeRooms(QFile &file, const QString &path, const RoomQuery &query, RecordTexts texts,
                        MapRecordReader::Buffer &buffer, std::vector<qint32> *rooms, QString *error)
{
    AppState state;
    TMap &map = state.CreateMap();
    const qint64 size = file.size();
    if (size > 0)
        map.Reserve(int(qMin<qint64>(size / MapRecordSize * 2, 1 << 24)));
    MapRecordReader reader(file, buffer);
    while (reader.NextBlock()) {
        const char *previousIn = nullptr;
        int previous = -1;
        for (int i = 0; i < reader.Count(); ++i) {
            const MapRecordView record = reader.Record(i);
            const int index = map.AddRoomRecordAt(record.X(), record.Y(), false);
            DecodeRoomRecord(map.Rooms[size_t(index)], record.Bytes(), texts,
                             previousIn ? &map.Rooms[size_t(previous)] : nullptr, previousIn);
            map.Rooms[size_t(index)].Id = index;
            previousIn = record.Bytes();
            previous = index;
        }
    }
    if (reader.Failed()) {
        *error = ArchiveReadError(path, FileErrorReason(file, path));
        return false;
    }
    NoScreen view;
    const int count = map.RoomCount();
    map.NextId = count;
    for (int i = 0; i < count; ++i) {
        state.PendingCorridors = map.Rooms[size_t(i)].Corridors;
        ApplyCorridors(state, view, i);
    }
    *rooms = FindRooms(map, query);
    return true;
}

// Finds the matching rooms of the one entry at `path`; false with
// recognition's error for it when it is not a readable map file.
bool SearchEntry(const QString &path, const RoomQuery &query, const RecordTexts &texts, bool fast,
                 MapRecordReader::Buffer &buffer, std::vector<Place> &places, std::vector<unsigned char> &cells,
                 std::vector<qint32> *rooms, QString *error)
{
    // Opened without waiting, so that a pipe put in a file's place between
    // the listing and the read is refused, not waited on.
    if (QFileInfo(path).isDir()) {
        *error = ArchiveReadError(path, QStringLiteral("это папка, а не файл"));
        return false;
    }
    QFile file;
    QString why;
    if (!OpenRegularFile(file, path, &why, QIODevice::Unbuffered)) {
        *error = ArchiveReadError(path, why);
        return false;
    }
    if (fast)
        return MatchRecords(file, path, query, texts, buffer, rooms, error);
    // Rooms made by loading match: counted from the places of the records
    // where that is exact, otherwise by building the map.
    places.clear();
    if (!MatchRecords(file, path, query, texts, buffer, rooms, error, &places))
        return false;
    const qint64 made = MadeRoomCount(places, cells);
    if (made >= 0) {
        for (qint64 i = 0; i < made; ++i)
            rooms->push_back(qint32(qint64(places.size()) + i));
        return true;
    }
    if (!file.seek(0)) {
        *error = ArchiveReadError(path, FileErrorReason(file, path));
        return false;
    }
    return MatchWithMadeRooms(file, path, query, texts, buffer, rooms, error);
}

} // namespace

ArchiveFindResult FindInArchive(const QString &archiveFolder, const RoomQuery &query,
                                const Settings &settings)
{
    ArchiveFindResult result;
    const QDir dir(archiveFolder);
    if (archiveFolder.isEmpty() || !QFileInfo::exists(archiveFolder))
        return result;
    result.Error = ArchiveFolderProblem(archiveFolder);
    if (!result.ok())
        return result;
    QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Unsorted);
    // Names the listing cannot give (not UTF-8) are entries no one can read.
    QStringList unnamable = UnnamableEntries(archiveFolder);
    std::sort(unnamable.begin(), unnamable.end());
    for (const QString &name : std::as_const(unnamable))
        result.Skipped.append(ArchiveReadError(ArchiveEntryPath(archiveFolder, name), UnnamableFileReason()));
    std::sort(names.begin(), names.end());
    // Most queries ask for something only a record holds: the records are
    // then matched one by one, without building each map.
    const bool fast = !MadeRoomsCanMatch(query);
    // Only what the query reads is decoded: the texts when it looks for a
    // text, the ingredients (which bring the treasure) also when it asks
    // for a treasure.
    RecordTexts texts;
    texts.Number = !query.Text.isEmpty();
    texts.Ingredients = settings.loadinfoingrs && (!query.Text.isEmpty() || query.Treasure != 0);
    texts.Comment = settings.loadkomments && !query.Text.isEmpty();
    MapRecordReader::Buffer buffer;
    std::vector<Place> places;
    std::vector<unsigned char> cells;

    for (const QString &name : names) {
        const QString path = ArchiveEntryPath(archiveFolder, name);
        std::vector<qint32> rooms;
        QString error;
        if (SearchEntry(path, query, texts, fast, buffer, places, cells, &rooms, &error)) {
            if (!rooms.empty())
                result.Maps.push_back(ArchiveHit{name, std::move(rooms)});
        } else {
            result.Skipped.append(error);
        }
    }
    return result;
}
