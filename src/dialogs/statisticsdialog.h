#pragma once

#include "model/statisticstracker.h"

#include <QDialog>

class MapView;
class QLabel;
struct AppState;

// "Статистика лабиринта": how much of the labyrinth is known. Left open
// beside the map, it follows every change: the window calls Refresh after
// each redraw while it is shown. The figures are kept edit by edit: the
// window tells it which room the player works on (NoteRoom) and when the
// map is replaced; anything else is counted afresh when it is shown again.
class StatisticsDialog : public QDialog
{
    Q_OBJECT
public:
    StatisticsDialog(const AppState &state, const MapView &view, QWidget *parent = nullptr);

    // Counts the current map again and shows the figures.
    void Refresh();
    // The player works on `room` (-1: none): an edit may change it.
    void NoteRoom(int room) { mTracker.Touch(room); }
    // The map went, or changed in a way no room tells: count afresh.
    void MapReplaced() { mTracker.Invalidate(); }
    const StatisticsTracker &Tracker() const { return mTracker; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *AddRow(const char *name, const QString &caption);

    const AppState &mState;
    const MapView &mView;
    StatisticsTracker mTracker;
    QLabel *mRooms = nullptr;
    QLabel *mExits = nullptr;
    QLabel *mFountains = nullptr;
    QLabel *mGolems = nullptr;
    QLabel *mTreasure = nullptr;
    QLabel *mMarks = nullptr;
    QLabel *mCorridors = nullptr;
    QLabel *mCost = nullptr;
    QLabel *mReachable = nullptr;
    bool mPlaced = false;
};
