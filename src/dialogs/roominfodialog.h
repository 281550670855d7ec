#pragma once

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
struct AppState;
struct Settings;

// The room information dialog ("Информация о комнате"): edits the selected
// room of state.CurrentMap (AppState::SelectedRoom()).
//
// Showing fills the controls from the selected room: the direction buttons
// from the room's Links row (a neighbour linked from its own side shows as a
// pressed button), the number, the mark, golems, fountain, treasure and exit;
// the unexplored box is always cleared. With no selected room the controls
// keep what they last showed (the unexplored box is still cleared).
//
// "Готово" (Button15) writes the selected room back: Unexplored, Mark,
// Corridors = the mask of the pressed direction buttons, Number (given the
// next free number when numbering is on and the field is empty), Treasure,
// Golems, Fountain, HasExit, FromArchive = 0; sets state.PendingCorridors to
// the mask and state.NeedsRedraw, emits reapplyRequested() and accepts. With
// no selected room it only accepts. The close icon changes nothing.
//
// Golems and treasure exclude each other: choosing anything but "Нет" in one
// group sets the other to "Нет", also when the program makes the choice.
//
// Wiring for the window:
//  - reapplyRequested(): start the 10 ms one-shot re-apply timer, whose tick
//    runs ReapplySelectedRooms (growth.h).
//  - open with exec() after the hit test has marked the room.
//  - setNumberFieldEnabled(!settings.autonumeration) whenever numbering
//    changes and on SettingsDialog::settingsApplied().
//  - The pictures come from the ":/artwork" resources of the window; a static
//    build needs Q_INIT_RESOURCE(artwork) in main(). A missing picture
//    leaves a text on the button instead.
class RoomInfoDialog : public QDialog
{
    Q_OBJECT
public:
    RoomInfoDialog(AppState &state, Settings &settings, QWidget *parent = nullptr);

    // Enables or disables the number field (Edit1).
    void setNumberFieldEnabled(bool enabled);

signals:
    void reapplyRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillFromSelectedRoom();
    void writeBack();
    void markToggled(int mark, bool down);

    AppState &mState;
    Settings &mSettings;
    std::array<QToolButton *, 9> mDirections{};   // index = direction 1..8
    std::array<QToolButton *, 5> mMarks{};        // index = mark 1..4
    QLineEdit *mNumber = nullptr;
    QLabel *mNextNumber = nullptr;
    QLabel *mNumberingOn = nullptr;
    QCheckBox *mUnexplored = nullptr;
    QCheckBox *mExit = nullptr;
    QTabWidget *mPages = nullptr;
    QButtonGroup *mGolems = nullptr;
    QButtonGroup *mTreasure = nullptr;
    QButtonGroup *mFountain = nullptr;
};
