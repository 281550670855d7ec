#pragma once

// velmar-cli run as a process of its own, beside the test executable.

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

struct Run
{
    int status = -1; // -1: did not finish, or crashed
    QByteArray out;
    QByteArray err;
};

inline Run Cli(const QStringList &args)
{
    QProcess p;
    p.start(QCoreApplication::applicationDirPath() + "/velmar-cli", args);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
