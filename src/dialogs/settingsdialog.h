#pragma once

#include <QDialog>

class IntervalField;
class Prompts;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;
class SettingsModel;
struct Settings;

// The settings dialog ("Настройки"). Its controls show the settings of
// `settings`, and a change in a control changes the setting at once:
//  - autosave: the interval field (SpinEdit1), "Указать каталог" (Button3)
//    and the folder field (Edit1) are enabled exactly while it is on;
//  - showkompas, autonumeration, roomhelp: through the model, which
//    announces the change to everyone who shows them; the dialog follows
//    the model in turn, so a toolbar toggle shows here at once;
//  - saveinterval, ASPath and the four save/load switches: stored only.
// The title bar has no close icon. "Закрыть" (Button2) and Escape save the
// store with SaveSettings (a store that cannot be written is passed over)
// and close; every close runs applySettings().
//
// At start-up: construct (settings already loaded with LoadSettings),
// connect the signals, call showSettings(), then applySettings().
//  - settingsApplied(): show/hide and place the compass by showkompas,
//    room dialog setNumberFieldEnabled(!autonumeration), RedrawMap when a
//    map exists.
//  - autosaveDue(): run the autosave.
//  - catalogueRequested(): open the catalogue dialog with exec().
//  - "Настройки" in the menu: exec(); showing reads nothing.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    SettingsDialog(SettingsModel &settings, Prompts &prompts, QWidget *parent = nullptr);

    // Puts the current settings into the controls; a control that changes
    // runs its reaction. A hint mode outside 0..3 is brought to 0.
    void showSettings();

    // Puts the settings into force: the autosave timer Timer1 runs every
    // saveinterval minutes (brought into 1..360) while autosave is on, and
    // its countdown restarts only when the interval or the on/off state has
    // changed since the last apply; then settingsApplied() is emitted.
    void applySettings();

    // The archive folder shown while the player has chosen none (maps/ in
    // the player's folder). "Папка архива" chooses another one, "По
    // умолчанию" goes back; the choice is stored with the settings on
    // closing, under a name of its own.
    void setUsualArchiveFolder(const QString &folder);

    void done(int result) override;
    void reject() override;

signals:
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
    void chooseArchive();
    void showArchive();

    SettingsModel &mModel;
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
    QPushButton *mArchiveButton = nullptr;
    QLineEdit *mArchive = nullptr;
    QPushButton *mUsualArchive = nullptr;
    QString mUsualArchiveFolder;
};
