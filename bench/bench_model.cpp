// Grows maps from random corridor masks and prints how long it takes.
// The time per room must stay flat as the map grows.
#include "model/allocator.h"
#include "model/growth.h"
#include "model/nullmapview.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

int main()
{
    KeepFreedMemoryForReuse(); // as the editor and the command-line tool do
    std::printf("%10s %12s %14s\n", "rooms", "ms", "ns per room");
    for (int target : {1000, 10000, 100000}) {
        QRandomGenerator rng(7);
        AppState state;
        NullMapView view;
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        map.Rooms[0].Unexplored = false;
        QElapsedTimer timer;
        timer.start();
        // Explore rooms in creation order, each with a random mask, until
        // the map holds the target number of rooms.
        for (int i = 0; map.RoomCount() < target; ++i) {
            if (i >= map.RoomCount())
                i = 0;
            map.Rooms[i].Unexplored = false;
            state.PendingCorridors = qint32(rng.bounded(256));
            ApplyCorridors(state, view, i);
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        std::printf("%10d %12.1f %14.0f\n", map.RoomCount(), ms, ms * 1e6 / map.RoomCount());
    }
    return 0;
}
