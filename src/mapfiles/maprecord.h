#pragma once

#include "model/tmap.h"
#include "settings/settings.h"

#include <QString>

// The 808-byte room record of map files: its layout, and the one codec that
// both loading and saving use.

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

// Which text fields a room takes from its record.
struct RecordTexts
{
    bool Number = true;
    bool Ingredients = true; // with Treasure and IngredientsCost
    bool Comment = true;
};

// Fills `room` from the record `in`: the flags, the numbers, the corridors
// and the texts `texts` asks for; X, Y and Id are left to the caller, who
// has placed and numbered the room. `previous`, the room made from the
// record `previousIn` just before, lends its texts where the bytes are the
// same, so that rooms carrying the same note share it.
void DecodeRoomRecord(RoomBody &room, const char *in, RecordTexts texts, const RoomBody *previous,
                      const char *previousIn);

// Writes room `room` of `map` into out[0..807] as SaveMap does: ingredients
// (with treasure and cost) and the comment only when asked, zeros otherwise.
void EncodeRoomRecord(const TMap &map, int room, bool ingredients, bool comments, char *out);

// The record SaveMap writes for a room, as it reads back from the file.
TMapFileRecord StoredRecordOf(const TMap &map, int room, bool ingredients, bool comments);

// A 32-bit little-endian integer of a record.
qint32 RecordInt(const char *in, int offset);

// The character a Windows-1251 byte of a text field decodes to (U+0098 for
// the one byte the code page leaves out, so that it is written back as it
// was).
char16_t RecordTextChar(uchar byte);
