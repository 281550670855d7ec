/*
 * Explains a recognition result by rereading archived map files. One search looks at the places
 * next to explored rooms for the one that splits the candidates best, so that exploring it leaves
 * few of them even in the worst case. The other finds an archived map that agrees with every
 * explored room but one, and the text functions turn that room into a phrase for the player.
 * Places are compared by their coordinates as stored, without shifting, so the current map must
 * already be aligned with the archived ones.
 */
#include "explanation.h"

#include "mapfiles/archive.h"
#include "mapfiles/maprecord.h"
#include "model/mapchanges.h"
#include "model/stepnames.h"

#include <QDir>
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
// Must differ from NoRoom and from the corridor masks, as each distinct value forms its own group
// when the candidates are split.
constexpr qint64 UnexploredRoom = -2;

struct CandidateRooms
{
    QHash<quint64, qint64> at; // the first record on each place
    int records = 0;
};

CandidateRooms ReadCandidate(const QString &path)
{
    // A file that cannot be opened yields no rooms and a count of 0. It still takes part as a
    // candidate, with NoRoom on every place.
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
        // Later records on the same place are ignored.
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
    // With fewer than two candidates there is nothing to tell apart, so the candidates are
    // returned and Decider keeps its defaults.
    if (candidates.size() < 2 || !state.CurrentMap)
        return explanation;

    const TMap &map = *state.CurrentMap;
    QHash<quint64, bool> known; // places of explored rooms, and places already weighed
    for (int i = 0; i < map.RoomCount(); ++i)
        if (!map.Rooms[size_t(i)].Unexplored) {
            const RoomGrid::Position at = map.PositionOf(i);
            known.insert(PlaceKey(at.x, at.y), true);
        }

    // The starting score is that of a place where all candidates agree: one group holding them
    // all. Such a place beats neither number, so if no place separates the candidates, Decider
    // stays unset.
    int bestLargest = int(candidates.size());
    int bestGroups = 1;
    for (int i = 0; i < map.RoomCount(); ++i) {
        if (map.Rooms[size_t(i)].Unexplored)
            continue;
        const RoomGrid::Position at = map.PositionOf(i);
        for (int d = 1; d <= DirectionCount; ++d) {
            const qint32 x = WrapAdd(at.x, DirectionDx(d));
            const qint32 y = WrapAdd(at.y, DirectionDy(d));
            const quint64 place = PlaceKey(x, y);
            if (known.contains(place))
                continue;
            // A place reached from several rooms is weighed once, and the first room and direction
            // that lead to it are the ones reported.
            known.insert(place, true);
            QHash<qint64, int> groups;
            // Candidates with the same content on this place fall into one group; one without a
            // record there counts as NoRoom, which can separate it from the others too.
            for (const CandidateRooms &c : candidates)
                ++groups[c.at.value(place, NoRoom)];
            int largest = 0;
            for (int size : groups)
                largest = std::max(largest, size);
            const int count = int(groups.size());
            // The smallest largest group wins, as that is what may remain after the step; more
            // groups break a tie. With five candidates, 3+2 beats 4+1, and 3+1+1 beats 3+2. On a
            // full tie the earlier place stays.
            if (largest < bestLargest || (largest == bestLargest && count > bestGroups)) {
                bestLargest = largest;
                bestGroups = count;
                explanation.Decider.Room = i;
                explanation.Decider.Direction = d;
                explanation.Decider.Split.clear();
                for (int size : groups)
                    explanation.Decider.Split.append(size);
                // QHash gives its values in no fixed order, so the sizes are sorted, largest
                // first.
                std::sort(explanation.Decider.Split.begin(), explanation.Decider.Split.end(), std::greater<int>());
            }
        }
    }
    return explanation;
}

NearMiss FindNearMiss(const AppState &state, const QString &archiveFolder)
{
    NearMiss miss;
    if (!state.CurrentMap || archiveFolder.isEmpty())
        return miss;
    const TMap &map = *state.CurrentMap;
    // Each explored room's place and corridors; two rooms alike count once.
    QHash<quint64, QVector<int>> explored; // place -> rooms standing there
    int rooms = 0;
    for (int i = 0; i < map.RoomCount(); ++i) {
        if (map.Rooms[size_t(i)].Unexplored)
            continue;
        const RoomGrid::Position at = map.PositionOf(i);
        explored[PlaceKey(at.x, at.y)].append(i);
        ++rooms;
    }
    // With a single explored room, "all but one" would mean that nothing matched at all.
    if (rooms < 2)
        return miss;
    QStringList names = QDir(archiveFolder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    std::sort(names.begin(), names.end());
    for (const QString &name : names) {
        QFile file(ArchiveEntryPath(archiveFolder, name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // One flag per room of the current map, fresh for each file. Flags of unexplored rooms
        // stay false but are never counted, as `explored` does not hold them.
        QVector<bool> matched(map.RoomCount(), false);
        // The bound leaves out an incomplete record at the end of the file.
        for (qsizetype at = 0; at + MapRecordSize <= bytes.size(); at += MapRecordSize) {
            const char *record = bytes.constData() + at;
            const auto here = explored.constFind(
                PlaceKey(RecordInt(record, MapRecordOffset::X), RecordInt(record, MapRecordOffset::Y)));
            if (here == explored.constEnd())
                continue;
            const qint32 corridors = RecordInt(record, MapRecordOffset::Corridors);
            // A record can match any room standing on its place, and when the file has several
            // records there, one with the right corridors is enough.
            for (int i : *here)
                if (map.Rooms[size_t(i)].Corridors == corridors)
                    matched[i] = true;
        }
        int missing = -1;
        int count = 0;
        for (const QVector<int> &at : explored)
            for (int i : at)
                if (!matched[i]) {
                    ++count;
                    missing = i;
                }
        // Exactly one: a count of 0 is a full match, not a near miss. Rooms that only the archived
        // map has do not count against it. The first such file in name order ends the search.
        if (count == 1) {
            miss.Name = name;
            miss.Room = missing;
            return miss;
        }
    }
    return miss;
}

QString NearMissRoomName(const TMap &map, int room)
{
    // `room` must be a valid index into the map's rooms, as it is not checked.
    const RoomBody &missed = map.Rooms[size_t(room)];
    if (!missed.Number.isEmpty())
        return QStringLiteral("комната %1").arg(missed.Number);
    // The nearest numbered room on the grid (the first of equals), and the
    // way from it.
    const RoomGrid::Position place = map.PositionOf(room);
    int nearest = -1;
    qint64 best = 0;
    for (int i = 0; i < map.RoomCount(); ++i) {
        const RoomBody &r = map.Rooms[size_t(i)];
        if (i == room || r.Number.isEmpty() || map.IsForgotten(i))
            continue;
        const RoomGrid::Position at = map.PositionOf(i);
        // The larger of the two axis distances, so a diagonal step counts the same as a straight
        // one. It is taken in 64 bits because the difference of two 32-bit coordinates may
        // overflow.
        const qint64 steps = std::max(qAbs(qint64(at.x) - place.x), qAbs(qint64(at.y) - place.y));
        if (nearest < 0 || steps < best) {
            nearest = i;
            best = steps;
        }
    }
    if (nearest < 0)
        return QStringLiteral("одна комната без номера");
    const QString direction = DirectionName(DirectionBetween(map, nearest, room));
    // Rounds the distance to the nearest whole step. Were GridStep 30, a distance of 44 would give
    // 1 and 45 would give 2.
    const qint64 steps = (best + GridStep / 2) / GridStep;
    const QString from = map.Rooms[size_t(nearest)].Number;
    // A distance that rounds to 0 also takes this wording.
    if (steps <= 1)
        return QStringLiteral("комната без номера к %1 от комнаты %2").arg(direction, from);
    return QStringLiteral("комната без номера в %1 шагах к %2 от комнаты %3").arg(steps).arg(direction, from);
}

QString NearMissText(const AppState &state, const NearMiss &miss)
{
    const QString title = ArchiveEntryTitle(miss.Name);
    // A title equal to the file name adds nothing, so the text then quotes the name itself.
    const QString map = title == miss.Name ? QStringLiteral("С картой «%1» из архива").arg(miss.Name)
                                           : QStringLiteral("С картой из архива от %1").arg(title);
    // Needs a current map and a miss that FindNearMiss has filled in, as neither is checked. Both
    // texts go into one arg call, so a "%2" inside a file name is not taken for a placeholder.
    return QStringLiteral("%1 не сходится только %2: возможно, в ней ошибка в коридорах или месте.")
        .arg(map, NearMissRoomName(*state.CurrentMap, miss.Room));
}
