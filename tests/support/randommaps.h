#pragma once

// Random maps for comparing two ways of making the same changes, and a
// field-by-field comparison of two maps.

#include "model/appstate.h"
#include "model/deletion.h"
#include "model/growth.h"
#include "model/mapview.h"
#include "model/walk.h"
#include "scriptedprompts.h"

#include <QRandomGenerator>
#include <QString>

// A map grown from a new one by `edits` random dialog-like edits: contents
// (some beyond what the dialog shows: mark 7), unexplored rooms, masks of one
// to three corridors, and now and then a deletion.
inline void GrowRandomMap(AppState &state, MapView &view, quint32 seed, int edits)
{
    QRandomGenerator random(seed);
    CreateFirstRoom(state.CreateMap(), view);
    ScriptedPrompts yes;
    for (int e = 0; e < edits; ++e) {
        TMap &map = *state.CurrentMap;
        const int i = WalkCurrentRoom(state) >= 0 ? int(random.bounded(map.RoomCount())) : -1;
        if (i < 0 || !RoomIsPresent(map, i))
            continue;
        if (random.bounded(12) == 0 && i != 0) {
            SelectOnly(map, i);
            yes.Answers = {true};
            DeleteSelectedRoom(state, view, yes);
            continue;
        }
        RoomBody &r = map.Rooms[size_t(i)];
        r.Unexplored = random.bounded(4) == 0;
        r.Golems = int(random.bounded(4));
        r.Treasure = random.bounded(3) == 0 ? int(random.bounded(3)) : 0;
        r.Fountain = int(random.bounded(6));
        r.HasExit = random.bounded(10) == 0;
        r.Mark = random.bounded(8) == 0 ? 7 : int(random.bounded(5));
        r.FromArchive = random.bounded(6) == 0;
        const int n = int(random.bounded(4));
        r.Number = n == 0 ? QString() : n == 1 ? QStringLiteral("12a") : QString::number(random.bounded(40));
        r.Comment = random.bounded(5) == 0 ? QStringLiteral("заметка %1").arg(e) : r.Comment;
        qint32 mask = 0;
        for (int k = int(random.bounded(1, 4)); k > 0; --k)
            mask |= DirectionBit(int(random.bounded(1, 9)));
        r.Corridors = mask;
        state.PendingCorridors = mask;
        ApplyCorridors(state, view, i);
    }
    SelectOnly(*state.CurrentMap, -1);
}

// Every field of every room (view handles and the Selected mark aside), the
// links, NextId and the corridor pictures' rooms; the first difference as a
// text, or an empty one.
inline QString FirstDifference(const TMap &a, const TMap &b)
{
    if (a.RoomCount() != b.RoomCount())
        return QStringLiteral("rooms %1 vs %2").arg(a.RoomCount()).arg(b.RoomCount());
    if (a.NextId != b.NextId)
        return QStringLiteral("NextId %1 vs %2").arg(a.NextId).arg(b.NextId);
    for (int i = 0; i < a.RoomCount(); ++i) {
        const TRoom x = a.Record(i);
        const TRoom y = b.Record(i);
        const auto differ = [i](const char *field) { return QStringLiteral("room %1: %2").arg(i).arg(field); };
        if (x.X != y.X || x.Y != y.Y)
            return differ("position");
        if (x.Id != y.Id)
            return differ("Id");
        if (x.Corridors != y.Corridors)
            return differ("Corridors");
        if (x.Unexplored != y.Unexplored)
            return differ("Unexplored");
        if (x.HasExit != y.HasExit)
            return differ("HasExit");
        if (x.FromArchive != y.FromArchive)
            return differ("FromArchive");
        if (x.Golems != y.Golems)
            return differ("Golems");
        if (x.Fountain != y.Fountain)
            return differ("Fountain");
        if (x.Treasure != y.Treasure)
            return differ("Treasure");
        if (x.Mark != y.Mark)
            return differ("Mark");
        if (x.IngredientsCost != y.IngredientsCost || x.Ingredients != y.Ingredients)
            return differ("ingredients");
        if (x.Number != y.Number)
            return differ("Number");
        if (x.Comment != y.Comment)
            return differ("Comment");
        if (a.Links[size_t(i)] != b.Links[size_t(i)])
            return differ("Links");
    }
    if (a.Perexod.RoomA != b.Perexod.RoomA || a.Perexod.RoomB != b.Perexod.RoomB)
        return QStringLiteral("corridor pictures");
    return QString();
}
