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
    const int status = CliArgs("dump", DumpUsage,
                               "Loads FILE as a new map (and merges ARCHIVED into it as a confirmed\n"
                               "recognition does), then prints the map as one JSON object.\n")
                           .Option("--merge", &merge, "a file name")
                           .Switch("--load-ingredients", &settings.loadinfoingrs)
                           .Switch("--load-comments", &settings.loadkomments)
                           .Parse(args, 1, &files);
    if (status >= 0)
        return status;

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
    WriteMapJson(state, CliPrintOut);
    return 0;
}

const CliCommand dumpCommand("dump", DumpListing, RunDump);

} // namespace
