#pragma once

#include "model/appstate.h"
#include "model/mapview.h"
#include "model/outcome.h"
#include "settings/settings.h"

#include <QByteArray>

class Prompts;
class QIODevice;

constexpr int MapRecordSize = 808;
// Longest text a record field holds, in characters (= bytes).
constexpr int MapTextLimit = 253;

// Byte offsets of the fields inside one record. Everything not named here
// (9..11, 25..27, 806..807 and the tails of the text fields) is padding:
// written as zero, never looked at when read.
namespace MapRecordOffset {
constexpr int X = 0;
constexpr int Y = 4;
constexpr int Unexplored = 8;
constexpr int Golems = 12;
constexpr int Fountain = 16;
constexpr int Treasure = 20;
constexpr int HasExit = 24;
constexpr int Mark = 28;
constexpr int Corridors = 32;
constexpr int Id = 36;
constexpr int Number = 40;
constexpr int Ingredients = 294;
constexpr int IngredientsCost = 548;
constexpr int Comment = 552;
} // namespace MapRecordOffset

// One room as a map file stores it: 808 bytes, integers 32-bit little-endian,
// flags one byte, texts as a length byte plus up to 253 Windows-1251 bytes.
struct TMapFileRecord
{
    qint32 X = 0;
    qint32 Y = 0;
    bool Unexplored = false;
    qint32 Golems = 0;
    qint32 Fountain = 0;
    qint32 Treasure = 0;
    bool HasExit = false;
    qint32 Mark = 0;
    qint32 Corridors = 0;
    qint32 Id = 0;
    QString Number;
    QString Ingredients;
    qint32 IngredientsCost = 0;
    QString Comment;
};

// Writes `record` into out[0..807]. Texts are cut to their first 253
// characters; a character Windows-1251 cannot hold is written as '?'.
// Padding and unused text bytes are zero.
void EncodeMapRecord(const TMapFileRecord &record, char *out);

// Reads 808 bytes. A flag byte other than 0 reads as true; a length byte
// above 253 counts as 253, so a text never reaches beyond its field.
TMapFileRecord DecodeMapRecord(const char *in);

// The record SaveMap writes for a room: treasure, ingredients and cost only
// when saveinfoingrs is on, the comment only when savekomments is on.
TMapFileRecord RecordFromRoom(const TRoom &room, const Settings &settings);

enum class LoadMode { Replace = 0, Merge = 1 };

// Writes the present rooms of state.CurrentMap (there must be one) to `path`
// through SafeFileWriter: a failed save leaves the old file whole, and one
// that has to write in place keeps its copies in `journalFolder` (by
// default the player's recovery folder) until the file is whole. Something
// at `path` that is not a regular file is refused, never replaced.
Outcome SaveMap(const AppState &state, const MapView &view, const QString &path,
                const Settings &settings);
Outcome SaveMap(const AppState &state, const MapView &view, const QString &path,
                const Settings &settings, const QString &journalFolder);

// Reads `path` in replace or merge mode (merge needs a current map; with
// none, an empty one is made). In replace mode the file is opened before the
// current map is touched, so a file that cannot be opened leaves the
// player's map as it was. A read error after opening leaves the rooms read
// so far in the map, without links, corridor pictures or drawing.
Outcome LoadMap(AppState &state, MapView &view, const QString &path, LoadMode mode,
                const Settings &settings);

// LoadMap on an already open device; `name` is the file name the error texts
// show. Used by LoadMap after it has opened the file, and by the fuzzer.
Outcome LoadMapFromDevice(AppState &state, MapView &view, QIODevice &device,
                          const QString &name, LoadMode mode, const Settings &settings);

// "Сохранить карту" and "Загрузить карту" with their file dialogs; errors
// are shown through `prompts`.
void SaveMapCommand(AppState &state, MapView &view, Prompts &prompts, const Settings &settings);
void LoadMapCommand(AppState &state, MapView &view, Prompts &prompts, const Settings &settings);
