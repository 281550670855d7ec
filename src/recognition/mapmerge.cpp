/*
 * Merges two maps in two steps: PlanMapMerge shifts their rooms onto my places and sorts them into
 * added, equal and conflicting ones, and ApplyMapMerge builds the merged list from that plan and
 * the choices made. The plan carries copies of both maps, and its indices point into those copies,
 * so neither list may be reordered between the steps.
 */
#include "mapmerge.h"

#include "model/appstate.h"

#include <QHash>

#include <algorithm>

namespace {

// Going through quint32 keeps a negative y from sign-extending over the half that holds x: (1, -1)
// gives 0x00000001FFFFFFFF.
quint64 PlaceKey(qint32 x, qint32 y)
{
    return (quint64(quint32(x)) << 32) | quint64(quint32(y));
}

} // namespace

// An empty result is what makes PlanMapMerge count a pair as the same, so a field not noted here
// can differ without ever becoming a conflict.
QStringList DifferingFields(const TMapFileRecord &a, const TMapFileRecord &b)
{
    QStringList fields;
    auto note = [&](bool differs, const char *name) {
        if (differs)
            fields.append(QLatin1String(name));
    };
    note(a.Unexplored != b.Unexplored, "Unexplored");
    note(a.Golems != b.Golems, "Golems");
    note(a.Fountain != b.Fountain, "Fountain");
    note(a.Treasure != b.Treasure, "Treasure");
    note(a.HasExit != b.HasExit, "HasExit");
    note(a.Mark != b.Mark, "Mark");
    note(a.Corridors != b.Corridors, "Corridors");
    note(a.Number != b.Number, "Number");
    note(a.Ingredients != b.Ingredients, "Ingredients");
    note(a.IngredientsCost != b.IngredientsCost, "IngredientsCost");
    note(a.Comment != b.Comment, "Comment");
    return fields;
}

MapMergePlan PlanMapMerge(const QVector<TMapFileRecord> &mine, const QVector<TMapFileRecord> &theirs)
{
    MapMergePlan plan;
    plan.Mine = mine;
    plan.Theirs = theirs;
    if (!mine.isEmpty() && !theirs.isEmpty()) {
        // Centring both on the fixed point puts their first rooms on one
        // place; on mine's places that is a shift of theirs alone.
        const qint64 dx = qint64(mine.first().X) - theirs.first().X;
        // With my first room at (10, 10) and theirs at (4, 7) the shift is (6, 3). If either map
        // is empty there is nothing to align and no room moves.
        const qint64 dy = qint64(mine.first().Y) - theirs.first().Y;
        for (TMapFileRecord &r : plan.Theirs) {
            r.X = qint32(r.X + dx);
            r.Y = qint32(r.Y + dy);
        }
    }
    QHash<quint64, int> mineAt;
    // Walking backwards lets the lowest index win, because insert replaces the value of an
    // existing key.
    for (int i = plan.Mine.size() - 1; i >= 0; --i)
        mineAt.insert(PlaceKey(plan.Mine[i].X, plan.Mine[i].Y), i);
    QHash<quint64, int> theirsSeen;
    for (int t = 0; t < plan.Theirs.size(); ++t) {
        const TMapFileRecord &r = plan.Theirs[t];
        const quint64 key = PlaceKey(r.X, r.Y);
        if (theirsSeen.contains(key))
            continue;
        theirsSeen.insert(key, t);
        const auto m = mineAt.constFind(key);
        if (m == mineAt.constEnd()) {
            plan.Added.append(t);
            continue;
        }
        const QStringList fields = DifferingFields(plan.Mine[*m], r);
        if (fields.isEmpty())
            ++plan.Same;
        else
            plan.Conflicts.append({*m, t, r.X, r.Y, fields});
    }
    std::sort(plan.Conflicts.begin(), plan.Conflicts.end(), [](const MergeConflict &a, const MergeConflict &b) {
        return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
    });
    return plan;
}

QVector<TMapFileRecord> ApplyMapMerge(const MapMergePlan &plan, const QVector<MergeKeep> &keep, bool bothCorridors)
{
    QVector<TMapFileRecord> merged = plan.Mine;
    for (int c = 0; c < plan.Conflicts.size(); ++c) {
        const MergeConflict &conflict = plan.Conflicts[c];
        // A conflict without an entry in `keep` is settled as Mine.
        const MergeKeep choice = c < keep.size() ? keep[c] : MergeKeep::Mine;
        TMapFileRecord &room = merged[conflict.Mine];
        const TMapFileRecord &mine = plan.Mine[conflict.Mine];
        const TMapFileRecord &theirs = plan.Theirs[conflict.Theirs];
        if (choice == MergeKeep::Theirs) {
            room = theirs;
            room.X = mine.X;
            room.Y = mine.Y;
            room.Id = mine.Id;
            // What only I wrote about a room stays mine.
            if (theirs.Comment.isEmpty())
                room.Comment = mine.Comment;
            if (theirs.Mark == 0)
                room.Mark = mine.Mark;
        }
        // Both sides come from the plan, so my corridors are still at hand after `room` was
        // overwritten with theirs: 5 and 2 join to 7.
        if (choice == MergeKeep::Both || bothCorridors)
            room.Corridors = mine.Corridors | theirs.Corridors;
    }
    for (int t : plan.Added) {
        TMapFileRecord room = plan.Theirs[t];
        // The size is taken before the append, so the new Id equals the room's index in the merged
        // list.
        room.Id = merged.size();
        merged.append(room);
    }
    return merged;
}
