#pragma once

#include "archivecheck.h"
#include "mapfiles/maprecord.h"
#include "model/outcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// Taking the maps of a friend's archive folder into the player's archive.

struct ImportIdentical
{
    QString File; // the entry of the source folder
    QString Of;   // the archived map with the same bytes
};

struct ImportSame
{
    QString File;
    QString Of;      // the archived map of the same labyrinth
    int Differs = 0; // rooms that differ between the two
};

// What an import would do with each entry of the source folder.
struct ArchiveImportPlan
{
    QStringList New;                    // maps of labyrinths the archive lacks
    QVector<ImportIdentical> Identical; // skipped: byte-identical to an archived map
    QVector<ImportSame> Same;           // maps of known labyrinths: added only if asked
    QVector<ArchiveProblem> Problems;   // CheckArchive's findings: never added
};

// Looks at every entry of `source` as CheckArchive does (an entry with a
// problem is never added; of byte-identical ones the first in name order
// may be) and compares each other one with the maps of `archive`:
// byte-identical to one of them, or of a labyrinth one of them shows, or new.
// Two maps show the same labyrinth when, both centred on the fixed centre
// point as archived maps are, every explored room of one has a room of the
// other at its place with the same corridors (and it has at least one
// explored room). Of several such archived maps the one with the fewest
// differing rooms is named, the first in name order among equals. A room
// differs when only one map has a room at its place, or when a stored
// field other than the Id differs. Lists are in name order.
ArchiveImportPlan PlanArchiveImport(const QString &source, const QString &archive);

// The place-by-place comparison above, for two maps already aligned.
int DifferingRooms(const QVector<TMapFileRecord> &a, const QVector<TMapFileRecord> &b);

// Whether `a` and `b` show the same labyrinth, as above (neither needs to be
// centred: both are centred here).
bool SameLabyrinth(const QVector<TMapFileRecord> &a, const QVector<TMapFileRecord> &b);

// Copies the entries `files` of `source` into `archive`, each under a new
// archive name "<seconds>.map": the seconds of `now`, counted up past every
// name that exists there. Nothing in the archive is replaced or removed.
// Stops at the first failure, whose text names the file; `added` then holds
// the names written before it.
Outcome CopyIntoArchive(const QString &source, const QStringList &files, const QString &archive,
                        const QDateTime &now, QStringList *added);
