#pragma once

#include "settings.h"

#include <QObject>

// The settings of the running editor, owned in one place. Three of them are
// shown in two places at once (the toolbar and the settings window) and
// change what other windows do; they change only through the setters here,
// which announce a change once, so every place that shows them listens
// instead of keeping a copy. The other seven are read and written through
// Values() by the settings window and the commands.
class SettingsModel : public QObject
{
    Q_OBJECT
public:
    // `values` is the record the model announces changes of; it must
    // outlive the model.
    explicit SettingsModel(Settings &values, QObject *parent = nullptr);

    Settings &Values() { return mValues; }
    const Settings &Values() const { return mValues; }

    void SetAutonumeration(bool on);
    void SetShowKompas(bool on);
    // A mode outside 0..3 is taken as 0.
    void SetRoomHelp(int mode);

    // The archive folder the player chose (stored apart from the ten
    // settings); empty: the usual maps/ in the player's folder.
    const QString &ArchivePath() const { return mArchivePath; }
    void SetArchivePath(const QString &folder);

signals:
    void AutonumerationChanged(bool on);
    void ShowKompasChanged(bool on);
    void RoomHelpChanged(int mode);
    void ArchivePathChanged(const QString &folder);

private:
    Settings &mValues;
    QString mArchivePath;
};
