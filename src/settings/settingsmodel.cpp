/*
 * Changes the shared settings record and the archive path through setters that signal only a real
 * change, so a listener that sets the same value again cannot start an endless loop.
 */
#include "settingsmodel.h"

SettingsModel::SettingsModel(Settings &values, QObject *parent) : QObject(parent), mValues(values)
{
}

void SettingsModel::SetAutonumeration(bool on)
{
    if (mValues.autonumeration == on)
        return;
    mValues.autonumeration = on;
    emit AutonumerationChanged(on);
}

void SettingsModel::SetShowKompas(bool on)
{
    if (mValues.showkompas == on)
        return;
    mValues.showkompas = on;
    emit ShowKompasChanged(on);
}

void SettingsModel::SetRoomHelp(int mode)
{
    if (mode < 0 || mode > 3)
        mode = 0;
    // Compared after the correction, so 7 is silent when the mode is already 0.
    if (mValues.roomhelp == mode)
        return;
    mValues.roomhelp = mode;
    emit RoomHelpChanged(mode);
}

void SettingsModel::SetArchivePath(const QString &folder)
{
    if (mArchivePath == folder)
        return;
    mArchivePath = folder;
    emit ArchivePathChanged(folder);
}
