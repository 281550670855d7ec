/*
 * Reads the running process's status text afresh on each call and picks one figure out of it by
 * name.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A line of /proc/self/status in MB ("VmRSS", "VmHWM"); -1 when unknown.
inline double StatusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // With the colon a longer field name cannot match; "VmRSS: 2048 kB" gives 2.0.
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}
