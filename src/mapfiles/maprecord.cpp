#include "maprecord.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace {

// Windows-1251: bytes below 0x80 are ASCII, 0xC0..0xFF the Russian letters
// А..я in order; between them, this table. 0x98, the one byte the code page
// leaves out, reads as U+0098 and is written back as it was.
constexpr char16_t Cp1251Middle[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

constexpr char16_t Cp1251Char(int b)
{
    return b < 0x80 ? char16_t(b) : b < 0xC0 ? Cp1251Middle[b - 0x80] : char16_t(0x0410 + (b - 0xC0));
}

struct ByteTable
{
    std::array<char16_t, 256> toUnicode{};
    constexpr ByteTable()
    {
        for (int b = 0; b < 256; ++b)
            toUnicode[size_t(b)] = Cp1251Char(b);
    }
};
// Reading needs no converter and nothing made at run time.
constexpr ByteTable Bytes;

// Every UTF-16 unit to its byte; '?' for those the code page lacks. Made
// the first time a record is written.
struct Cp1251Encoder
{
    std::array<uchar, 65536> fromUnicode;

    Cp1251Encoder()
    {
        fromUnicode.fill(uchar('?'));
        for (int b = 0; b < 256; ++b)
            fromUnicode[Bytes.toUnicode[size_t(b)]] = uchar(b);
    }
};

const Cp1251Encoder &Encoder()
{
    static const Cp1251Encoder encoder;
    return encoder;
}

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
    const Cp1251Encoder &codec = Encoder();
    char *field = out + offset;
    int length = 0;
    for (int i = 0; i < text.size() && length < MapTextLimit; ++i) {
        const QChar c = text.at(i);
        uchar byte = '?';
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else
            byte = codec.fromUnicode[c.unicode()];
        field[1 + length++] = char(byte);
    }
    field[0] = char(uchar(length));
}

QString GetText(const char *in, int offset)
{
    const uchar *field = reinterpret_cast<const uchar *>(in + offset);
    const int length = qMin(int(field[0]), MapTextLimit);
    if (length == 0)
        return QString();
    const char16_t *table = Bytes.toUnicode.data();
    QString text(length, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (int i = 0; i < length; ++i)
        out[i] = table[field[1 + i]];
    return text;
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
    return Bytes.toUnicode[byte];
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
