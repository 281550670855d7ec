#include "recoverywriter.h"

#include "mapundo.h"

#include "mapfiles/mapfile.h"
#include "model/prompts.h"

RecoveryWriter::RecoveryWriter(MapDocument &document, MapView &view, MapHistory &history, Prompts &prompts,
                               const QString &folder, QObject *parent)
    : QObject(parent), mDocument(document), mState(document.State()), mView(view), mHistory(history), mPrompts(prompts), mFile(folder)
{
    mTimer = new QTimer(this);
    mTimer->setObjectName(QStringLiteral("RecoveryTimer"));
    mTimer->setSingleShot(true);
    mTimer->setInterval(DelayMs);
    connect(mTimer, &QTimer::timeout, this, &RecoveryWriter::Flush);
    // Every change of the map, and every change of whether it is saved.
    connect(&mDocument, &MapDocument::RoomsChanged, this, &RecoveryWriter::Follow);
    connect(&mDocument, &MapDocument::MapMoved, this, &RecoveryWriter::Follow);
    connect(&mDocument, &MapDocument::MapReplaced, this, &RecoveryWriter::Follow);
    connect(&mDocument, &MapDocument::ModifiedChanged, this, &RecoveryWriter::Follow);
}

void RecoveryWriter::Follow()
{
    if (!mDocument.IsModified()) {
        mTimer->stop();
        mFile.RemoveCurrent();
        return;
    }
    if (!mTimer->isActive())
        mTimer->start();
}

void RecoveryWriter::Flush()
{
    mTimer->stop();
    if (!mDocument.IsModified()) {
        mFile.RemoveCurrent();
        return;
    }
    const Outcome written = mFile.Write(mState, mDocument.FileName());
    if (!written.ok() && !mToldFailure) {
        // Told once a run: the same failure every few seconds would stop
        // the player working.
        mToldFailure = true;
        mPrompts.Information(QStringLiteral("Карту не удалось сохранить для восстановления после сбоя. %1")
                                 .arg(written.Error));
    }
}

void RecoveryWriter::Offer()
{
    bool restoredHere = false;
    for (const RecoveryFile::Found &found : mFile.Left()) {
        // What lay there and was refused is told, once each.
        if (!found.Problem.isEmpty())
            mPrompts.Information(found.Problem);
        if (!found.Exists())
            continue;
        if (restoredHere && !mOpenElsewhere) {
            // Nowhere to show it in this run: it waits for the next start.
            mFile.Release(found);
            continue;
        }
        const bool taken = mPrompts.Question(restoredHere ? AnotherRecoveryQuestion(found) : RecoveryQuestion(found));
        if (taken && !restoredHere) {
            restoredHere = Restore(found);
            if (restoredHere) {
                Flush(); // the restored map is the unsaved one of this run now
                mFile.Remove(found);
            } else {
                mFile.KeepAside(found);
            }
        } else if (taken) {
            // Another editor takes it: the claim goes first, so that it can.
            mFile.Release(found);
            if (mOpenElsewhere(found.MapPath))
                continue;
            mPrompts.Information(QStringLiteral("Не удалось открыть новое окно; карта будет предложена при "
                                                "следующем запуске."));
            RecoveryFile::Found again;
            if (mFile.Claim(found.MapPath, &again))
                mFile.KeepAside(again);
            mFile.Release(again);
            continue;
        } else if (found.Kept) {
            mFile.Remove(found); // declined twice
        } else {
            mFile.KeepAside(found);
        }
        mFile.Release(found);
    }
}

bool RecoveryWriter::OfferOne(const QString &mapPath)
{
    RecoveryFile::Found found;
    if (!mFile.Claim(mapPath, &found))
        return false;
    const bool restored = Restore(found);
    if (restored) {
        Flush();
        mFile.Remove(found);
    }
    mFile.Release(found);
    return restored;
}

bool RecoveryWriter::Restore(const RecoveryFile::Found &found)
{
    // Every text the file holds is read back, whatever the settings say,
    // and every room gets its own Id back.
    Settings all;
    all.loadinfoingrs = true;
    all.loadkomments = true;
    const bool restored = mHistory.WholeMap(QStringLiteral("Восстановление карты"), [&] {
        const Outcome outcome = WhileWorking(mPrompts, [&] {
            return LoadMapKeepingIds(mState, mView, found.MapPath, all, found.RoomCount);
        });
        if (!outcome.ok())
            mPrompts.Information(outcome.Error);
        return outcome.ok();
    });
    if (restored) {
        mHistory.SetFileName(found.Original);
        mRestored = true;
        mRestoredOriginal = found.Original;
    }
    return restored;
}
