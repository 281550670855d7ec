/*
 * Starts the command line tool, hands control to one command and supplies the helpers the commands
 * share. Static CliCommand objects fill Registry before main runs; main creates the application
 * object, checks the arguments and calls the entry named by the first one. That command describes
 * its options to CliArgs, whose Parse fills the command's own variables or returns a status to
 * exit with.
 */
#include "command.h"

#include "model/allocator.h"
#include "model/filereason.h"
#include "settings/datafolders.h"

#include <QGuiApplication>
#include <QCoreApplication>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// usage is kept as a bare pointer, so the text given to CliCommand must live as long as the
// program; the commands pass string literals.
struct Entry
{
    const char *usage;
    CliCommand::Run run;
};

// A local static is built on first use. Command objects in other source files register before main
// in an order the language leaves open, so a plain global map might not exist yet. Being a
// std::map, it also gives the usage list sorted by name.
std::map<QString, Entry> &Registry()
{
    static std::map<QString, Entry> registry;
    return registry;
}

QString UsageText()
{
    QString text = QStringLiteral(
        "velmar-cli: работа с картами лабиринтов Вельмаря без окна.\n"
        "\n"
        "Вызов:\n");
    for (const auto &[name, entry] : Registry())
        text += QStringLiteral("  velmar-cli %1\n").arg(QString::fromUtf8(entry.usage));
    text += QStringLiteral(
        "\n"
        "Код выхода: 0 — всё сделано, 1 — не удалась работа с файлом (сообщение в stderr),\n"
        "2 — ошибка в вызове.\n");
    return text;
}

} // namespace

CliCommand::CliCommand(const char *name, const char *usage, Run run)
{
    Registry()[QString::fromUtf8(name)] = Entry{usage, std::move(run)};
}

CliArgs::CliArgs(const char *command, const char *usage, const char *help)
    : mCommand(QString::fromUtf8(command)), mUsage(usage), mHelp(help)
{
}

// Stores the address, not a value, so the flag has to exist until Parse has run. Returning *this
// lets a command chain its options on a temporary CliArgs.
CliArgs &CliArgs::Switch(const char *name, bool *flag)
{
    Entry entry;
    entry.name = QString::fromUtf8(name);
    entry.flag = flag;
    mEntries.append(entry);
    return *this;
}

CliArgs &CliArgs::Option(const char *name, QString *value, const char *valueName)
{
    Entry entry;
    entry.name = QString::fromUtf8(name);
    entry.value = value;
    entry.valueName = QString::fromUtf8(valueName);
    mEntries.append(entry);
    return *this;
}

int CliArgs::Parse(const QStringList &args, int fileCount, QStringList *files)
{
    return Parse(args, fileCount, fileCount, files);
}

// Goes through the arguments once, filling the registered variables as it meets them, and checks
// the file count at the end. Some variables may therefore be set already when it returns 2.
int CliArgs::Parse(const QStringList &args, int minFiles, int maxFiles, QStringList *files)
{
    // Holds options that take a value: a second value would replace the first unnoticed, so it is
    // refused, while a repeated switch changes nothing and is allowed.
    QList<QString> seen;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        // Help ends the command as soon as it is reached, before the files are counted, so render
        // --help works without FILE. A bad argument before it is reported first.
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            CliPrintOut("Вызов: velmar-cli " + mUsage + "\n\n" + mHelp);
            return 0;
        }
        if (!arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            files->append(arg);
            continue;
        }
        auto entry = std::find_if(mEntries.cbegin(), mEntries.cend(),
                                  [&arg](const Entry &e) { return e.name == arg; });
        if (entry == mEntries.cend())
            return CliUsageError(QStringLiteral("%1: неизвестный ключ %2").arg(mCommand, arg));
        if (entry->flag) {
            *entry->flag = true;
            continue;
        }
        if (seen.contains(arg))
            return CliUsageError(QStringLiteral("%1: ключ %2 указан дважды").arg(mCommand, arg));
        if (i + 1 >= args.size())
            return CliUsageError(QStringLiteral("%1: после %2 нужно указать %3").arg(mCommand, arg, entry->valueName));
        // The next argument is taken whatever it looks like, so --from -1 hands over -1, and ++i
        // keeps it from being read again as an argument of its own.
        seen.append(arg);
        *entry->value = args.at(++i);
    }
    if (minFiles == maxFiles && files->size() != minFiles)
        return CliUsageError(QStringLiteral("%1: %2").arg(
            mCommand, minFiles == 1 ? QStringLiteral("нужен ровно один файл")
                                    : QStringLiteral("нужно файлов: %1, указано: %2").arg(minFiles).arg(files->size())));
    if (files->size() < minFiles || files->size() > maxFiles)
        return CliUsageError(QStringLiteral("%1: кроме ключей нужно от %2 до %3 аргументов, указано: %4")
                                 .arg(mCommand).arg(minFiles).arg(maxFiles).arg(files->size()));
    return -1;
}

void CliPrintOut(const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void CliError(const QString &message)
{
    // A message may carry line breaks, for instance from a file name; they become spaces so that
    // one error stays one line.
    QString line = message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fputs(("velmar-cli: " + line + "\n").toUtf8().constData(), stderr);
}

int CliUsageError(const QString &message)
{
    CliError(message);
    std::fputs(UsageText().toUtf8().constData(), stderr);
    return 2;
}

QString CliDataDir()
{
    return ChooseDataFolders(QCoreApplication::applicationDirPath()).Shipped;
}

QString CliCatalogueDir()
{
    // Installed, the player's catalogue exists once the editor has started;
    // before that the shipped one is the same.
    const DataFolders folders = ChooseDataFolders(QCoreApplication::applicationDirPath());
    return QFileInfo::exists(folders.Player + QStringLiteral("ingrs.txt")) ? folders.Player : folders.Shipped;
}

// The tool reports its own errors, one line each; Qt's diagnostics about
// the platform (no runtime folder, no screen) are not for its users.
void QuietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs(("velmar-cli: " + message + "\n").toUtf8().constData(), stderr);
}

int main(int argc, char *argv[])
{
    KeepFreedMemoryForReuse();
    qInstallMessageHandler(QuietMessages);
    // Drawing a map needs Qt's painting and fonts, never a screen. Every
    // other command runs without any GUI at all.
    const bool drawing = argc > 1 && qstrcmp(argv[1], "render") == 0;
    std::unique_ptr<QCoreApplication> app;
    if (drawing) {
        // A platform chosen by the user is kept. The default has to be in the environment before
        // QGuiApplication is constructed, since that is when Qt loads the platform plugin.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The editor's name, so that both keep their recovery files in one place.
    QCoreApplication::setApplicationName(QStringLiteral("Вельмарь"));
    QStringList args = QCoreApplication::arguments().mid(1);
    // A name the system holds in bytes that are not UTF-8 becomes U+FFFD in
    // a QString and would name another file, or none.
    for (int i = 1; i < argc; ++i) {
        // The raw bytes are tested, as the converted string no longer holds the original name.
        // This covers each argument, not just file names, and a bad one ends with 1 before a
        // command starts.
        const QByteArray raw(argv[i]);
        if (!IsRepresentableName(raw)) {
            CliError(QStringLiteral("Не удалось открыть файл «%1»: %2")
                         .arg(QFile::decodeName(raw), UnnamableFileReason()));
            return 1;
        }
    }
    if (args.isEmpty())
        return CliUsageError(QStringLiteral("не указана команда"));
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        CliPrintOut(UsageText().toUtf8());
        return 0;
    }
    auto it = Registry().find(name);
    if (it == Registry().end())
        return CliUsageError(QStringLiteral("неизвестная команда %1").arg(name));
    return it->second.run(args);
}
