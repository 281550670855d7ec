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
