#pragma once

#include "tmap.h"

#include <memory>

// The window's outer size is fixed, whatever frame the window manager draws,
// so the point maps are centred on is the same on every machine: archives
// written anywhere line up with recognition anywhere.
constexpr int OuterWidth = 667;
constexpr int OuterHeight = 551;
constexpr int CentreX = OuterWidth / 2;   // 333
constexpr int CentreY = OuterHeight / 2;  // 275

// The state of one run of the program that the model owns.
struct AppState
{
    std::unique_ptr<TMap> CurrentMap;     // none, or the map being edited
    qint32 PendingCorridors = 0;          // mask handed to ApplyCorridors
    bool NeedsRedraw = false;             // redraw when the window activates
    bool ArchiveMerged = false;           // an archive was merged into this map

    // Makes a new, empty map current (the old one must have been disposed
    // of) and clears ArchiveMerged.
    TMap &CreateMap() { return AdoptMap(std::make_unique<TMap>()); }
    // The same with a map made elsewhere, such as one read from a file.
    TMap &AdoptMap(std::unique_ptr<TMap> map)
    {
        CurrentMap = std::move(map);
        ArchiveMerged = false;
        return *CurrentMap;
    }

    // The first room whose Selected is set, or -1.
    int SelectedRoom() const
    {
        if (!CurrentMap)
            return -1;
        const auto &rooms = CurrentMap->Rooms;
        for (int i = 0; i < int(rooms.size()); ++i)
            if (rooms[i].Selected)
                return i;
        return -1;
    }
};
