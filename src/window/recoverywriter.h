#pragma once

#include "mapfiles/recoveryfile.h"
#include "model/mapdocument.h"

#include <QObject>
#include <QTimer>

#include <functional>

class MapHistory;
class MapView;
class Prompts;

// Keeps the recovery file in step with the document: a few seconds after a
// change (at most that long after the first of a burst, however long the
// burst lasts) the map goes to disk; once nothing is unsaved (the map was
// saved, undone back to its file, or cleared) the file goes.
//
// At start, Offer() asks about the maps runs left behind (see RecoveryFile:
// each running editor has a slot of its own, and only the slots of editors
// that are gone are offered).
class RecoveryWriter : public QObject
{
    Q_OBJECT

public:
    static constexpr int DelayMs = 3000;

    RecoveryWriter(MapDocument &document, MapView &view, MapHistory &history, Prompts &prompts,
                   const QString &folder, QObject *parent = nullptr);

    // Asks about each map that editors no longer running left unsaved,
    // newest first. The first one taken is restored here; once one is, each
    // further one taken goes to OpenElsewhere (when set). A map declined is
    // kept aside for one more start.
    void Offer();
    // Restores, without asking, the left map whose file is `mapPath` (handed
    // over by another editor's Offer); false when it cannot be.
    bool OfferOne(const QString &mapPath);
    // Opens a left map in another editor (given its map file); true when
    // that editor was started.
    void SetOpenElsewhere(std::function<bool(const QString &)> open) { mOpenElsewhere = std::move(open); }
    // Writes now what is waiting (before the program ends).
    void Flush();

    QTimer *Timer() const { return mTimer; }
    // Whether this run restored a map, and the file that map belongs to
    // (empty: none yet).
    bool RestoredMap() const { return mRestored; }
    const QString &RestoredOriginal() const { return mRestoredOriginal; }
    const RecoveryFile &File() const { return mFile; }

private:
    void Follow();
    bool Restore(const RecoveryFile::Found &found);

    MapDocument &mDocument;
    AppState &mState;
    MapView &mView;
    MapHistory &mHistory;
    Prompts &mPrompts;
    RecoveryFile mFile;
    QTimer *mTimer = nullptr;
    bool mToldFailure = false;
    bool mRestored = false;
    QString mRestoredOriginal;
    std::function<bool(const QString &)> mOpenElsewhere;
};
