#pragma once

#include <QStringList>
#include <functional>

// One velmar-cli command. Each command file registers itself with a static
// CliCommand object; main() dispatches on the first argument.
// A command returns the process exit status: 0 success, 1 a file operation
// failed (one line on stderr), 2 a usage error.
struct CliCommand
{
    using Run = std::function<int(const QStringList &args)>;
    CliCommand(const char *name, const char *usage, Run run);
};

// Helpers shared by the commands.
void CliPrintOut(const QByteArray &bytes);     // stdout, as is
void CliError(const QString &message);         // "velmar-cli: message" on stderr
int CliUsageError(const QString &message);     // prints it and the usage; returns 2
QString CliDataDir();                          // the data folder beside the executable
