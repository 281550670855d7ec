/*
 * Starts the editor program: help, version and argument errors are answered as text with an exit
 * status, and anything else builds the application objects and enters the Qt event loop. Arguments
 * may be parsed twice, first from raw argv before QApplication exists, then from the list
 * QApplication leaves after taking out its own options. The editor works through the prompts and
 * clock built here, and opens further maps by starting this same program again.
 */
#include "mapfiles/recoveryfile.h"
#include "model/allocator.h"
#include "model/clock.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/qtprompts.h"
#include "window/startoptions.h"

#include <QApplication>
#include <QProcess>

#include <cstdio>

namespace {

int Print(const QString &text, FILE *stream, int status)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return status;
}

// Help and version go to stdout with status 0; other answers are errors, sent to stderr with
// status 2 and followed by the help text.
int Answer(const StartOptions &options)
{
    if (options.Do == StartOptions::Action::Help)
        return Print(StartHelpText(), stdout, 0);
    if (options.Do == StartOptions::Action::Version)
        return Print(StartVersionText(), stdout, 0);
    return Print(QStringLiteral("velmar: %1\n").arg(options.Error) + StartHelpText(), stderr, 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // --help and --version need no screen: they are answered first.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    if (AsksForHelpOrVersion(raw))
        return Answer(ParseStartArguments(raw));

    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Вельмарь"));
    // mid(1) drops the program name, which ParseStartArguments does not get in the early call
    // either.
    const StartOptions options = ParseStartArguments(QApplication::arguments().mid(1));
    if (options.Do != StartOptions::Action::Run)
        return Answer(options);
    InstallQtRussianTexts(app);
    // Locals are destroyed in reverse order, so the editor goes first, while the prompts and the
    // clock it was given still exist.
    QtPrompts prompts;
    SystemClock clock;
    Editor editor(ChooseDataFolders(QApplication::applicationDirPath()), prompts, clock);
    prompts.SetParent(editor.Window());
    // A detached process outlives this one; the result tells the editor whether it started.
    editor.OpenRecoveredElsewhere = [](const QString &mapPath) {
        return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("--recovered"), mapPath});
    };
    editor.OpenFileElsewhere = [](const QString &path) {
        return QProcess::startDetached(QCoreApplication::applicationFilePath(), {path});
    };
    editor.StartRecovery(RecoveryFile::DefaultFolder(), options.Recovered);
    if (!options.MapFile.isEmpty())
        editor.OpenAtStart(options.MapFile);
    return app.exec();
}
