#include "filereason.h"

#include <QFileDevice>
#include <QDir>
#include <QFileInfo>

QString FileErrorReason(const QFileDevice &file, const QString &path)
{
    const QFileInfo info(path);
    QString reason;
    if (info.isDir()) {
        reason = QStringLiteral("на месте файла находится папка");
    } else {
        switch (file.error()) {
        case QFileDevice::OpenError:
            if (!info.exists() && !info.absoluteDir().exists())
                reason = QStringLiteral("папка не найдена");
            else if (!info.exists() && !(file.openMode() & QIODevice::WriteOnly))
                reason = QStringLiteral("файл не найден");
            else
                reason = QStringLiteral("файл не открывается");
            break;
        case QFileDevice::PermissionsError: reason = QStringLiteral("нет доступа"); break;
        case QFileDevice::ReadError: reason = QStringLiteral("ошибка чтения"); break;
        case QFileDevice::WriteError: reason = QStringLiteral("ошибка записи"); break;
        case QFileDevice::ResourceError: reason = QStringLiteral("не хватает места или памяти"); break;
        default: reason = QStringLiteral("ошибка ввода-вывода"); break;
        }
    }
    const QString detail = file.errorString();
    return detail.isEmpty() || detail == QLatin1String("Unknown error") ? reason
                                                                        : reason + QStringLiteral(" (%1)").arg(detail);
}

bool IsSpecialFile(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}

QString SpecialFileReason()
{
    return QStringLiteral("это не файл");
}
