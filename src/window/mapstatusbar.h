#pragma once

#include <QStatusBar>
#include <QVector>

#include <vector>

class MapDocument;
class MapWidget;
class QAction;
class QLabel;
class TMap;

// The line under the map area: the zoom in per cent, the room under the
// pointer (its number or «без номера», and its place on the grid counted
// from the centre point) and how many rooms the map has and how many of
// them are explored, kept edit by edit from the document's announcements
// (only a replaced map is counted afresh). QMainWindow puts it below the client area, so the
// window grows by its height and the map area keeps its size.
class MapStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    MapStatusBar(MapWidget *view, const MapDocument &document, QWidget *parent);

    // "Строка состояния" in the "Вид" menu: checkable, remembered for the
    // next start.
    QAction *ToggleAction() const { return mToggle; }

    // Counts the rooms of the map afresh.
    void CountRooms();
    // Counts again the rooms `rooms` (an index past the end of the map is
    // a room taken back) and those appended or taken back since the last
    // count.
    void RecountRooms(const QVector<int> &rooms);
    // Shows the room `room` of the current map as the one under the pointer.
    void ShowRoom(int room);

    QString ZoomText() const;
    QString RoomText() const;
    QString CountText() const;

    // What the room part says about a room: "Комната 12, клетка 3, −1".
    static QString DescribeRoom(const TMap &map, int room);

private:
    void ShowZoom();
    void ShowCounts();
    // What room i adds to the counts: 0 a deleted room, 1 an unexplored
    // one, 2 an explored one.
    static quint8 Weight(const TMap &map, int i);
    void Count(int i, quint8 weight);

    MapWidget *mView;
    const MapDocument &mDocument;
    const TMap *mCountedMap = nullptr;
    std::vector<quint8> mCounted;
    qint64 mRooms = 0;
    qint64 mExplored = 0;
    QLabel *mZoom = nullptr;
    QLabel *mRoom = nullptr;
    QLabel *mCount = nullptr;
    QAction *mToggle = nullptr;
    int mRoomShown = -1;
};
