#include "recoverywriter.h"

#include "mapundo.h"

#include "mapfiles/mapfile.h"
#include "model/prompts.h"

RecoveryWriter::RecoveryWriter(AppState &state, MapView &view, MapHistory &history, Prompts &prompts,
                               const QString &folder, QObject *parent)
    : QObject(parent), mState(state), mView(view), mHistory(history), mPrompts(prompts), mFile(folder)
{
    mTimer = new QTimer(this);
    mTimer->setObjectName(QStringLiteral("RecoveryTimer"));
    mTimer->setSingleShot(true);
    mTimer->setInterval(DelayMs);
    connect(mTimer, &QTimer::timeout, this, &RecoveryWriter::Flush);
    connect(&mHistory, &MapHistory::Changed, this, &RecoveryWriter::Follow);
}

void RecoveryWriter::Follow()
{
    if (!mHistory.IsModified()) {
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
    if (!mHistory.IsModified()) {
        mFile.RemoveCurrent();
        return;
    }
    const Outcome written = mFile.Write(mState, mView, mHistory.FileName());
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
    const RecoveryFile::Found current = mFile.Current();
    if (!current.Problem.isEmpty())
        mPrompts.Information(current.Problem);
    if (current.Exists()) {
        if (mPrompts.Question(RecoveryQuestion(current)))
            Restore(current);
        else
            mFile.KeepAside();
        return;
    }
    const RecoveryFile::Found kept = mFile.Kept();
    if (!kept.Problem.isEmpty())
        mPrompts.Information(kept.Problem);
    if (!kept.Exists())
        return;
    if (mPrompts.Question(RecoveryQuestion(kept)) && Restore(kept))
        Flush(); // the restored map is the unsaved one of this run now
    mFile.RemoveKept();
}

bool RecoveryWriter::Restore(const RecoveryFile::Found &found)
{
    // Every text the file holds is read back, whatever the settings say.
    Settings all;
    all.loadinfoingrs = true;
    all.loadkomments = true;
    const bool restored = mHistory.WholeMap(QStringLiteral("Восстановление карты"), [&] {
        return OpenMapCommand(mState, mView, mPrompts, found.MapPath, all);
    });
    if (restored)
        mHistory.SetFileName(found.Original);
    return restored;
}
