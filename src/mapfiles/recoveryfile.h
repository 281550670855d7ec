#pragma once

#include "model/appstate.h"
#include "model/mapview.h"
#include "model/outcome.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <memory>

class QLockFile;

// The map a run has not saved, kept on disk so that a crash, a kill or a
// close that asks nothing does not lose it. Every running editor owns a
// slot of its own in the folder, held by a lock file for as long as it
// runs: <slot>.map (a map file with every room present and every text, each
// room under its own Id), <slot>.name (the map's own file on the first
// line, the map's room count, deleted rooms included, on the second) and
// <slot>.lock. A slot whose lock nobody holds belongs to an editor that
// ended without saving. A map the player declined at a start is kept once
// more as <slot>.kept.map and <slot>.kept.name. An editor never writes or
// removes the slot of another running one.
class RecoveryFile
{
public:
    // "unsaved" in the player's local data folder (AppLocalDataLocation).
    static QString DefaultFolder();

    // This run's slot in `folder`; nothing is made or locked until Write.
    explicit RecoveryFile(const QString &folder = DefaultFolder());
    ~RecoveryFile();
    QString Folder() const { return mFolder; }

    // One map waiting to be recovered.
    struct Found
    {
        QString MapPath;      // empty: none
        QString Original;     // the file the map belongs to; empty: none yet
        int Rooms = 0;        // rooms in the file
        int RoomCount = -1;   // rooms of the map, deleted ones included; -1: not known
        QDateTime Written;
        bool Kept = false;    // declined once already
        // What was there and refused, in Russian, naming the file: a map
        // or a note that is not a regular file, a note too large.
        QString Problem;
        bool Exists() const { return !MapPath.isEmpty(); }
    };

    // Writes the current map (there must be one) and the name of its file
    // into this run's slot, locking it first. Each file is replaced whole
    // or not at all, whenever the writing stops.
    Outcome Write(const AppState &state, const QString &original) const;
    // The map of this run.
    Found Current() const;
    void RemoveCurrent() const;

    // The maps of editors that are no longer running, and those kept
    // aside, newest first. Each is claimed (its lock taken) until Release,
    // so that no other editor starting meanwhile offers it too.
    QList<Found> Left() const;
    // Puts a left map aside for one more start (a kept one stays kept).
    bool KeepAside(const Found &found) const;
    // Removes a left map's files.
    void Remove(const Found &found) const;
    // Gives up the claim on a left map.
    void Release(const Found &found) const;
    // Claims the left map whose map file is `mapPath`; false when a
    // running editor holds it or it is not there.
    bool Claim(const QString &mapPath, Found *found) const;

private:
    Found Look(const QString &base, bool kept) const;
    bool Lock() const;

    QString mFolder;
    QString mSlot;
    mutable std::unique_ptr<QLockFile> mOwnLock;
    mutable std::map<QString, std::unique_ptr<QLockFile>> mClaims;
};

// "Найдена несохранённая карта (N комнат, время). Восстановить?"
QString RecoveryQuestion(const RecoveryFile::Found &found);
// "Найдена ещё одна несохранённая карта (N комнат, время). Открыть её в
// новом окне?"
QString AnotherRecoveryQuestion(const RecoveryFile::Found &found);
