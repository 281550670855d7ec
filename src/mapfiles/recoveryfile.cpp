#include "recoveryfile.h"

#include "mapfile.h"
#include "maprecord.h"

#include "model/filereason.h"
#include "model/regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString UnsavedStem = QStringLiteral("unsaved");
const QString KeptStem = QStringLiteral("kept");
// The note holds one file name.
constexpr qint64 NameSizeLimit = 64 * 1024;

QString Refused(const QString &path, const QString &why)
{
    return QStringLiteral("Файл восстановления «%1» не прочитан: %2.").arg(QDir::toNativeSeparators(path), why);
}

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

} // namespace

QString RecoveryFile::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/unsaved");
}

RecoveryFile::RecoveryFile(const QString &folder) : mFolder(folder) {}

Outcome RecoveryFile::Write(const AppState &state, const MapView &view, const QString &original) const
{
    if (!QDir().mkpath(mFolder))
        return Outcome::Failure(QStringLiteral("Не удалось создать папку «%1»").arg(QDir::toNativeSeparators(mFolder)));
    const QString stem = mFolder + QLatin1Char('/') + UnsavedStem;
    QSaveFile name(stem + QStringLiteral(".name"));
    if (!name.open(QIODevice::WriteOnly) || name.write(original.toUtf8() + '\n') < 0 || !name.commit())
        return Outcome::Failure(QStringLiteral("Не удалось сохранить файл «%1»: %2")
                                    .arg(QDir::toNativeSeparators(name.fileName()), name.errorString()));
    // Everything the map holds goes in, whatever the settings keep in
    // the player's own files.
    Settings all;
    all.saveinfoingrs = true;
    all.savekomments = true;
    return SaveMap(state, view, stem + QStringLiteral(".map"), all, mFolder);
}

RecoveryFile::Found RecoveryFile::Look(const QString &stem) const
{
    Found found;
    const QString base = mFolder + QLatin1Char('/') + stem;
    const QFileInfo map(base + QStringLiteral(".map"));
    if (!map.isFile()) {
        if (map.exists())
            found.Problem = Refused(map.filePath(), map.isDir() ? QStringLiteral("на месте файла находится папка")
                                                                : SpecialFileReason());
        return found;
    }
    found.MapPath = map.filePath();
    found.Rooms = int(map.size() / MapRecordSize);
    found.Written = map.lastModified();
    // Without its note the map is restored all the same, as a map with no
    // file of its own yet.
    const QString namePath = base + QStringLiteral(".name");
    QByteArray name;
    QString why;
    if (ReadSmallFile(namePath, NameSizeLimit, &name, &why) == SmallFileRead::Refused)
        found.Problem = Refused(namePath, why);
    else
        found.Original = QString::fromUtf8(name).section(QLatin1Char('\n'), 0, 0);
    return found;
}

RecoveryFile::Found RecoveryFile::Current() const
{
    return Look(UnsavedStem);
}

RecoveryFile::Found RecoveryFile::Kept() const
{
    return Look(KeptStem);
}

bool RecoveryFile::KeepAside() const
{
    Remove(KeptStem);
    const QString from = mFolder + QLatin1Char('/') + UnsavedStem;
    const QString to = mFolder + QLatin1Char('/') + KeptStem;
    QFile::rename(from + QStringLiteral(".name"), to + QStringLiteral(".name"));
    return QFile::rename(from + QStringLiteral(".map"), to + QStringLiteral(".map"));
}

void RecoveryFile::Remove(const QString &stem) const
{
    const QString base = mFolder + QLatin1Char('/') + stem;
    QFile::remove(base + QStringLiteral(".map"));
    QFile::remove(base + QStringLiteral(".name"));
}

void RecoveryFile::RemoveCurrent() const
{
    Remove(UnsavedStem);
}

void RecoveryFile::RemoveKept() const
{
    Remove(KeptStem);
}

QString RecoveryQuestion(const RecoveryFile::Found &found)
{
    return QStringLiteral("Найдена несохранённая карта (%1, %2). Восстановить?")
        .arg(RoomsText(found.Rooms), found.Written.toString(QStringLiteral("dd.MM.yyyy HH:mm")));
}
