#pragma once

#include <QString>
#include <QStringList>

// What the editor's command line asks for. The texts are English, like the
// command-line tool's, because they are read in a terminal.
struct StartOptions
{
    enum class Action { Run, Help, Version, UsageError };
    Action Do = Action::Run;
    QString MapFile;    // Run: the map to open at start; empty for none
    QString Recovered;  // Run: --recovered FILE, a recovery file another editor handed over
    QString Error;      // UsageError: one line saying what is wrong
};

// True when `args` (without the program name) ask for --help or --version:
// those are answered before any window system is touched.
bool AsksForHelpOrVersion(const QStringList &args);

// Reads the arguments left after Qt has taken its own (-platform, -style...):
// --help/-h, --version/-v, and at most one map file; "--" ends the options.
StartOptions ParseStartArguments(const QStringList &args);

QString StartHelpText();
QString StartVersionText();
