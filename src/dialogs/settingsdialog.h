#pragma once

#include <QDialog>

class IntervalField;
class Prompts;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;
struct Settings;

// The settings dialog ("Настройки"). Its controls show `settings`, and a
// change in a control changes the setting at once and runs its reaction:
//  - autosave: the interval field (SpinEdit1), "Указать каталог" (Button3)
//    and the folder field (Edit1) are enabled exactly while it is on;
//  - showkompas: emits showkompasChanged(on);
//  - autonumeration: emits autonumerationChanged(on);
//  - roomhelp: emits roomhelpChanged(mode);
//  - saveinterval, ASPath and the four save/load switches: stored only.
// The title bar has no close icon. "Закрыть" (Button2) and Escape save the
// store with SaveSettings (a store that cannot be written is passed over)
// and close; every close runs ApplySettings().
//
// Wiring for the window, in this order at start-up:
//   construct (settings already loaded with LoadSettings), connect the
//   signals, call showSettings(), then ApplySettings().
//  - autonumerationChanged(on): SpeedButton8 down = on; room dialog
//    setNumberFieldEnabled(!on).
//  - showkompasChanged(on): SpeedButton9 down = on.
//  - roomhelpChanged(mode): SpeedButton10 takes the mode and "ing_<mode>.bmp".
//  - settingsApplied(): show/hide and place the compass by showkompas,
//    room dialog setNumberFieldEnabled(!autonumeration), RedrawMap when a
//    map exists.
//  - autosaveDue(): run the autosave.
//  - catalogueRequested(): open the catalogue dialog with exec().
//  - Toolbar toggles call setAutonumeration / setShowKompas / setRoomHelp;
//    these keep the controls in step and emit the reaction's signal once.
//  - "Настройки" in the menu: exec(); showing reads nothing.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    SettingsDialog(Settings &settings, Prompts &prompts, QWidget *parent = nullptr);

    // Puts the current settings into the controls; a control that changes
    // runs its reaction. A hint mode outside 0..3 is brought to 0.
    void showSettings();

    void setAutonumeration(bool on);
    void setShowKompas(bool on);
    void setRoomHelp(int mode);

    // Puts the settings into force: the autosave timer Timer1 runs every
    // saveinterval minutes (brought into 1..360) while autosave is on, and
    // its countdown restarts only when the interval or the on/off state has
    // changed since the last apply; then settingsApplied() is emitted.
    void ApplySettings();

    void done(int result) override;
    void reject() override;

signals:
    void autonumerationChanged(bool on);
    void showkompasChanged(bool on);
    void roomhelpChanged(int mode);
    void settingsApplied();
    void autosaveDue();
    void catalogueRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void autosaveReaction(bool on);
    void chooseFolder();
    void saveAndClose();
    void setFolderText(const QString &folder);

    Settings &mSettings;
    Prompts &mPrompts;
    QTimer *mTimer = nullptr;
    bool mAppliedOn = false;
    int mAppliedInterval = -1;
    QCheckBox *mAutosave = nullptr;
    IntervalField *mInterval = nullptr;
    QCheckBox *mNumbering = nullptr;
    QPushButton *mFolderButton = nullptr;
    QLineEdit *mFolder = nullptr;
    QCheckBox *mKompas = nullptr;
    QCheckBox *mSaveIngredients = nullptr;
    QCheckBox *mLoadIngredients = nullptr;
    QCheckBox *mSaveComments = nullptr;
    QCheckBox *mLoadComments = nullptr;
    QButtonGroup *mRoomHelp = nullptr;
};
