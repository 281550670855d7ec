#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <unistd.h>

// The command line that runs `program` as a user file permissions apply to:
// the program itself, or under root through setpriv as nobody. Empty, with
// `*why` set, where that cannot run it (no setpriv, or the build folder out
// of nobody's reach).
inline QStringList UnprivilegedCommand(const QString &program, QString *why)
{
    if (geteuid() != 0)
        return {program};
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) {
        *why = QStringLiteral("running as root and setpriv is missing");
        return {};
    }
    const QStringList command{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program};
    QProcess probe;
    probe.start(command.first(), command.mid(1) + QStringList{"--help"});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        *why = QStringLiteral("the build folder is out of reach of an unprivileged user");
        return {};
    }
    return command;
}
