/*
 * Keeps the map being edited as a recovery copy in a shared folder and finds the copies that ended
 * runs left there. Write locks this run's slot, then saves the note and the map; Current and
 * RemoveCurrent work on the same slot. For other slots, Left lists the map files and hands them to
 * Claim, which takes the slot's lock and has Look read what lies there. KeepAside, Remove and
 * Release then act on a claimed map and do not check the claim themselves. The locks live in
 * mOwnLock and mClaims, until erased or until the object goes.
 */
#include "recoveryfile.h"

#include "mapfile.h"
#include "maprecord.h"

#include "model/filereason.h"
#include "model/regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

// Starts with a dot, so SlotOf, which cuts at the first dot, gets the same slot from a plain and a
// kept file name.
const QString KeptMark = QStringLiteral(".kept");
// The name file holds a path and a number: anything larger is not one.
constexpr qint64 NameFileLimit = 64 * 1024;

// Both values go into one arg call, which fills the places in a single pass: a "%2" inside the
// path stays plain text.
QString Refused(const QString &path, const QString &why)
{
    return QStringLiteral("Файл восстановления «%1» не прочитан: %2.").arg(QDir::toNativeSeparators(path), why);
}

// The last digit picks the Russian plural form, except that 11 to 14 take the third one: 21 gives
// "21 комната", 22 "22 комнаты", 12 "12 комнат" and 112 "112 комнат".
QString RoomsText(int n)
{
    const int tens = n % 100;
    const int ones = n % 10;
    const char *word = (tens >= 11 && tens <= 14) ? "комнат"
        : ones == 1                               ? "комната"
        : (ones >= 2 && ones <= 4)                ? "комнаты"
                                                  : "комнат";
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

// The slot a map file of the folder belongs to ("<slot>.map" or
// "<slot>.kept.map").
QString SlotOf(const QString &mapPath)
{
    return QFileInfo(mapPath).fileName().section(QLatin1Char('.'), 0, 0);
}

// Does not wait: null means the lock could not be had at once. Destroying the returned object
// unlocks the slot, so the caller must keep it for as long as it needs the slot.
std::unique_ptr<QLockFile> TakeLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // Never stale by age: a lock is free only when its editor is gone.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

} // namespace

QString RecoveryFile::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/unsaved");
}

RecoveryFile::RecoveryFile(const QString &folder)
    : mFolder(folder), mSlot(QUuid::createUuid().toString(QUuid::Id128))
{
}

// Defined here, where QLockFile is a complete type: the header merely declares it, and the
// unique_ptr members need its destructor.
RecoveryFile::~RecoveryFile() = default;

bool RecoveryFile::Lock() const
{
    // Write comes through here on each save. A second QLockFile on the same path would be turned
    // away by the lock this run already holds.
    if (mOwnLock)
        return true;
    mOwnLock = TakeLock(mFolder + QLatin1Char('/') + mSlot + QStringLiteral(".lock"));
    return mOwnLock != nullptr;
}

Outcome RecoveryFile::Write(const AppState &state, const QString &original) const
{
    if (!QDir().mkpath(mFolder))
        return Outcome::Failure(QStringLiteral("Не удалось создать папку «%1»").arg(QDir::toNativeSeparators(mFolder)));
    if (!Lock())
        return Outcome::Failure(QStringLiteral("Не удалось занять место в папке «%1»")
                                    .arg(QDir::toNativeSeparators(mFolder)));
    const QString stem = mFolder + QLatin1Char('/') + mSlot;
    // The note is committed before the map. Stopped in between, a first write leaves a lone .name,
    // which Left does not list; a later one leaves the old map beside a newer note, whose count
    // Look compares with the map.
    QSaveFile name(stem + QStringLiteral(".name"));
    const QByteArray text = original.toUtf8() + '\n' + QByteArray::number(state.CurrentMap->RoomCount()) + '\n';
    if (!name.open(QIODevice::WriteOnly) || name.write(text) != text.size() || !name.commit())
        return Outcome::Failure(QStringLiteral("Не удалось сохранить файл «%1»: %2")
                                    .arg(QDir::toNativeSeparators(name.fileName()), name.errorString()));
    // Everything the map holds goes in, whatever the settings keep in
    // the player's own files.
    Settings all;
    all.saveinfoingrs = true;
    all.savekomments = true;
    return SaveMap(state, stem + QStringLiteral(".map"), all, mFolder);
}

// A missing map gives an empty Found without a Problem, and a refused map a Problem without a
// MapPath. A refused note sets both, so Exists() holds and the map can still be restored.
RecoveryFile::Found RecoveryFile::Look(const QString &base, bool kept) const
{
    Found found;
    const QFileInfo map(base + QStringLiteral(".map"));
    if (!map.isFile() || IsSpecialFile(map.filePath())) {
        // exists() follows links and is false for a broken one, so isSymLink() is needed to report
        // that case.
        if (map.exists() || map.isSymLink())
            found.Problem = Refused(map.filePath(), map.isDir() ? QStringLiteral("на месте файла находится папка")
                                                                : SpecialFileReason());
        return found;
    }
    found.MapPath = map.filePath();
    // The count comes from the file size alone; whole division leaves out an incomplete record at
    // the end.
    found.Rooms = int(qMin<qint64>(map.size() / MapRecordSize, INT_MAX));
    found.Written = map.lastModified();
    found.Kept = kept;
    // Without its note the map is restored all the same, as a map with no
    // file of its own yet. Only a regular file of a sane size is read: a
    // pipe or a device put there must not stop the start.
    const QString namePath = base + QStringLiteral(".name");
    QByteArray name;
    QString why;
    if (ReadSmallFile(namePath, NameFileLimit, &name, &why) == SmallFileRead::Refused) {
        found.Problem = Refused(namePath, why);
    } else {
        const QList<QByteArray> lines = name.split('\n');
        found.Original = QString::fromUtf8(lines.value(0));
        bool ok = false;
        const int count = lines.value(1).toInt(&ok);
        // The note counts deleted rooms too, so it cannot be below the rooms in the file. With 12
        // rooms there, 15 is accepted, while 10 leaves RoomCount at -1, as does a second line that
        // is absent or not a number.
        if (ok && count >= found.Rooms)
            found.RoomCount = count;
    }
    return found;
}

RecoveryFile::Found RecoveryFile::Current() const
{
    return Look(mFolder + QLatin1Char('/') + mSlot, false);
}

void RecoveryFile::RemoveCurrent() const
{
    const QString base = mFolder + QLatin1Char('/') + mSlot;
    // The map goes first: if the run stops here, the note left over is not offered by Left. The
    // lock stays held for the next Write.
    QFile::remove(base + QStringLiteral(".map"));
    QFile::remove(base + QStringLiteral(".name"));
}

// Takes just the file name from mapPath and looks in mFolder. When the slot is empty, our own or
// locked elsewhere, `found` is left untouched; when Look refuses the map, the result is false too,
// but Problem is filled in, and Left relies on that difference.
bool RecoveryFile::Claim(const QString &mapPath, Found *found) const
{
    const QString slot = SlotOf(mapPath);
    if (slot.isEmpty() || slot == mSlot)
        return false;
    const bool kept = QFileInfo(mapPath).fileName().endsWith(KeptMark + QStringLiteral(".map"));
    const QString base = mFolder + QLatin1Char('/') + slot + (kept ? KeptMark : QString());
    // One lock covers the plain and the kept map of a slot. If the slot is claimed already,
    // locking again would fail against our own lock, so the step is skipped.
    if (mClaims.count(slot) == 0) {
        std::unique_ptr<QLockFile> lock = TakeLock(mFolder + QLatin1Char('/') + slot + QStringLiteral(".lock"));
        if (!lock)
            return false;
        mClaims[slot] = std::move(lock);
    }
    *found = Look(base, kept);
    if (!found->Exists()) {
        mClaims.erase(slot);
        return false;
    }
    return true;
}

QList<RecoveryFile::Found> RecoveryFile::Left() const
{
    QList<Found> left;
    // QDir takes an empty path as the working directory, so the folder name itself has to be
    // tested as well.
    const QDir dir(mFolder);
    if (mFolder.isEmpty() || !dir.exists())
        return left;
    // Pipes, devices and folders named like a map are listed too, so that
    // what was refused can be told.
    const QDir::Filters filters = QDir::Files | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden;
    for (const QString &name : dir.entryList({QStringLiteral("*.map")}, filters, QDir::Name)) {
        Found found;
        if (Claim(dir.filePath(name), &found) || !found.Problem.isEmpty())
            left.append(found);
    }
    // The sort is stable: maps written at the same time stay in the name order of the listing.
    std::stable_sort(left.begin(), left.end(), [](const Found &a, const Found &b) { return a.Written > b.Written; });
    return left;
}

bool RecoveryFile::KeepAside(const Found &found) const
{
    if (found.Kept)
        return true;
    const QString slot = SlotOf(found.MapPath);
    const QString from = mFolder + QLatin1Char('/') + slot;
    const QString to = from + KeptMark;
    // QFile::rename does not replace an existing file, so an earlier kept pair has to go first.
    // The result speaks for the map alone; a note that is missing or does not move is no failure.
    QFile::remove(to + QStringLiteral(".name"));
    QFile::remove(to + QStringLiteral(".map"));
    QFile::rename(from + QStringLiteral(".name"), to + QStringLiteral(".name"));
    return QFile::rename(from + QStringLiteral(".map"), to + QStringLiteral(".map"));
}

void RecoveryFile::Remove(const Found &found) const
{
    // Cuts off ".map", so "<slot>.kept.map" leads to "<slot>.kept.name". The lock is not touched;
    // Release does that.
    const QString base = found.MapPath.chopped(4);
    QFile::remove(found.MapPath);
    QFile::remove(base + QStringLiteral(".name"));
}

void RecoveryFile::Release(const Found &found) const
{
    // Erasing the entry destroys its QLockFile and so unlocks the slot, for its plain and kept
    // maps together.
    mClaims.erase(SlotOf(found.MapPath));
}

QString RecoveryQuestion(const RecoveryFile::Found &found)
{
    return QStringLiteral("Найдена несохранённая карта (%1, %2). Восстановить?")
        .arg(RoomsText(found.Rooms), found.Written.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}

QString AnotherRecoveryQuestion(const RecoveryFile::Found &found)
{
    return QStringLiteral("Найдена ещё одна несохранённая карта (%1, %2). Открыть её в новом окне?")
        .arg(RoomsText(found.Rooms), found.Written.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}
