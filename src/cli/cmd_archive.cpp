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
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            CliPrintOut(QByteArray("Usage: velmar-cli ") + ArchiveUsage
                        + "\n\nLoads FILE as a new map and saves it into the archive folder DIR as\n"
                          "\"Сохранить карту в архив\" does: centred on its first room, named by the\n"
                          "local time in seconds, \"<seconds>.map\", replacing a file of that name.\n"
                          "Unlike the window it never asks whether the map is fully explored.\n"
                          "Ingredients and comments are neither read nor written. DIR must exist.\n"
                          "Prints the path written.\n");
            return 0;
        }
        if (arg == QLatin1String("--archive")) {
            if (i + 1 >= args.size())
                return CliUsageError(QStringLiteral("archive: --archive needs a folder"));
            archive = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--"))) {
            return CliUsageError(QStringLiteral("archive: unknown option %1").arg(arg));
        } else {
            files.append(arg);
        }
    }
    if (files.size() != 1)
        return CliUsageError(QStringLiteral("archive: expected exactly one FILE"));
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
