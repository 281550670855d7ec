#pragma once

#include "model/appstate.h"
#include "model/mapview.h"
#include "model/outcome.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>

class Prompts;
class RecognitionCache;

// The fewest rooms (every record counts) a map needs to be recognised.
constexpr int MinimumRecognitionRooms = 3;

// Whether recognition may be asked for: a map of at least
// MinimumRecognitionRooms rooms into which no archived map has been merged.
bool CanRecognise(const AppState &state);

// What one recognition run found.
struct RecognitionResult
{
    enum Kind { TooFew, None, Several, Found, Error };
    Kind kind = None;
    int candidates = 0;   // archive entries that fit (None 0, Found 1, Several >= 2)
    QString foundName;    // Found: the entry's name, without folder
    QString error;        // Error: Russian text naming the entry and the failure
    QStringList candidateNames; // every entry that fits, in listing order (none after an Error)
    // RecogniseCommand, None: the room in which an archived map differs
    // from the one recorded, when only one does (-1: none), and whether the
    // player asked to be shown it.
    int nearMissRoom = -1;
    bool showNearMiss = false;
};

// Compares the explored rooms of the current map with every entry of
// `archiveFolder` (every name the listing gives, folders and hidden files
// included, "." and ".." not). An entry fits when each explored room has a
// record in it with equal X, Y and Corridors; nothing else of a record counts
// and only whole 808-byte records are read.
//
// No map or fewer than three rooms (every record counts): TooFew, the map is
// not touched. Otherwise the map is centred first and stays centred.
// A missing or empty folder gives None. With no explored room no entry is
// opened and every entry fits. With at least one, every entry is read once
// (a fitting one may be read only up to its last needed record); the first
// entry in listing order that is not a readable file gives Error and the
// run stops there. The outcome does not depend on the listing order. An
// entry whose name the program cannot hold (not UTF-8 on Linux) gives Error
// whatever the map, as it can be neither read nor merged.
//
// With `cache`, files whose name, size and time the cache knows are not
// read; every other file is read whole and remembered. The answer is the
// same with or without it. A cache that watches its folder also gives the
// entries, so that a run after which nothing changed lists nothing.
RecognitionResult Recognise(AppState &state, MapView &view, const QString &archiveFolder,
                            RecognitionCache *cache = nullptr);

// Merges the archive entry `name` of `archiveFolder` into the current map
// (LoadMap in merge mode) and on success sets state.ArchiveMerged.
Outcome MergeFromArchive(AppState &state, MapView &view, const QString &archiveFolder,
                         const QString &name, const Settings &settings);

// "Проанализировать лабиринт": Recognise on `archiveFolder`, then
// tells "Недостаточно исследованных комнат", the error (naming the entry)
// followed on its own line by ArchiveCheckHint, "В архиве эта карта
// не найдена." or the several-maps text, or asks "Карта найдена,
// подгрузить?" and on Yes merges. A failed merge is told and leaves
// ArchiveMerged false. Returns whether a merge happened; the caller disables
// its analyse button after redrawing.
// `outcome`, when given, receives what Recognise found, so that the window
// can show the candidates after the several-maps text.
bool RecogniseCommand(AppState &state, MapView &view, Prompts &prompts,
                      const QString &archiveFolder, const Settings &settings,
                      RecognitionResult *outcome = nullptr, RecognitionCache *cache = nullptr);

// The error text for an archive entry at `path` that cannot be read, `why`
// being the reason.
QString ArchiveReadError(const QString &path, const QString &why);

// The sentence shown after an entry that cannot be read: where the player
// sees every entry recognition would stumble on.
QString ArchiveCheckHint();

// The message shown when several archived maps fit (two lines joined by CR).
QString SeveralMapsText();
