#include "maprecord.h"

#include "model/cp1251.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace {

void PutInt(char *out, int offset, qint32 value)
{
    qToLittleEndian<qint32>(value, out + offset);
}

qint32 GetInt(const char *in, int offset)
{
    return qFromLittleEndian<qint32>(in + offset);
}

// One character is one byte: a surrogate pair counts as one character and,
// like every character outside the code page, is written as '?'.
void PutText(char *out, int offset, const QString &text)
{
    char *field = out + offset;
    field[0] = char(uchar(EncodeCp1251(text, field + 1, MapTextLimit)));
}

QString GetText(const char *in, int offset)
{
    const uchar *field = reinterpret_cast<const uchar *>(in + offset);
    const int length = qMin(int(field[0]), MapTextLimit);
    if (length == 0)
        return QString();
    return DecodeCp1251(QByteArrayView(in + offset + 1, length));
}

// The text of a field, sharing the storage of the previous record's text
// when the two fields hold the same bytes: rooms next to each other often
// carry the same ingredients or the same note.
QString SharedText(const char *in, const char *previousIn, const QString *previousText, int offset)
{
    if (previousIn) {
        const uchar length = uchar(in[offset]);
        if (length == uchar(previousIn[offset])
            && std::memcmp(in + offset + 1, previousIn + offset + 1, size_t(qMin(int(length), MapTextLimit))) == 0)
            return *previousText;
    }
    return GetText(in, offset);
}

// A record's fields into anything that has them by the same names: a
// decoded record or a room of the map. X, Y and Id are not touched.
template <class Fields>
void DecodeFields(Fields &r, const char *in, RecordTexts texts, const Fields *previous, const char *previousIn)
{
    namespace O = MapRecordOffset;
    if (!previous)
        previousIn = nullptr;
    r.Unexplored = in[O::Unexplored] != 0;
    r.Golems = GetInt(in, O::Golems);
    r.Fountain = GetInt(in, O::Fountain);
    r.HasExit = in[O::HasExit] != 0;
    r.Mark = GetInt(in, O::Mark);
    r.Corridors = GetInt(in, O::Corridors);
    if (texts.Number)
        r.Number = SharedText(in, previousIn, previous ? &previous->Number : nullptr, O::Number);
    if (texts.Ingredients) {
        r.Treasure = GetInt(in, O::Treasure);
        r.Ingredients = SharedText(in, previousIn, previous ? &previous->Ingredients : nullptr, O::Ingredients);
        r.IngredientsCost = GetInt(in, O::IngredientsCost);
    }
    if (texts.Comment)
        r.Comment = SharedText(in, previousIn, previous ? &previous->Comment : nullptr, O::Comment);
}

// A record's fields from a decoded record or a room of the map, standing at
// (x, y). Ingredients and comments are written only when asked; left out,
// their bytes are zero.
template <class Fields>
void EncodeFields(const Fields &r, qint32 x, qint32 y, bool ingredients, bool comments, char *out)
{
    namespace O = MapRecordOffset;
    std::memset(out, 0, MapRecordSize);
    PutInt(out, O::X, x);
    PutInt(out, O::Y, y);
    out[O::Unexplored] = r.Unexplored ? 1 : 0;
    PutInt(out, O::Golems, r.Golems);
    PutInt(out, O::Fountain, r.Fountain);
    out[O::HasExit] = r.HasExit ? 1 : 0;
    PutInt(out, O::Mark, r.Mark);
    PutInt(out, O::Corridors, r.Corridors);
    PutInt(out, O::Id, r.Id);
    PutText(out, O::Number, r.Number);
    if (ingredients) {
        PutInt(out, O::Treasure, r.Treasure);
        PutText(out, O::Ingredients, r.Ingredients);
        PutInt(out, O::IngredientsCost, r.IngredientsCost);
    }
    if (comments)
        PutText(out, O::Comment, r.Comment);
}

} // namespace

qint32 RecordInt(const char *in, int offset)
{
    return GetInt(in, offset);
}

char16_t RecordTextChar(uchar byte)
{
    return Cp1251Chars[byte];
}

void DecodeRoomRecord(RoomBody &room, const char *in, RecordTexts texts, const RoomBody *previous,
                      const char *previousIn)
{
    DecodeFields(room, in, texts, previous, previousIn);
}

TMapFileRecord DecodeMapRecord(const char *in)
{
    namespace O = MapRecordOffset;
    TMapFileRecord record;
    record.X = GetInt(in, O::X);
    record.Y = GetInt(in, O::Y);
    record.Id = GetInt(in, O::Id);
    DecodeFields<TMapFileRecord>(record, in, RecordTexts(), nullptr, nullptr);
    return record;
}

void EncodeRoomRecord(const TMap &map, int room, bool ingredients, bool comments, char *out)
{
    const RoomGrid::Position at = map.PositionOf(room);
    EncodeFields(map.Rooms[size_t(room)], at.x, at.y, ingredients, comments, out);
}

void EncodeMapRecord(const TMapFileRecord &record, char *out)
{
    EncodeFields(record, record.X, record.Y, true, true, out);
}

TMapFileRecord StoredRecordOf(const TMap &map, int room, bool ingredients, bool comments)
{
    char record[MapRecordSize];
    EncodeRoomRecord(map, room, ingredients, comments, record);
    return DecodeMapRecord(record);
}
