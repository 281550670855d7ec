#pragma once

#include "model/statisticstracker.h"

#include <QDialog>

class MapDocument;
class QLabel;
struct AppState;

// "Статистика лабиринта": how much of the labyrinth is known. Left open
// beside the map, it follows the document: the figures are kept edit by
// edit, counting again only the rooms a step, an undo or a redo changed
// (with their neighbours); a replaced map is counted afresh, and so is the
// map whenever the window is shown again.
class StatisticsDialog : public QDialog
{
    Q_OBJECT
public:
    StatisticsDialog(const MapDocument &document, QWidget *parent = nullptr);

    // Counts the current map again and shows the figures.
    void Refresh();
    const StatisticsTracker &Tracker() const { return mTracker; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *AddRow(const char *name, const QString &caption);

    const AppState &mState;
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
