/*
 * Reads and writes map records in two forms: a JSON document or a plain run of fixed-size binary
 * records. ReadMapRecords chooses JSON by the extension or the first bytes, then hands the
 * contents to MapRecordsFromJson or decodes them record by record. WriteMapRecords chooses by the
 * extension alone and builds all bytes before SafeFileWriter gets them. One field table drives
 * both JSON directions, so each field written is also required on reading. A failed read leaves
 * the caller's list empty.
 */
#include "mapexchange.h"

#include "model/filereason.h"
#include "model/safefilewriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Selects both the JSON type of a field and the accessor that reaches it: IntField, FlagField or
// TextField.
enum class Kind { Int, Flag, Text };

// One row of the field table. The name is the JSON key and also what the accessors compare, so a
// new row needs a matching branch in the accessor of its kind.
struct Field
{
    const char *Name;
    Kind Type;
};

// The fields of a room in the order the document writes them.
constexpr Field RoomFields[] = {
    {"Id", Kind::Int},          {"X", Kind::Int},           {"Y", Kind::Int},
    {"Unexplored", Kind::Flag}, {"Golems", Kind::Int},      {"Fountain", Kind::Int},
    {"Treasure", Kind::Int},    {"HasExit", Kind::Flag},    {"Mark", Kind::Int},
    {"Corridors", Kind::Int},   {"Number", Kind::Text},     {"Ingredients", Kind::Text},
    {"IngredientsCost", Kind::Int}, {"Comment", Kind::Text},
};

// A document larger than this is no map anybody exchanges: refused before
// it is read into memory.
constexpr qint64 LargestDocument = qint64(1) << 30;

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Gives null for a name it does not list, and the callers use the pointer unchecked, so each Int
// row of RoomFields must have a line here.
qint32 *IntField(TMapFileRecord &r, const char *name)
{
    const QByteArray n(name);
    if (n == "Id") return &r.Id;
    if (n == "X") return &r.X;
    if (n == "Y") return &r.Y;
    if (n == "Golems") return &r.Golems;
    if (n == "Fountain") return &r.Fountain;
    if (n == "Treasure") return &r.Treasure;
    if (n == "Mark") return &r.Mark;
    if (n == "Corridors") return &r.Corridors;
    if (n == "IngredientsCost") return &r.IngredientsCost;
    return nullptr;
}

// Any name but "Unexplored" means HasExit; a further flag would need its own test or it would
// share that field.
bool *FlagField(TMapFileRecord &r, const char *name)
{
    return QByteArray(name) == "Unexplored" ? &r.Unexplored : &r.HasExit;
}

// Comment takes every name not tested above it, so a new text field must be tested before the last
// line.
QString *TextField(TMapFileRecord &r, const char *name)
{
    const QByteArray n(name);
    if (n == "Number") return &r.Number;
    if (n == "Ingredients") return &r.Ingredients;
    return &r.Comment;
}

// The phrases are in the instrumental case because they complete the message "должно быть ...".
QString TypeText(Kind kind)
{
    switch (kind) {
    case Kind::Int: return QStringLiteral("целым числом от -2147483648 до 2147483647");
    case Kind::Flag: return QStringLiteral("true или false");
    case Kind::Text: return QStringLiteral("строкой");
    }
    return QString();
}

// Accepts a JSON number with a whole value in the 32-bit range: 5 and 5.0 pass, while 5.5, "5" and
// 2147483648 do not. A missing value is no number and fails too. On failure `out` keeps its old
// value.
bool ReadInt(const QJsonValue &value, qint32 *out)
{
    if (!value.isDouble())
        return false;
    // A double holds every 32-bit integer exactly, so the range can be tested here before the
    // conversion.
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<qint32>::min()
        || d > std::numeric_limits<qint32>::max())
        return false;
    *out = qint32(value.toInteger());
    return true;
}

} // namespace

void AppendJsonString(QByteArray &out, const QString &text)
{
    out += '"';
    // Escaping works on UTF-8 bytes. Those of a non-ASCII character are all 0x80 or above and
    // match no case below, so Cyrillic text is copied as it is.
    const QByteArray utf8 = text.toUtf8();
    for (char ch : utf8) {
        // Without the unsigned type, bytes from 0x80 up could be negative and be taken for control
        // characters.
        const uchar c = uchar(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            // JSON allows no raw control characters in a string. Byte 0x1F takes hex[1] and
            // hex[15], giving the digits "1f" after the prefix.
            if (c < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void AppendMapJsonRoom(QByteArray &out, const TMapFileRecord &record)
{
    // The accessors return writable pointers because MapRecordsFromJson fills records through
    // them; here they are only read, so the caller's record does not change.
    TMapFileRecord &r = const_cast<TMapFileRecord &>(record); // read only
    out += '{';
    bool first = true;
    for (const Field &f : RoomFields) {
        if (!first)
            out += ',';
        first = false;
        out += '"';
        out += f.Name;
        out += "\":";
        switch (f.Type) {
        case Kind::Int: out += QByteArray::number(*IntField(r, f.Name)); break;
        case Kind::Flag: out += *FlagField(r, f.Name) ? "true" : "false"; break;
        case Kind::Text: AppendJsonString(out, *TextField(r, f.Name)); break;
        }
    }
    out += '}';
}

QByteArray MapJsonFromRecords(const QVector<TMapFileRecord> &records)
{
    QByteArray out = "{\"Format\":\"velmar-map\",\"Version\":" + QByteArray::number(MapJsonVersion)
                     + ",\"Rooms\":[";
    for (int i = 0; i < records.size(); ++i) {
        // The comma goes before every room but the first, since JSON allows none after the last.
        // Each room gets its own line.
        out += i == 0 ? "\n" : ",\n";
        AppendMapJsonRoom(out, records[i]);
    }
    out += "\n]}\n";
    return out;
}

Outcome MapRecordsFromJson(const QByteArray &json, const QString &name,
                           QVector<TMapFileRecord> *records)
{
    records->clear();
    const QString file = Shown(name);
    // Clears the rooms already added, so an error in a late room does not leave the caller with
    // part of a map.
    auto fail = [&](const QString &what) {
        records->clear();
        return Outcome::Failure(QStringLiteral("Файл «%1» не загружен: %2").arg(file, what));
    };
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // Tested before the shape, because a failed parse gives a null document, which would be
    // reported as a missing object and lose the error's position.
    if (error.error != QJsonParseError::NoError)
        return fail(QStringLiteral("это не JSON карты (ошибка в символе %1: %2)")
                        .arg(error.offset)
                        .arg(error.errorString()));
    if (!doc.isObject())
        return fail(QStringLiteral("это не JSON карты (нет объекта с полями «Version» и «Rooms»)"));
    const QJsonObject top = doc.object();
    // Unknown keys are refused by name, so a misspelt key is reported and not passed over.
    for (auto it = top.begin(); it != top.end(); ++it)
        if (it.key() != QLatin1String("Format") && it.key() != QLatin1String("Version")
            && it.key() != QLatin1String("Rooms"))
            return fail(QStringLiteral("неизвестное поле «%1» документа").arg(it.key()));
    // "Format" may be absent, but when present it must match; a value that is not a string reads
    // as empty and is refused as well.
    if (top.contains(QLatin1String("Format")) && top.value(QLatin1String("Format")).toString() != QLatin1String("velmar-map"))
        return fail(QStringLiteral("поле «Format» должно быть \"velmar-map\""));
    qint32 version = 0;
    if (!top.contains(QLatin1String("Version")))
        return fail(QStringLiteral("нет поля «Version»"));
    // QJsonDocument writes only objects and arrays, so the value is wrapped in an array and the
    // brackets are cut off: [2] is shown as 2, and a string keeps its quotes.
    if (!ReadInt(top.value(QLatin1String("Version")), &version) || version != MapJsonVersion)
        return fail(QStringLiteral("версия формата %1 неизвестна (читается версия %2), поле «Version»")
                        .arg(QString::fromUtf8(QJsonDocument(QJsonArray{top.value(QLatin1String("Version"))})
                                                   .toJson(QJsonDocument::Compact)
                                                   .mid(1)
                                                   .chopped(1)))
                        .arg(MapJsonVersion));
    const QJsonValue roomsValue = top.value(QLatin1String("Rooms"));
    // A missing "Rooms" gives an undefined value, which is no array, so it ends here too.
    if (!roomsValue.isArray())
        return fail(QStringLiteral("поле «Rooms» должно быть списком комнат"));
    const QJsonArray rooms = roomsValue.toArray();
    records->reserve(rooms.size());
    // Maps each Id to the index of the room that holds it, so that a duplicate can name the
    // earlier room.
    QHash<qint32, int> byId;
    for (int i = 0; i < rooms.size(); ++i) {
        const QString room = QStringLiteral("комната %1").arg(i + 1);
        if (!rooms[i].isObject())
            return fail(QStringLiteral("%1 списка «Rooms» не объект JSON").arg(room));
        const QJsonObject o = rooms[i].toObject();
        TMapFileRecord r;
        qint32 id = 0;
        // Read ahead of the other fields only for the messages. If it fails, they name the room by
        // position alone, and the field loop below reports the bad Id itself.
        const bool hasId = ReadInt(o.value(QLatin1String("Id")), &id);
        const QString who = hasId ? QStringLiteral("%1 (Id %2)").arg(room).arg(id) : room;
        const QString whose = hasId ? QStringLiteral("комнаты %1 (Id %2)").arg(i + 1).arg(id)
                                    : QStringLiteral("комнаты %1").arg(i + 1);
        for (const Field &f : RoomFields) {
            const QJsonValue v = o.value(QLatin1String(f.Name));
            // Every field is required. An explicit null is not undefined, so it passes here and is
            // refused by the type test.
            if (v.isUndefined())
                return fail(QStringLiteral("у %1 нет поля «%2»").arg(whose, QLatin1String(f.Name)));
            bool ok = true;
            switch (f.Type) {
            case Kind::Int: ok = ReadInt(v, IntField(r, f.Name)); break;
            case Kind::Flag:
                // The value is stored before `ok` is looked at, which does no harm: on failure `r`
                // is dropped and never appended.
                ok = v.isBool();
                *FlagField(r, f.Name) = v.toBool();
                break;
            case Kind::Text:
                ok = v.isString();
                *TextField(r, f.Name) = v.toString();
                break;
            }
            if (!ok)
                return fail(QStringLiteral("%1: поле «%2» должно быть %3").arg(who, QLatin1String(f.Name), TypeText(f.Type)));
        }
        // All the listed fields were found above, so an equal count means there are no others, and
        // the search for the extra one runs only on a mismatch.
        if (o.size() != int(std::size(RoomFields)))
            for (auto it = o.begin(); it != o.end(); ++it)
                if (!std::any_of(std::begin(RoomFields), std::end(RoomFields),
                                 [&](const Field &f) { return it.key() == QLatin1String(f.Name); }))
                    return fail(QStringLiteral("%1: неизвестное поле «%2»").arg(who, it.key()));
        const auto seen = byId.constFind(r.Id);
        // Indexes count from 0 and messages from 1: if the rooms at 0 and 4 share an Id, room 5 is
        // said to repeat room 1.
        if (seen != byId.constEnd())
            return fail(QStringLiteral("%1 повторяет комнату %2: поле «Id» у них одно, %3")
                            .arg(room)
                            .arg(*seen + 1)
                            .arg(r.Id));
        byId.insert(r.Id, i);
        records->append(r);
    }
    return Outcome::Success();
}

bool LooksLikeMapJson(const QByteArray &start)
{
    // Passes over a UTF-8 byte order mark, which would otherwise hide the opening brace.
    int at = start.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    auto skipSpace = [&] {
        while (at < start.size() && (start[at] == ' ' || start[at] == '\t' || start[at] == '\r' || start[at] == '\n'))
            ++at;
    };
    skipSpace();
    if (at >= start.size() || start[at] != '{')
        return false;
    ++at;
    skipSpace();
    const QByteArray rest = start.mid(at);
    // Only the first key is compared, so the start of a file is enough. An object that begins with
    // another key is not recognised here and needs the .json extension to be read as JSON.
    return rest.startsWith("\"Format\"") || rest.startsWith("\"Version\"") || rest.startsWith("\"Rooms\"");
}

bool HasJsonExtension(const QString &path)
{
    return path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive);
}

Outcome ReadMapRecords(const QString &path, QVector<TMapFileRecord> *records)
{
    // Emptied at once, so that the early returns below leave no records from an earlier read.
    records->clear();
    const QString openError = QStringLiteral("Не удалось открыть файл «%1»: %2");
    // Tested before the open, so a special file is refused without being touched.
    if (IsSpecialFile(path))
        return Outcome::Failure(openError.arg(Shown(path), SpecialFileReason()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::Failure(openError.arg(Shown(path), FileErrorReason(file, path)));
    // peek leaves the read position at the start, so readAll still returns the whole file.
    const bool json = HasJsonExtension(path) || LooksLikeMapJson(file.peek(64));
    // The limit, 1073741824 bytes, applies to JSON alone and is checked before anything is loaded;
    // a document of exactly that size is still read.
    if (json && file.size() > LargestDocument)
        return Outcome::Failure(QStringLiteral("Файл «%1» не загружен: он слишком велик для карты JSON")
                                    .arg(Shown(path)));
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so without this test a broken read would
    // pass for a shorter map.
    if (file.error() != QFileDevice::NoError)
        return Outcome::Failure(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                                    .arg(Shown(path), FileErrorReason(file, path)));
    if (json)
        return MapRecordsFromJson(bytes, path, records);
    // The division rounds down, so bytes after the last whole record are not decoded, and a file
    // shorter than one record gives an empty list and success.
    const qsizetype whole = bytes.size() / MapRecordSize;
    records->reserve(whole);
    for (qsizetype i = 0; i < whole; ++i)
        records->append(DecodeMapRecord(bytes.constData() + i * MapRecordSize));
    return Outcome::Success();
}

QByteArray MapFileBytes(const QVector<TMapFileRecord> &records)
{
    // The buffer is not cleared, so EncodeMapRecord has to fill all MapRecordSize bytes of its
    // slot. The count is widened before multiplying to keep the product out of int.
    QByteArray bytes(qsizetype(records.size()) * MapRecordSize, Qt::Uninitialized);
    for (int i = 0; i < records.size(); ++i)
        EncodeMapRecord(records[i], bytes.data() + qsizetype(i) * MapRecordSize);
    return bytes;
}

// Encodes and decodes the record in memory, which gives it as a binary map file would return it.
TMapFileRecord AsStored(const TMapFileRecord &record)
{
    char bytes[MapRecordSize];
    EncodeMapRecord(record, bytes);
    return DecodeMapRecord(bytes);
}

Outcome WriteMapRecords(const QString &path, const QVector<TMapFileRecord> &records)
{
    QByteArray bytes;
    if (HasJsonExtension(path)) {
        // JSON is made from the records as the binary form would keep them, so one map saved
        // either way holds the same values.
        QVector<TMapFileRecord> stored;
        stored.reserve(records.size());
        for (const TMapFileRecord &r : records)
            stored.append(AsStored(r));
        bytes = MapJsonFromRecords(stored);
    } else {
        bytes = MapFileBytes(records);
    }
    // The contents are complete by now, so only the writing itself can fail from here on, and the
    // writer supplies the reason.
    SafeFileWriter writer(path);
    if (!writer.Write([&](QIODevice &file) { return SafeFileWriter::WriteAll(file, bytes.constData(), bytes.size()); }))
        return Outcome::Failure(QStringLiteral("Не удалось сохранить файл «%1»: %2").arg(Shown(path), writer.ErrorReason()));
    return Outcome::Success();
}
