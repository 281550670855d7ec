#include "maprecord.h"

#include <QStringDecoder>
#include <QtEndian>

#include <array>
#include <cstring>

namespace {

// Windows-1251 both ways, built once from the platform's converter.
struct Cp1251
{
    std::array<char16_t, 256> toUnicode;
    // Every UTF-16 unit to its byte; '?' for those the code page lacks.
    std::array<uchar, 65536> fromUnicode;

    Cp1251()
    {
        fromUnicode.fill(uchar('?'));
        QStringDecoder decoder("windows-1251");
        // Downwards, so that a character two bytes decode to gets the lower.
        for (int b = 255; b >= 0; --b) {
            const char byte = char(b);
            const QString s = decoder.decode(QByteArrayView(&byte, 1));
            decoder.resetState();
            const QChar c = s.size() == 1 ? s.at(0) : QChar(QChar::ReplacementCharacter);
            toUnicode[size_t(b)] = c.unicode();
            if (c != QChar(QChar::ReplacementCharacter))
                fromUnicode[c.unicode()] = uchar(b);
        }
    }
};

const Cp1251 &Codec()
{
    static const Cp1251 codec;
    return codec;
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
    const Cp1251 &codec = Codec();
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
    const char16_t *table = Codec().toUnicode.data();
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
    return Codec().toUnicode[byte];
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
