#pragma once

#include "model/roomqueries.h"
#include "settings/settings.h"

#include <QString>

#include <vector>

// One archived map with rooms that match a query.
struct ArchiveHit
{
    QString File;                 // the entry's name, without folder
    std::vector<qint32> Rooms;    // Ids of the matching rooms, ascending
};

// What a search of the archive found: the maps with a hit, in name order,
// or the error that stopped it.
struct ArchiveFindResult
{
    std::vector<ArchiveHit> Maps;
    QString Error;                // empty on success

    bool ok() const { return Error.isEmpty(); }
};

// Reads every entry of `archiveFolder` once, in name order, and finds the
// rooms that match `query` in the map that loading it as a new map with
// `settings` (as "Загрузить карту" does) would give, with the same Ids. Every name the listing gives counts, folders and
// hidden files included: the first entry that is not a readable map file
// stops the search with recognition's error for it, and no maps are
// returned. A missing or empty folder finds nothing.
ArchiveFindResult FindInArchive(const QString &archiveFolder, const RoomQuery &query,
                                const Settings &settings);
