#include "explanation.h"

#include "mapfiles/archive.h"
#include "mapfiles/maprecord.h"

#include <QFile>
#include <QHash>

#include <algorithm>

namespace {

quint64 PlaceKey(qint32 x, qint32 y)
{
    return (quint64(quint32(x)) << 32) | quint32(y);
}

// What stands on a place in one candidate: no room, an unexplored room, or
// an explored room's corridor mask.
constexpr qint64 NoRoom = -1;
constexpr qint64 UnexploredRoom = -2;

struct CandidateRooms
{
    QHash<quint64, qint64> at; // the first record on each place
    int records = 0;
};

CandidateRooms ReadCandidate(const QString &path)
{
    CandidateRooms rooms;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rooms;
    const QByteArray bytes = file.readAll();
    rooms.records = int(bytes.size() / MapRecordSize);
    for (int i = 0; i < rooms.records; ++i) {
        const char *record = bytes.constData() + qsizetype(i) * MapRecordSize;
        const quint64 key =
            PlaceKey(RecordInt(record, MapRecordOffset::X), RecordInt(record, MapRecordOffset::Y));
        const qint64 what = record[MapRecordOffset::Unexplored] != 0
            ? UnexploredRoom
            : qint64(RecordInt(record, MapRecordOffset::Corridors));
        if (!rooms.at.contains(key))
            rooms.at.insert(key, what);
    }
    return rooms;
}

} // namespace

RecognitionExplanation ExplainRecognition(const AppState &state, const QString &archiveFolder,
                                          const RecognitionResult &result)
{
    RecognitionExplanation explanation;
    QStringList names = result.candidateNames;
    std::sort(names.begin(), names.end());
    std::vector<CandidateRooms> candidates;
    candidates.reserve(size_t(names.size()));
    for (const QString &name : names) {
        candidates.push_back(ReadCandidate(ArchiveEntryPath(archiveFolder, name)));
        explanation.Candidates.append({name, candidates.back().records});
    }
    if (candidates.size() < 2 || !state.CurrentMap)
        return explanation;

    const TMap &map = *state.CurrentMap;
    QHash<quint64, bool> known; // places of explored rooms, and places already weighed
    for (const TRoom &room : map.Rooms)
        if (!room.Unexplored)
            known.insert(PlaceKey(room.X, room.Y), true);

    int bestLargest = int(candidates.size());
    int bestGroups = 1;
    for (int i = 0; i < map.RoomCount(); ++i) {
        const TRoom &room = map.Rooms[size_t(i)];
        if (room.Unexplored)
            continue;
        for (int d = 1; d <= DirectionCount; ++d) {
            const qint32 x = WrapAdd(room.X, DirectionDx(d));
            const qint32 y = WrapAdd(room.Y, DirectionDy(d));
            const quint64 place = PlaceKey(x, y);
            if (known.contains(place))
                continue;
            known.insert(place, true);
            QHash<qint64, int> groups;
            for (const CandidateRooms &c : candidates)
                ++groups[c.at.value(place, NoRoom)];
            int largest = 0;
            for (int size : groups)
                largest = std::max(largest, size);
            const int count = int(groups.size());
            if (largest < bestLargest || (largest == bestLargest && count > bestGroups)) {
                bestLargest = largest;
                bestGroups = count;
                explanation.Decider.Room = i;
                explanation.Decider.Direction = d;
                explanation.Decider.Split.clear();
                for (int size : groups)
                    explanation.Decider.Split.append(size);
                std::sort(explanation.Decider.Split.begin(), explanation.Decider.Split.end(), std::greater<int>());
            }
        }
    }
    return explanation;
}
