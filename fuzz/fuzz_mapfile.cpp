// Feeds arbitrary bytes to the map record reader and to LoadMap, in both
// modes and with every combination of the load switches. The first input
// byte picks the mode and switches; the rest is the file.

#include "fuzzsupport.h"

#include "mapfiles/mapfile.h"
#include "model/growth.h"
#include "model/nullmapview.h"

#include <QBuffer>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Decodes, encodes and decodes again, then compares the two decoded records, not the raw bytes.
// `bytes` must have MapRecordSize readable bytes, which the caller's loop bound ensures.
void CheckRecordRoundTrip(const char *bytes)
{
    const TMapFileRecord r = DecodeMapRecord(bytes);
    Check(r.Number.size() <= MapTextLimit && r.Ingredients.size() <= MapTextLimit
          && r.Comment.size() <= MapTextLimit);
    char out[MapRecordSize];
    EncodeMapRecord(r, out);
    const TMapFileRecord again = DecodeMapRecord(out);
    Check(again.X == r.X && again.Y == r.Y && again.Unexplored == r.Unexplored
          && again.Golems == r.Golems && again.Fountain == r.Fountain
          && again.Treasure == r.Treasure && again.HasExit == r.HasExit && again.Mark == r.Mark
          && again.Corridors == r.Corridors && again.Id == r.Id
          && again.IngredientsCost == r.IngredientsCost);
    // Bytes the code page leaves undefined come back as '?'; all others
    // survive the round trip.
    Check(again.Number.size() == r.Number.size() && again.Comment.size() == r.Comment.size()
          && again.Ingredients.size() == r.Ingredients.size());
}

} // namespace

// Bits 0 to 3 of the control byte are the four switches, bit 4 picks merging and bit 5 a map that
// exists before the load. So 0x31 (32 + 16 + 1) merges into a prepared map with only loadinfoingrs
// on.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    // Whole records only: a cut-off tail is left out here but still reaches the loader below.
    for (qsizetype at = 0; at + MapRecordSize <= file.size(); at += MapRecordSize)
        CheckRecordRoundTrip(file.constData() + at);

    Settings settings;
    settings.loadinfoingrs = control & 1;
    settings.loadkomments = control & 2;
    settings.saveinfoingrs = control & 4;
    settings.savekomments = control & 8;
    const LoadMode mode = (control & 16) ? LoadMode::Merge : LoadMode::Replace;

    AppState state;
    NullMapView view;
    // Independent of the mode, so replacing is also tried over an existing map, and merging
    // without one made here.
    if (control & 32) {
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        map.Rooms[0].Unexplored = false;
        // Must come before ApplyCorridors, which has no corridor argument and is handed them
        // through the state.
        state.PendingCorridors = 0xFF;
        ApplyCorridors(state, view, 0);
        view.RedrawMap(map);
    }
    // The buffer reads from `file` without owning it, so `file` has to outlive it.
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    const Outcome outcome =
        LoadMapFromDevice(state, view, buffer, QStringLiteral("fuzz.map"), mode, settings);
    // No input may be refused, not even an empty file or one ending inside a record.
    Check(outcome.ok());

    const TMap &map = *state.CurrentMap;
    Check(state.PendingCorridors == 0);
    for (int i = 0; i < map.RoomCount(); ++i) {
        Check(map.Rooms[i].Id == i);
        // A link is -1 or below NextId, the bound used here instead of the room count.
        for (int d = 1; d <= DirectionCount; ++d)
            Check(map.Link(i, d) >= -1 && map.Link(i, d) < map.NextId);
    }
    // The division drops a partial record: two and a half records require at least 2 rooms.
    // Merging has no such check.
    if (mode == LoadMode::Replace)
        Check(map.RoomCount() >= file.size() / MapRecordSize);

    // Every present room through the encoder saving uses, and back: the
    // fields a save keeps survive, and those the switches leave out are empty.
    char record[MapRecordSize];
    // `record` is not cleared between rooms, so the encoder itself must blank whatever a switch
    // leaves out.
    for (int i = 0; i < map.RoomCount(); ++i) {
        if (!RoomIsPresent(map, i))
            continue;
        const TRoom &room = map.Rooms[size_t(i)];
        EncodeRoomRecord(room, settings.saveinfoingrs, settings.savekomments, record);
        const TMapFileRecord back = DecodeMapRecord(record);
        Check(back.X == room.X && back.Y == room.Y && back.Unexplored == room.Unexplored
              && back.Golems == room.Golems && back.Fountain == room.Fountain
              && back.HasExit == room.HasExit && back.Mark == room.Mark
              && back.Corridors == room.Corridors && back.Id == room.Id);
        // Texts in memory may exceed the limit and are cut on saving: MapTextLimit + 5 characters
        // come back as MapTextLimit. The number depends on no switch.
        Check(back.Number.size() == std::min<qsizetype>(room.Number.size(), MapTextLimit));
        if (settings.saveinfoingrs)
            Check(back.Treasure == room.Treasure && back.IngredientsCost == room.IngredientsCost
                  && back.Ingredients.size()
                         == std::min<qsizetype>(room.Ingredients.size(), MapTextLimit));
        else
            Check(!back.Treasure && back.IngredientsCost == 0 && back.Ingredients.isEmpty());
        if (settings.savekomments)
            Check(back.Comment.size() == std::min<qsizetype>(room.Comment.size(), MapTextLimit));
        else
            Check(back.Comment.isEmpty());
    }
    return 0;
}
