#include "command.h"
#include "mapjson.h"

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"

namespace {

const char *const DumpUsage = "dump FILE [--merge ARCHIVED] [--load-ingredients] [--load-comments]";
const char *const DumpListing = "dump FILE [--merge ARCHIVED] [--load-ingredients] [--load-comments]"
                                "   (prints the loaded map as JSON)";

int RunDump(const QStringList &args)
{
    QStringList files;
    QString merge;
    Settings settings;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            CliPrintOut(QByteArray("Usage: velmar-cli ") + DumpUsage
                        + "\n\nLoads FILE as a new map (and merges ARCHIVED into it as a confirmed\n"
                          "recognition does), then prints the map as one JSON object.\n");
            return 0;
        }
        if (arg == QLatin1String("--load-ingredients")) {
            settings.loadinfoingrs = true;
        } else if (arg == QLatin1String("--load-comments")) {
            settings.loadkomments = true;
        } else if (arg == QLatin1String("--merge")) {
            if (i + 1 >= args.size())
                return CliUsageError(QStringLiteral("dump: --merge needs a file name"));
            if (!merge.isEmpty())
                return CliUsageError(QStringLiteral("dump: --merge given twice"));
            merge = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--"))) {
            return CliUsageError(QStringLiteral("dump: unknown option %1").arg(arg));
        } else {
            files.append(arg);
        }
    }
    if (files.size() != 1)
        return CliUsageError(QStringLiteral("dump: expected exactly one FILE"));

    AppState state;
    NullMapView view;
    Outcome outcome = LoadMap(state, view, files.first(), LoadMode::Replace, settings);
    if (outcome.ok() && !merge.isEmpty()) {
        outcome = LoadMap(state, view, merge, LoadMode::Merge, settings);
        if (outcome.ok())
            state.ArchiveMerged = true;
    }
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return 1;
    }
    CliPrintOut(MapToJson(state));
    return 0;
}

const CliCommand dumpCommand("dump", DumpListing, RunDump);

} // namespace
