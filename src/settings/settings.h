#pragma once

#include <QByteArray>
#include <QString>

// The ten user settings, named by their stored value names.
struct Settings
{
    bool autosave = false;
    QString saveinterval = QStringLiteral("5"); // minutes, as typed
    QString ASPath;                             // autosave folder
    bool showkompas = false;
    bool autonumeration = false;
    bool saveinfoingrs = false;
    bool loadinfoingrs = false;
    bool savekomments = false;
    bool loadkomments = false;
    int roomhelp = 0;                           // hover hints: 0..3

    // The integer saveinterval reads as, or 1 when it does not read as one.
    int SaveIntervalMinutes() const;
};

// The defaults of a first start: ASPath is the data folder.
Settings DefaultSettings(const QString &dataDir);

// Reads the per-user store once; missing or unreadable store: the defaults.
Settings LoadSettings(const QString &dataDir);

// Why the store is neither read nor written, in Russian, naming its file:
// something that is not a regular file, or a file far larger than the
// editor writes. Empty when the store is usable (or missing).
QString SettingsStoreProblem();

// Writes all ten values; false when the store cannot be written.
bool SaveSettings(const Settings &settings);

// The main window's size, place and state, as the window saves them, kept
// in the same store under a name of their own (not one of the ten).
// Empty when none is stored or the store cannot be read.
QByteArray LoadWindowGeometry();

// Stores the window's geometry; false when the store cannot be written.
bool SaveWindowGeometry(const QByteArray &geometry);

// Which panels stand beside the map and where (the main window's state),
// kept under "windowlayout" like the geometry.
QByteArray LoadWindowLayout();
bool SaveWindowLayout(const QByteArray &layout);

// The archive folder the player chose in the settings window, kept in the
// same store under a name of its own ("archivepath", not one of the ten).
// Empty when none was chosen (the archive is maps/ in the player's folder)
// or the store cannot be read.
QString LoadArchivePath();

// Stores the chosen archive folder (empty: back to the usual one); false
// when the store cannot be written.
bool SaveArchivePath(const QString &folder);

// Whether the main window shows its status bar, kept in the same store
// under a name of its own ("statusbar", not one of the ten). Shown when
// nothing is stored or the store cannot be read.
bool LoadStatusBarShown();
bool SaveStatusBarShown(bool shown);
