#pragma once

#include "model/roomqueries.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>

#include <vector>

// One archived map with rooms that match a query.
struct ArchiveHit
{
    QString File;                 // the entry's name, without folder
    std::vector<qint32> Rooms;    // Ids of the matching rooms, ascending
};

// What a search of the archive found: the maps with a hit, in name order,
// and the entries passed over; or the error that stopped it.
struct ArchiveFindResult
{
    std::vector<ArchiveHit> Maps;
    // Recognition's error text for each entry that is not a readable map
    // file (a folder, a pipe, a name not in UTF-8, a file that cannot be
    // read), in name order.
    QStringList Skipped;
    QString Error;                // empty on success

    bool ok() const { return Error.isEmpty(); }
};

// Reads every entry of `archiveFolder` once, in name order, and finds the
// rooms that match `query` in the map that loading it as a new map with
// `settings` (as "Загрузить карту" does) would give, with the same Ids.
// Every name the listing gives counts, folders and hidden files included:
// an entry that is not a readable map file is passed over and named in
// Skipped, and the search goes on with the rest. A missing or empty folder
// finds nothing; a folder that is there but cannot be listed is an Error.
ArchiveFindResult FindInArchive(const QString &archiveFolder, const RoomQuery &query,
                                const Settings &settings);
