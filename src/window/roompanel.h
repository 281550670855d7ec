#pragma once

#include <QDockWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QToolButton;
class WalkController;
struct AppState;

// "Панель комнаты": the current room of the walk beside the map, shown
// and edited in place without a modal window. Every change goes through the
// walk controller, so it is one step of the history; the panel shows the
// room again whenever the controller says it may have changed (selection,
// walk, undo, a dialog). A direction button of a corridor not yet recorded
// records it (a look). Each control names its key.
class RoomPanel : public QDockWidget
{
    Q_OBJECT

public:
    // Docks itself on the right of `window`, hidden at first; the layout
    // stored when the window last closed (panel shown or not, its side)
    // is restored, and stored again when the window closes.
    RoomPanel(AppState &state, WalkController &walk, QWidget *mapArea, QMainWindow *window);

    // Shows the current room (or that there is none) again.
    void Refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    // After a change made with the mouse the keys go to the map again.
    void BackToMap();

    AppState &mState;
    WalkController &mWalk;
    QWidget *mMapArea;
    QMainWindow *mWindow;
    QWidget *mBody = nullptr;
    QLabel *mTitle = nullptr;
    QLabel *mPlace = nullptr;
    QLineEdit *mNumber = nullptr;
    QCheckBox *mUnexplored = nullptr;
    QCheckBox *mExit = nullptr;
    std::array<QToolButton *, 9> mDirections{};
    QComboBox *mGolems = nullptr;
    QComboBox *mTreasure = nullptr;
    QComboBox *mFountain = nullptr;
    std::array<QToolButton *, 5> mMarks{};
    QPlainTextEdit *mComment = nullptr;
    QLabel *mIngredients = nullptr;
    QLabel *mCost = nullptr;
};
