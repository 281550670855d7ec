#pragma once

// Puts something that is not a regular file where a test expects one: a
// named pipe, or a link to a device. Each returns an empty text on success,
// else the reason the test has to be skipped.

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

inline QString MakeFifo(const QString &path)
{
    if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        return QStringLiteral("no named pipe can be made here: %1").arg(qt_error_string());
    return QString();
}

inline QString LinkToDevice(const QString &device, const QString &link)
{
    if (!QFile::exists(device))
        return QStringLiteral("%1 does not exist here").arg(device);
    if (!QFile::link(device, link))
        return QStringLiteral("no link can be made here");
    return QString();
}

// "fifo" or "/dev/..." (a link to that device) at `path`.
inline QString MakeSpecial(const QString &kind, const QString &path)
{
    return kind == QLatin1String("fifo") ? MakeFifo(path) : LinkToDevice(kind, path);
}
