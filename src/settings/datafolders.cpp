#include "datafolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef VELMAR_SHARE_FROM_BIN
#define VELMAR_SHARE_FROM_BIN "../share/velmar"
#endif

namespace {

QString WithSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

DataFolders PortableFolders(const QString &dataDir)
{
    return {dataDir, dataDir, false};
}

DataFolders ChooseDataFolders(const QString &appDir, const QString &shareFromBin)
{
    const QDir app(appDir);
    const QFileInfo beside(app.filePath(QStringLiteral("data")));
    if (beside.isDir() && beside.isWritable())
        return PortableFolders(WithSeparator(beside.absoluteFilePath()));
    const QString share = shareFromBin.isEmpty() ? QStringLiteral(VELMAR_SHARE_FROM_BIN) : shareFromBin;
    DataFolders folders;
    folders.Installed = true;
    // A data/ the player may only read (a copy on a read-only disk) still
    // holds the pictures; an install has them in its share folder.
    folders.Shipped = beside.isDir() ? WithSeparator(beside.absoluteFilePath())
                                     : WithSeparator(QDir::cleanPath(app.absoluteFilePath(share)));
    folders.Player = WithSeparator(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return folders;
}

Outcome PreparePlayerFolder(const DataFolders &folders)
{
    if (!folders.Installed)
        return Outcome::Success();
    const QString archive = folders.Player + QStringLiteral("maps");
    if (!QDir().mkpath(archive))
        return Outcome::Failure(QStringLiteral("Не удалось создать папку \"%1\".").arg(QDir::toNativeSeparators(archive)));
    for (const QString &name : {QStringLiteral("ingrs.txt"), QStringLiteral("cast.txt")}) {
        const QString target = folders.Player + name;
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // Copied under a temporary name first, so that a copy cut short is
        // never taken for the player's catalogue.
        const QString part = target + QStringLiteral(".part");
        QFile::remove(part);
        if (!QFile::copy(folders.Shipped + name, part) || !QFile::rename(part, target)) {
            QFile::remove(part);
            return Outcome::Failure(QStringLiteral("Не удалось скопировать файл \"%1\" в \"%2\".")
                                        .arg(QDir::toNativeSeparators(folders.Shipped + name),
                                             QDir::toNativeSeparators(folders.Player)));
        }
        // The shipped file is read-only; the player's copy is the player's.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
    return Outcome::Success();
}
