#pragma once

#include <QStatusBar>

#include <functional>

class MapWidget;
class QAction;
class QLabel;
class TMap;

// The line under the map area: the zoom in per cent, the room under the
// pointer (its number or «без номера», and its place on the grid counted
// from the centre point) and how many rooms the map has and how many of
// them are explored. QMainWindow puts it below the client area, so the
// window grows by its height and the map area keeps its size.
class MapStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    MapStatusBar(MapWidget *view, std::function<const TMap *()> map, QWidget *parent);

    // "Строка состояния" in the "Вид" menu: checkable, remembered for the
    // next start.
    QAction *ToggleAction() const { return mToggle; }

    // Counts the rooms again (after a redraw, an undo, a replaced map).
    void CountRooms();
    // Shows the room `room` of the current map as the one under the pointer.
    void ShowRoom(int room);

    QString ZoomText() const;
    QString RoomText() const;
    QString CountText() const;

    // What the room part says about a room: "Комната 12, клетка 3, −1".
    static QString DescribeRoom(const TMap &map, int room);

private:
    void ShowZoom();

    MapWidget *mView;
    std::function<const TMap *()> mMap;
    QLabel *mZoom = nullptr;
    QLabel *mRoom = nullptr;
    QLabel *mCount = nullptr;
    QAction *mToggle = nullptr;
    int mRoomShown = -1;
};
