// What undo costs on a big map: the time one step takes to record, undo and
// redo, and the bytes it keeps, for a one-room edit, a deletion and a
// shift; the bytes of 1,000 one-room steps; the copy a whole-map step
// (new, clear, load, merge) keeps. Without a screen (NullMapView).
#include "meshmap.h"

#include "model/allocator.h"
#include "model/centring.h"
#include "model/deletion.h"
#include "model/growth.h"
#include "model/mapchanges.h"
#include "model/nullmapview.h"
#include "model/prompts.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

class YesPrompts : public Prompts
{
public:
    void Information(const QString &) override {}
    bool Question(const QString &) override { return true; }
    QString OpenFileName(const QString &, const QString &) override { return {}; }
    QString SaveFileName(const QString &, const QString &) override { return {}; }
    QString Folder(const QString &, const QString &) override { return {}; }
};

double Ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The best of `runs` of `work`, in ms.
double Best(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, Ms(t));
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    KeepFreedMemoryForReuse();
    const int rooms = argc > 1 ? std::atoi(argv[1]) : 50000;
    AppState state;
    NullMapView view;
    BuildMesh(state, rooms, 0);
    TMap &map = *state.CurrentMap;
    for (int i = 0; i < map.RoomCount(); ++i) {
        state.PendingCorridors = map.Rooms[size_t(i)].Corridors;
        ApplyCorridors(state, view, i);
    }
    view.RedrawMap(map);
    ChangeLog log;
    log.Start(&map);

    std::printf("%d rooms, best of 21 (ms; bytes kept by the step)\n", rooms);
    std::printf("%-28s %10s %10s %10s %10s\n", "step", "record", "undo", "redo", "bytes");

    // One room edited as the room dialog does it, re-applied.
    int room = rooms / 2;
    RoomEdit edit;
    const double record = Best(21, [&] {
        map.NoteRoom(room);
        RoomBody &r = map.Rooms[size_t(room)];
        r.Number = QString::number(r.Number.toInt() + 1);
        r.Fountain = (r.Fountain + 1) % 6;
        state.PendingCorridors = r.Corridors;
        ApplyCorridors(state, view, room);
        edit = log.Finish();
    });
    const double without = Best(21, [&] {
        map.AttachLog(nullptr);
        RoomBody &r = map.Rooms[size_t(room)];
        r.Number = QString::number(r.Number.toInt() + 1);
        state.PendingCorridors = r.Corridors;
        ApplyCorridors(state, view, room);
        map.AttachLog(&log);
    });
    log.Start(&map);
    QElapsedTimer t;
    t.start();
    edit.Undo(state, view);
    const double undoOnce = Ms(t);
    t.start();
    edit.Redo(state, view);
    const double redoOnce = Ms(t);
    log.Start(&map);
    std::printf("%-28s %10.4f %10.4f %10.4f %10zu\n", "one-room edit", record, undoOnce, redoOnce, edit.Bytes());
    std::printf("%-28s %10.4f %10s %10s %10s\n", "  the same, no log", without, "", "", "");

    // A deletion: every link to the room is looked for, whatever the log.
    YesPrompts yes;
    RoomEdit deletion;
    double deleteMs = 1e300;
    for (int i = 0; i < 7; ++i) {
        const int victim = rooms / 3 + i;
        map.Rooms[size_t(victim)].Selected = true;
        t.start();
        DeleteSelectedRoom(state, view, yes);
        deletion = log.Finish();
        deleteMs = std::min(deleteMs, Ms(t));
    }
    t.start();
    deletion.Undo(state, view);
    const double deleteUndo = Ms(t);
    t.start();
    deletion.Redo(state, view);
    const double deleteRedo = Ms(t);
    log.Start(&map);
    std::printf("%-28s %10.4f %10.4f %10.4f %10zu\n", "deletion", deleteMs, deleteUndo, deleteRedo, deletion.Bytes());

    RoomEdit shift;
    const double shiftMs = Best(21, [&] {
        MoveMap(state, view, 70, -35);
        shift = log.Finish();
    });
    t.start();
    shift.Undo(state, view);
    const double shiftUndo = Ms(t);
    t.start();
    shift.Redo(state, view);
    const double shiftRedo = Ms(t);
    log.Start(&map);
    std::printf("%-28s %10.4f %10.4f %10.4f %10zu\n", "drag (shift)", shiftMs, shiftUndo, shiftRedo, shift.Bytes());

    // 1,000 one-room steps, as the history keeps them.
    std::vector<RoomEdit> kept;
    kept.reserve(1000);
    size_t bytes = 0;
    t.start();
    for (int i = 0; i < 1000; ++i) {
        const int r = int((quint64(i) * 7919) % quint64(rooms));
        map.NoteRoom(r);
        map.Rooms[size_t(r)].Comment = QStringLiteral("правка %1").arg(i);
        kept.push_back(log.Finish());
        bytes += kept.back().Bytes();
    }
    const double thousand = Ms(t);
    std::printf("%-28s %10.4f %10s %10s %10zu\n", "1,000 comment steps", thousand, "", "", bytes);

    // A whole-map step keeps a copy of the map.
    std::unique_ptr<TMap> copy;
    const double copyMs = Best(5, [&] { copy = CopyMapData(map); });
    const size_t copyBytes = sizeof(TMap) + size_t(copy->RoomCount()) * (sizeof(TRoom) + sizeof(LinkRow))
        + size_t(copy->Perexod.size()) * (sizeof(ViewHandle) + 2 * sizeof(qint32));
    std::printf("%-28s %10.4f %10s %10s %10zu\n", "whole-map copy", copyMs, "", "", copyBytes);
    return 0;
}
