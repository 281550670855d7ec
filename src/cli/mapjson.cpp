/*
 * Builds the JSON text by hand in one reused buffer and passes it on in pieces, so the text of a
 * large map is not held in memory at once. WriteMapJson writes the header fields, then the rooms,
 * then the corridor pictures, and after each array item lets handOver empty the buffer if it is
 * full.
 */
#include "mapjson.h"

#include "mapfiles/mapexchange.h"

namespace {

// The key is copied without escaping, so it has to be a plain literal with no quotes or
// backslashes.
void AppendKey(QByteArray &out, const char *key)
{
    out += '"';
    out += key;
    out += "\":";
}

// Ends with a comma, so another member must follow. That is why each object that uses it closes
// with an array written after AppendKey: Links in a room, CorridorPictures at the top level.
void AppendInt(QByteArray &out, const char *key, qint64 value)
{
    AppendKey(out, key);
    out += QByteArray::number(value);
    out += ',';
}

void AppendBool(QByteArray &out, const char *key, bool value)
{
    AppendKey(out, key);
    out += value ? "true" : "false";
    out += ',';
}

} // namespace

void WriteMapJson(const AppState &state, const std::function<void(const QByteArray &)> &write)
{
    constexpr qsizetype PieceSize = 1 << 20;
    const TMap *map = state.CurrentMap.get();
    QByteArray out;
    out.reserve(PieceSize + 4096);
    // Runs after whole items, so a piece is cut between items and holds at least 1048576 bytes: at
    // 1048500 a room of 300 bytes brings it to 1048800 and it is written. The extra 4096 bytes
    // reserved above leave room for such an overshoot.
    auto handOver = [&] {
        if (out.size() >= PieceSize) {
            write(out);
            out.resize(0); // keeps the buffer
        }
    };
    out += '{';
    AppendInt(out, "NextId", map ? map->NextId : 0);
    AppendBool(out, "ArchiveMerged", state.ArchiveMerged);
    AppendKey(out, "Rooms");
    out += '[';
    if (map) {
        for (int i = 0; i < map->RoomCount(); ++i) {
            const RoomBody &r = map->Rooms[i];
            if (i > 0)
                out += ',';
            out += '{';
            AppendInt(out, "Id", r.Id);
            const RoomGrid::Position at = map->PositionOf(i);
            AppendInt(out, "X", at.x);
            AppendInt(out, "Y", at.y);
            AppendBool(out, "Unexplored", r.Unexplored);
            AppendInt(out, "Golems", r.Golems);
            AppendInt(out, "Fountain", r.Fountain);
            AppendBool(out, "HasExit", r.HasExit);
            AppendInt(out, "Treasure", r.Treasure);
            AppendInt(out, "Mark", r.Mark);
            AppendInt(out, "Corridors", r.Corridors);
            AppendKey(out, "Number");
            AppendJsonString(out, r.Number);
            out += ',';
            AppendKey(out, "Ingredients");
            AppendJsonString(out, r.Ingredients);
            out += ',';
            AppendInt(out, "IngredientsCost", r.IngredientsCost);
            AppendKey(out, "Comment");
            AppendJsonString(out, r.Comment);
            out += ',';
            AppendBool(out, "FromArchive", r.FromArchive);
            AppendKey(out, "Links");
            out += '[';
            for (int d = 1; d <= DirectionCount; ++d) {
                if (d > 1)
                    out += ',';
                out += QByteArray::number(map->Link(i, d));
            }
            out += "]}";
            handOver();
        }
    }
    out += "],";
    AppendKey(out, "CorridorPictures");
    out += '[';
    if (map) {
        for (int p = 0; p < map->Perexod.size(); ++p) {
            if (p > 0)
                out += ',';
            out += "{\"RoomA\":";
            out += QByteArray::number(map->Perexod.RoomA[p]);
            out += ",\"RoomB\":";
            out += QByteArray::number(map->Perexod.RoomB[p]);
            out += '}';
            handOver();
        }
    }
    out += "]}\n";
    // Writes what is left, at least the closing brackets; a small map goes out in this single
    // call.
    write(out);
}
