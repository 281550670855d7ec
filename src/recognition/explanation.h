#pragma once

#include "recognition.h"

#include <QVector>

// One archived map that fits the explored rooms.
struct CandidateMap
{
    QString Name; // the entry's name, without folder
    int Rooms = 0; // its records
};

// The unexplored place that tells the candidates apart best: one step in
// `Direction` from the explored room `Room`. `Split` gives how many
// candidates agree on what stands there (no room, an unexplored room, or a
// room with a given set of corridors), largest group first. Room -1: no
// single place tells any of them apart.
struct DecidingRoom
{
    int Room = -1;
    int Direction = 0;
    QVector<int> Split;
};

struct RecognitionExplanation
{
    QVector<CandidateMap> Candidates; // in name order
    DecidingRoom Decider;
};

// Explains `result`, which Recognise gave for the map of `state` (so the
// map is centred as the archive is): the candidates with their sizes, and
// the place next to an explored room where they disagree most evenly, the
// one whose largest group is smallest (then the one with most groups, then
// the first in room and direction order). Places of explored rooms are
// known already and are not proposed. Each candidate is read once; one
// that can no longer be read counts as empty.
RecognitionExplanation ExplainRecognition(const AppState &state, const QString &archiveFolder,
                                          const RecognitionResult &result);

// When no archived map fits: the first map in name order that holds every
// explored room but one, and that room's index (Room -1: no such map).
// Such a map is likely the labyrinth, with a slip in recording that room.
struct NearMiss
{
    QString Name;
    int Room = -1;
};

// Reads every archive entry once. Entries that cannot be read are passed
// over: recognition has already said what it had to say about them.
NearMiss FindNearMiss(const AppState &state, const QString &archiveFolder);

// How the near-miss message names room `room`: "комната 12" by its number,
// else by the way from the nearest numbered room ("комната без номера к В
// от комнаты 12", "комната без номера в 3 шагах к СЗ от комнаты 5"), else
// "одна комната без номера".
QString NearMissRoomName(const TMap &map, int room);

// The sentence shown after "not found" when there is a near miss: the
// archived map by its date, the room by NearMissRoomName.
QString NearMissText(const AppState &state, const NearMiss &miss);
