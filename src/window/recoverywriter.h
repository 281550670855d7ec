#pragma once

#include "mapfiles/recoveryfile.h"
#include "model/appstate.h"

#include <QObject>
#include <QTimer>

class MapHistory;
class MapView;
class Prompts;

// Keeps the recovery file in step with the map: a few seconds after a
// change (at most that long after the first of a burst, however long the
// burst lasts) the map goes to disk; once nothing is unsaved (the map was
// saved, undone back to its file, or cleared) the file goes.
//
// At start, Offer() asks about a map a run left behind and restores it on
// Yes; on No the map is kept aside for one more start.
class RecoveryWriter : public QObject
{
    Q_OBJECT

public:
    static constexpr int DelayMs = 3000;

    RecoveryWriter(AppState &state, MapView &view, MapHistory &history, Prompts &prompts,
                   const QString &folder, QObject *parent = nullptr);

    void Offer();
    // Writes now what is waiting (before the program ends).
    void Flush();

    QTimer *Timer() const { return mTimer; }
    const RecoveryFile &File() const { return mFile; }

private:
    void Follow();
    bool Restore(const RecoveryFile::Found &found);

    AppState &mState;
    MapView &mView;
    MapHistory &mHistory;
    Prompts &mPrompts;
    RecoveryFile mFile;
    QTimer *mTimer = nullptr;
    bool mToldFailure = false;
};
