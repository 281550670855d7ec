#pragma once

#include <QDialog>

class MapView;
class QLabel;
struct AppState;

// "Статистика лабиринта": how much of the labyrinth is known. Left open
// beside the map, it follows every change: the window calls Refresh after
// each redraw while it is shown.
class StatisticsDialog : public QDialog
{
    Q_OBJECT
public:
    StatisticsDialog(const AppState &state, const MapView &view, QWidget *parent = nullptr);

    // Counts the current map again and shows the figures.
    void Refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *AddRow(const char *name, const QString &caption);

    const AppState &mState;
    const MapView &mView;
    QLabel *mRooms = nullptr;
    QLabel *mExits = nullptr;
    QLabel *mFountains = nullptr;
    QLabel *mGolems = nullptr;
    QLabel *mTreasure = nullptr;
    QLabel *mMarks = nullptr;
    QLabel *mCorridors = nullptr;
    QLabel *mCost = nullptr;
    QLabel *mReachable = nullptr;
};
