#pragma once

#include "model/appstate.h"
#include "model/mapview.h"
#include "model/outcome.h"

#include <QDateTime>
#include <QString>

// The map a run has not saved, kept on disk so that a crash, a kill or a
// close that asks nothing does not lose it. The folder holds at most two:
// the map of the run writing now ("unsaved") and one the player declined
// at the last start ("kept", offered once more). Each is a map file with
// every text in it, plus a small file naming the map's own file.
class RecoveryFile
{
public:
    // "unsaved" in the player's local data folder (AppLocalDataLocation).
    static QString DefaultFolder();

    explicit RecoveryFile(const QString &folder = DefaultFolder());
    QString Folder() const { return mFolder; }

    // One map waiting to be recovered.
    struct Found
    {
        QString MapPath;      // empty: none
        QString Original;     // the file the map belongs to; empty: none yet
        int Rooms = 0;
        QDateTime Written;
        // What was there and refused, in Russian, naming the file: a map
        // or a note that is not a regular file, a note too large.
        QString Problem;
        bool Exists() const { return !MapPath.isEmpty(); }
    };

    // Writes the current map (there must be one) and the name of its file.
    // Each file is replaced whole or not at all, whenever the writing stops.
    Outcome Write(const AppState &state, const MapView &view, const QString &original) const;
    // The map of the run writing now, and the one kept aside.
    Found Current() const;
    Found Kept() const;
    // Puts the current one aside in place of any kept before.
    bool KeepAside() const;
    void RemoveCurrent() const;
    void RemoveKept() const;

private:
    Found Look(const QString &stem) const;
    void Remove(const QString &stem) const;

    QString mFolder;
};

// "Найдена несохранённая карта (N комнат, время). Восстановить?"
QString RecoveryQuestion(const RecoveryFile::Found &found);
