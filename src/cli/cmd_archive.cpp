#include "command.h"

#include "mapfiles/archive.h"
#include "mapfiles/mapfile.h"
#include "model/clock.h"
#include "model/nullmapview.h"

#include <QDir>

namespace {

const char *const ArchiveUsage = "archive FILE --archive DIR   (archives FILE without asking whether it is fully explored)";

int RunArchive(const QStringList &args)
{
    QStringList files;
    QString archive;
    const int status = CliArgs("archive", ArchiveUsage,
                               "Loads FILE as a new map and saves it into the archive folder DIR as\n"
                               "\"Сохранить карту в архив\" does: centred on its first room, named by the\n"
                               "local time in seconds, \"<seconds>.map\", replacing a file of that name.\n"
                               "Unlike the window it never asks whether the map is fully explored.\n"
                               "Ingredients and comments are neither read nor written. DIR must exist.\n"
                               "Prints the path written.\n")
                           .Option("--archive", &archive, "a folder")
                           .Parse(args, 1, &files);
    if (status >= 0)
        return status;
    if (archive.isEmpty())
        return CliUsageError(QStringLiteral("archive: --archive DIR is required"));

    AppState state;
    NullMapView view;
    const Settings settings;
    Outcome outcome = LoadMap(state, view, files.first(), LoadMode::Replace, settings);
    QString written;
    if (outcome.ok())
        outcome = SaveToArchive(state, view, SystemClock().Now(), archive, settings, &written);
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return 1;
    }
    CliPrintOut(QDir::toNativeSeparators(written).toUtf8() + '\n');
    return 0;
}

const CliCommand archiveCommand("archive", ArchiveUsage, RunArchive);

} // namespace
