/*
 * Turns the command line into a StartOptions value and supplies the help and version texts.
 * AsksForHelpOrVersion is a quick scan that needs no parsing result, while ParseStartArguments
 * walks the arguments once, with two flags remembering that "--" was met or that the next argument
 * belongs to --recovered.
 */
#include "startoptions.h"

#ifndef VELMAR_VERSION
#define VELMAR_VERSION "unknown"
#endif

bool AsksForHelpOrVersion(const QStringList &args)
{
    for (const QString &arg : args) {
        // What follows "--" is a file name, so a "--help" after it does not count.
        if (arg == QLatin1String("--"))
            return false;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h") || arg == QLatin1String("--version")
            || arg == QLatin1String("-v"))
            return true;
    }
    return false;
}

StartOptions ParseStartArguments(const QStringList &args)
{
    StartOptions options;
    bool optionsEnded = false;
    bool recoveredNext = false;
    for (const QString &arg : args) {
        // Tested before anything else, so the argument after --recovered is taken as it stands,
        // even if it begins with a dash.
        if (recoveredNext) {
            options.Recovered = arg;
            recoveredNext = false;
            continue;
        }
        // A lone "-" counts as a file name, and so does "-x" once "--" has been met.
        const bool isOption = !optionsEnded && arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-");
        if (isOption && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (isOption && (arg == QLatin1String("--help") || arg == QLatin1String("-h"))) {
            // Returns at once, dropping a usage error noted for an earlier argument: "--bad
            // --help" gives Help.
            return {StartOptions::Action::Help, {}, {}, {}};
        } else if (isOption && (arg == QLatin1String("--version") || arg == QLatin1String("-v"))) {
            return {StartOptions::Action::Version, {}, {}, {}};
        } else if (isOption && arg == QLatin1String("--recovered")) {
            // Not for the player: one editor's start hands a second
            // unsaved map to a new editor this way.
            recoveredNext = true;
        } else if (isOption) {
            // The loop goes on after an error, so with several mistakes the last one is reported.
            options.Do = StartOptions::Action::UsageError;
            options.Error = QStringLiteral("unknown option %1").arg(arg);
        } else if (!options.MapFile.isEmpty()) {
            options.Do = StartOptions::Action::UsageError;
            options.Error = QStringLiteral("only one FILE can be opened");
        } else if (arg.isEmpty()) {
            options.Do = StartOptions::Action::UsageError;
            options.Error = QStringLiteral("an empty FILE name");
        } else {
            options.MapFile = arg;
        }
    }
    if (recoveredNext) {
        options.Do = StartOptions::Action::UsageError;
        options.Error = QStringLiteral("--recovered needs a FILE");
    }
    // A usage error carries no file names, so a caller cannot open a map from a faulty command
    // line.
    if (options.Do == StartOptions::Action::UsageError) {
        options.MapFile.clear();
        options.Recovered.clear();
    }
    return options;
}

QString StartHelpText()
{
    return QStringLiteral(
        "velmar: the Velmar labyrinth map editor.\n"
        "\n"
        "Usage:\n"
        "  velmar [FILE]      start the editor, opening the map FILE if given\n"
        "  velmar --help      show this text\n"
        "  velmar --version   show the version\n"
        "\n"
        "A map that cannot be opened is reported in the window, as the\n"
        "\"open map\" command reports it. The window-system options of Qt\n"
        "(-platform, -style...) are accepted too.\n"
        "\n"
        "Exit status: 0 success, 2 a usage error.\n");
}

QString StartVersionText()
{
    // Adjacent literals are joined at compile time, so VELMAR_VERSION has to be a string literal.
    return QStringLiteral("velmar " VELMAR_VERSION "\n");
}
