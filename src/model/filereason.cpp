/*
 * Turns failed file operations and unusable paths into short Russian reasons. FileErrorReason
 * looks at the path first, then at the system error that SystemError recovers from Qt's text, and
 * last at Qt's error class. The other functions recognise special files and names that a QString
 * cannot carry, and supply the wording for them.
 */
#include "filereason.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif

namespace {

// Qt words a failed system call with qt_error_string(errno); the same
// function, called here for each code worth telling apart, finds the cause
// again whatever the error class Qt filed it under.
int SystemError(const QFileDevice &file)
{
    // The codes are tried by comparing texts, so an error missing from this list yields 0 and
    // FileErrorReason falls back on Qt's error class.
    static const int codes[] = {
        EACCES, EPERM, ENOENT, ENOTDIR, ENOSPC, ENOMEM, EMFILE, ENFILE, EFBIG, ENAMETOOLONG, EROFS, EIO,
#ifdef EDQUOT
        EDQUOT,
#endif
    };
    const QString text = file.errorString();
    if (text.isEmpty())
        return 0;
    for (int code : codes)
        if (text == qt_error_string(code))
            return code;
    return 0;
}

} // namespace

QString FileErrorReason(const QFileDevice &file, const QString &path)
{
    const QFileInfo info(path);
    QString reason;
    const int code = SystemError(file);
    // Tested ahead of the code: opening a folder as a file may fail with various errors, and this
    // reason tells the player more than any of them.
    if (info.isDir()) {
        reason = QStringLiteral("на месте файла находится папка");
    } else if (code == EACCES || code == EPERM) {
        reason = QStringLiteral("нет доступа");
    } else if (code == ENOENT || code == ENOTDIR) {
        // The system gives the same error for a missing file and a missing parent folder; checking
        // the parent tells them apart.
        reason = !info.absoluteDir().exists() ? QStringLiteral("папка не найдена") : QStringLiteral("файл не найден");
    } else if (code == ENOSPC || code == ENOMEM || code == EMFILE || code == ENFILE
#ifdef EDQUOT
               || code == EDQUOT
#endif
    ) {
        reason = QStringLiteral("не хватает места или памяти");
    } else if (code == EFBIG) {
        reason = QStringLiteral("файл слишком велик");
    } else if (code == ENAMETOOLONG) {
        reason = QStringLiteral("слишком длинное имя файла");
    } else if (code == EROFS) {
        reason = QStringLiteral("диск только для чтения");
    } else if (code == EIO) {
        reason = QStringLiteral("ошибка ввода-вывода");
    } else {
        // Reached when no listed code matched, so the reasons here are coarser.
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
    // "Unknown error" is what Qt reports when it has no text of its own; in brackets it would tell
    // the player nothing.
    return detail.isEmpty() || detail == QLatin1String("Unknown error") ? reason
                                                                        : reason + QStringLiteral(" (%1)").arg(detail);
}

bool IsSpecialFile(const QString &path)
{
    const QFileInfo info(path);
    // These QFileInfo tests follow links: a link to a pipe counts as special, while a broken link
    // does not exist and gives false.
    return info.exists() && !info.isFile() && !info.isDir();
}

QString SpecialFileReason()
{
    return QStringLiteral("это не файл");
}

bool IsRepresentableName(const QByteArray &name)
{
    // A lone byte 0xFF decodes to U+FFFD, which encodes as the three bytes EF BF BD; the result
    // differs from the name, so it is rejected.
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QString UnnamableFileReason()
{
    return QStringLiteral("имя файла не в кодировке UTF-8 (переименуйте файл)");
}

QStringList UnnamableEntries(const QString &folder)
{
    QStringList names;
#ifdef Q_OS_UNIX
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    // A folder that cannot be opened gives an empty list, the same as one with no such names.
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        // Copies the name, since the entry may be overwritten by the next readdir.
        const QByteArray name(entry->d_name);
        if (!IsRepresentableName(name))
            names.append(QFile::decodeName(name));
    }
    closedir(dir);
#else
    Q_UNUSED(folder);
#endif
    return names;
}
