#pragma once

#include "mapview.h"

#include <vector>

// A view without a screen. It hands out handles and keeps the bookkeeping the
// model relies on: corridor-picture entries, icon slots, and which items are
// hidden (a hidden room picture marks a deleted room).
class NullMapView : public MapView
{
public:
    void AddCorridorPicture(TMap &map, int roomA, int roomB, int direction) override;
    void SetRoomIcon(TMap &map, int room, int code) override;
    void SetRoomIcons(TMap &map, int room, IconCodes codes) override;
    void RedrawMap(TMap &map) override;
    void ClearLabelText(ViewHandle) override {}
    void HideItem(ViewHandle item) override;
    void ShowItem(ViewHandle item) override;
    void DestroyItem(ViewHandle item) override;
    bool IsShown(ViewHandle item) const override;
    void DestroySelectionMarker() override {}
    void MoveMapItems(int, int) override {}

    int LiveItemCount() const { return mLive; }
    // The positive IconCode last shown by an icon, 0 for an empty one.
    int IconShown(ViewHandle icon) const { return icon < mItems.size() ? mItems[icon].shown : 0; }

private:
    ViewHandle Make();
    enum class State : unsigned char { Shown, Hidden, Destroyed };
    struct Item
    {
        State state = State::Destroyed;
        qint8 shown = 0; // IconCode of the picture an icon shows
    };
    // Indexed by handle; handle 0 is NoView. A destroyed handle is handed
    // out again: nothing keeps one once its object is gone, and reusing
    // them keeps the table at the size of what exists.
    std::vector<Item> mItems{Item()};
    std::vector<ViewHandle> mFree;
    int mLive = 0;
};
