#pragma once

#include "mapfiles/maprecord.h"

#include <QStringList>
#include <QVector>

// Merging a friend's map of the same labyrinth into one's own. Both maps are
// aligned as recognition aligns a map with the archive: each centred on the
// fixed centre point by its first room. The result stays where "mine" is.

// A room both maps have whose stored fields differ.
struct MergeConflict
{
    int Mine = -1;      // index in MapMergePlan::Mine
    int Theirs = -1;    // index in MapMergePlan::Theirs
    qint32 X = 0;       // the room's place on "mine"
    qint32 Y = 0;
    QStringList Fields; // the fields that differ, by their model names, in record order
};

struct MapMergePlan
{
    QVector<TMapFileRecord> Mine;
    QVector<TMapFileRecord> Theirs; // moved onto mine's places
    QVector<int> Added;             // rooms of theirs at places mine lacks, in their order
    int Same = 0;                   // rooms at the same place with the same fields
    QVector<MergeConflict> Conflicts; // by place: Y, then X
};

// What comparing the two maps finds. A place is taken by its first room on
// either side; further rooms on one place stay out of the comparison (mine
// keeps them, theirs are not added).
MapMergePlan PlanMapMerge(const QVector<TMapFileRecord> &mine, const QVector<TMapFileRecord> &theirs);

// How one conflict is settled.
enum class MergeKeep {
    Mine,   // my room as it is
    Theirs, // their room's fields, but my comment unless theirs has one and my mark unless theirs has one
    Both,   // my room with the corridors of both
};

// The merged map: my rooms (settled conflicts changed in place), then the
// added rooms. `keep` has one entry per conflict; `bothCorridors` also
// joins the corridors of a conflict settled as Mine or Theirs.
QVector<TMapFileRecord> ApplyMapMerge(const MapMergePlan &plan, const QVector<MergeKeep> &keep,
                                      bool bothCorridors = false);

// The names of the fields that differ between two rooms (Id, X and Y aside).
QStringList DifferingFields(const TMapFileRecord &a, const TMapFileRecord &b);
