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
    void RedrawMap(TMap &map) override;
    void ClearLabelText(ViewHandle) override {}
    void HideItem(ViewHandle item) override;
    void DestroyItem(ViewHandle item) override;
    bool IsShown(ViewHandle item) const override;
    void DestroySelectionMarker() override {}
    void MoveMapItems(int, int) override {}

    int LiveItemCount() const { return mLive; }
    // The positive IconCode last shown by an icon, 0 for an empty one.
    int IconShown(ViewHandle icon) const { return icon < mShown.size() ? mShown[icon] : 0; }

private:
    ViewHandle Make();
    enum class State : unsigned char { Shown, Hidden, Destroyed };
    std::vector<State> mItems{State::Destroyed}; // handle 0 is NoView
    std::vector<int> mShown{0};
    int mLive = 0;
};
