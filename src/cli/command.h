#pragma once

#include <QByteArray>
#include <QList>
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

// The arguments of one command: switches set a flag, options take the next
// argument as their value, anything else not starting with "-" is a file.
// "--help"/"-h" prints the command's usage and help text.
class CliArgs
{
public:
    CliArgs(const char *command, const char *usage, const char *help);
    CliArgs &Switch(const char *name, bool *flag);
    CliArgs &Option(const char *name, QString *value, const char *valueName);
    // -1 when the arguments were read and `fileCount` files were given;
    // otherwise the exit status to return at once (0 after the help, 2 on a
    // usage error, which is printed).
    int Parse(const QStringList &args, int fileCount, QStringList *files);
    // The same with between `minFiles` and `maxFiles` arguments that are not
    // options (a file and an optional text, say).
    int Parse(const QStringList &args, int minFiles, int maxFiles, QStringList *files);

private:
    struct Entry
    {
        QString name;
        bool *flag = nullptr;
        QString *value = nullptr;
        QString valueName;
    };
    QString mCommand;
    QByteArray mUsage;
    QByteArray mHelp;
    QList<Entry> mEntries;
};

// Helpers shared by the commands.
void CliPrintOut(const QByteArray &bytes);     // stdout, as is
void CliError(const QString &message);         // "velmar-cli: message" on stderr
int CliUsageError(const QString &message);     // prints it and the usage; returns 2
QString CliDataDir();                          // the pictures: the editor's shipped data folder
QString CliCatalogueDir();                     // the catalogue the editor uses
