#include "regularfile.h"

#include "filereason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString MissingReason(const QString &path)
{
    return QFileInfo(path).absoluteDir().exists() ? QStringLiteral("файл не найден")
                                                  : QStringLiteral("папка не найдена");
}

} // namespace

QString TooLargeReason()
{
    return QStringLiteral("файл слишком велик");
}

bool OpenRegularFile(QFile &file, const QString &path, QString *reason, QIODevice::OpenMode extra)
{
    file.setFileName(path);
#ifdef Q_OS_UNIX
    // Opened without waiting, so that a pipe with no writer does not hold
    // the open; what it is is then asked of the open file itself, so that
    // nothing can be put in its place between the look and the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            *reason = MissingReason(path);
        else if (code == EACCES || code == EPERM)
            *reason = QStringLiteral("нет доступа (%1)").arg(qt_error_string(code));
        else if (code == ENXIO)
            *reason = SpecialFileReason();
        else
            *reason = QStringLiteral("файл не открывается (%1)").arg(qt_error_string(code));
        return false;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        *reason = folder ? QStringLiteral("на месте файла находится папка") : SpecialFileReason();
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = FileErrorReason(file, path);
        return false;
    }
    return true;
#else
    const QFileInfo info(path);
    if (!info.exists()) {
        *reason = MissingReason(path);
        return false;
    }
    if (!info.isFile()) {
        *reason = info.isDir() ? QStringLiteral("на месте файла находится папка") : SpecialFileReason();
        return false;
    }
    if (!file.open(QIODevice::ReadOnly | extra)) {
        *reason = FileErrorReason(file, path);
        return false;
    }
    return true;
#endif
}

SmallFileRead ReadSmallFile(const QString &path, qint64 limit, QByteArray *bytes, QString *reason)
{
    bytes->clear();
    QFile file;
    if (!OpenRegularFile(file, path, reason))
        return QFileInfo::exists(path) ? SmallFileRead::Refused : SmallFileRead::Missing;
    if (file.size() > limit) {
        *reason = TooLargeReason();
        return SmallFileRead::Refused;
    }
    // As much as the file holds and one byte more, so that a file grown
    // since past its limit is seen; never a buffer of the whole limit.
    *bytes = file.read(file.size() + 1);
    if (file.error() != QFileDevice::NoError) {
        *reason = FileErrorReason(file, path);
        bytes->clear();
        return SmallFileRead::Refused;
    }
    if (bytes->size() > limit) {
        *reason = TooLargeReason();
        bytes->clear();
        return SmallFileRead::Refused;
    }
    return SmallFileRead::Read;
}
