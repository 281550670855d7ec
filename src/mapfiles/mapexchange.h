#pragma once

#include "maprecord.h"
#include "model/outcome.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class QIODevice;

// The readable exchange format of maps: one JSON document (UTF-8) that holds
// exactly what a map file holds, room by room, with every stored field under
// its model name. docs/MAP-JSON.md describes it. A map file and its JSON
// turn into each other without loss: the JSON of a file read back gives the
// same records, so saving either gives the same bytes.

// The format version this program writes and the only one it reads.
constexpr int MapJsonVersion = 1;

// The document for `records`, one room per line, fields in a fixed order.
QByteArray MapJsonFromRecords(const QVector<TMapFileRecord> &records);

// One room as a JSON object, fields in the order the document uses.
void AppendMapJsonRoom(QByteArray &out, const TMapFileRecord &record);

// Reads a document. Refuses (naming the file `name`, and the room and the
// field where one is at fault) text that is not JSON or not UTF-8, an
// unknown "Version", a room that lacks a field, has one it should not,
// holds a value of the wrong type (or an integer outside 32 bits), and two
// rooms with the same Id. On failure `records` is left empty.
Outcome MapRecordsFromJson(const QByteArray &json, const QString &name,
                           QVector<TMapFileRecord> *records);

// Whether the first bytes of a file (at least the first 64, when it has
// them) begin a map document: optional white space or a UTF-8 byte order
// mark, '{', then the key "Format", "Version" or "Rooms". No run of 808-byte
// records that a map editor writes begins so.
bool LooksLikeMapJson(const QByteArray &start);

// Whether `path` names a JSON map by its extension (".json", any case).
bool HasJsonExtension(const QString &path);

// Reads a map file or a map document (by extension, else by content) into
// records: whole 808-byte records of a map file, every room of a document.
// Special files are refused, as every reader does.
Outcome ReadMapRecords(const QString &path, QVector<TMapFileRecord> *records);

// Writes `records` whole through SafeFileWriter: as a document when `path`
// ends in ".json", else as 808-byte records.
Outcome WriteMapRecords(const QString &path, const QVector<TMapFileRecord> &records);

// The records as a map file holds them, one after another.
QByteArray MapFileBytes(const QVector<TMapFileRecord> &records);

// A record as a map file gives it back: texts cut to 253 characters,
// characters Windows-1251 lacks turned into '?'.
TMapFileRecord AsStored(const TMapFileRecord &record);

// `text` as a JSON string, quotes included, appended to `out` (UTF-8;
// control characters escaped).
void AppendJsonString(QByteArray &out, const QString &text);
