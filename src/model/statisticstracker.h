#pragma once

#include "roomqueries.h"

#include <vector>

// The statistics of a map kept up to date edit by edit: after an edit only
// the rooms it touched are counted again, so the figures follow a player's
// work on a map of any size in constant time. A count afresh is needed only
// for a new map. The reach from the first room is walked again only when a
// deletion cuts rooms off (or takes the first room): each reached room
// keeps a level, one more than the reached room it was first reached from,
// and a room that loses a way in stays reached, without a walk, when another
// reached room of a lower level still links to it.
//
// The tracker keeps a copy of what it counted of each room (presence,
// contents, cost and links), and what was reachable. It must be told which
// rooms an edit may have changed (Touch); rooms appended since the last
// count are found by itself, and so are rooms taken back from the end (an
// undone growth), which leave as a deleted room would. Rooms linked to or from a touched room (before
// or after the edit) are looked at again as well, since links are written
// in pairs and a deletion clears the links into the room. Any other change
// goes unseen until Invalidate. The figures always equal those that
// ComputeMapStatistics gives for the same map.
class StatisticsTracker
{
public:
    // The next Update counts the map afresh.
    void Invalidate()
    {
        mValid = false;
        mTouched.clear();
    }
    // Room `room` may have changed since the last Update.
    void Touch(int room);
    // The figures for `map`: every room that is not deleted counts.
    // A map other than the one counted last is counted afresh.
    const MapStatistics &Update(const TMap &map);
    const MapStatistics &Statistics() const { return mStats; }
    // Whether the last Update counted the map afresh, and whether it
    // walked the whole reach again (counting afresh does both).
    bool CountedAfresh() const { return mAfresh; }
    bool WalkedReachAgain() const { return mWalked; }

private:
    struct Room
    {
        bool present = false;
        bool unexplored = false;
        bool exit = false;
        qint32 fountain = 0;
        qint32 golems = 0;
        qint32 treasure = 0;
        qint32 mark = 0;
        qint64 cost = 0;
    };

    void Recount(const TMap &map);
    Room Read(const TMap &map, int i) const;
    void Add(const Room &room, int sign);
    // Reads room i again and counts the difference; a room past the end
    // of the map counts as absent and without links.
    void Refresh(const TMap &map, int i);
    void UpdateRooms(const TMap &map);
    bool Links(int from, int to) const; // in the copy, a valid slot of `from` holds `to`
    bool Pair(int a, int b) const;      // a corridor between a and b counts
    void Walk(std::vector<qint32> queue);
    void WalkAfresh();

    bool mValid = false;
    bool mAfresh = false;
    bool mWalked = false;
    const TMap *mMap = nullptr;
    MapStatistics mStats;
    std::vector<Room> mRooms;
    std::vector<LinkRow> mRows;              // valid targets only, others -1
    std::vector<std::vector<qint32>> mInto;  // rooms whose row holds a room, once per slot
    std::vector<char> mReached;
    int mFirst = -1;
    std::vector<qint32> mTouched;
    // The level of each reached room: 0 for the first room; every other
    // reached room is linked to from a reached room of a lower level.
    std::vector<qint32> mLevel;
    // Gathered while refreshing: reached rooms taken away, reached rooms
    // that lost a way in, and reached rooms that may lead further.
    std::vector<qint32> mRemoved;
    std::vector<qint32> mCheck;
    std::vector<qint32> mSeeds;
    // Whether every room in mCheck is still linked to from a reached room
    // of a lower level.
    bool StillSupported() const;
};
