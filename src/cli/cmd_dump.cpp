/*
 * Loads a map, optionally merges a second one into it, and prints the resulting state as JSON.
 * Both loads work on the same state, the first replacing its map and the second adding to it.
 * Nothing is printed on stdout unless each requested load succeeded.
 */
#include "command.h"
#include "mapjson.h"

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"

namespace {

const char *const DumpUsage = "dump FILE [--merge ARCHIVED] [--load-ingredients] [--load-comments]";
const char *const DumpListing = "dump FILE [--merge ARCHIVED] [--load-ingredients] [--load-comments]"
                                "   (выводит загруженную карту в JSON)";

int RunDump(const QStringList &args)
{
    QStringList files;
    QString merge;
    Settings settings;
    const int status = CliArgs("dump", DumpUsage,
                               "Загружает FILE как новую карту (и подгружает в неё ARCHIVED, как\n"
                               "подтверждённое распознавание), затем выводит карту одним объектом JSON.\n")
                           .Option("--merge", &merge, "имя файла")
                           .Switch("--load-ingredients", &settings.loadinfoingrs)
                           .Switch("--load-comments", &settings.loadkomments)
                           .Parse(args, 1, &files);
    if (status >= 0)
        return status;

    AppState state;
    NullMapView view;
    Outcome outcome = LoadMap(state, view, files.first(), LoadMode::Replace, settings);
    // An omitted --merge leaves the name empty and the step is skipped, as it is when the first
    // load failed.
    if (outcome.ok() && !merge.isEmpty()) {
        outcome = LoadMap(state, view, merge, LoadMode::Merge, settings);
        // Marks the state as a confirmed recognition would leave it, and not before the merge has
        // succeeded.
        if (outcome.ok())
            state.ArchiveMerged = true;
    }
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return 1;
    }
    // The writer is handed the output function itself, so it decides in what pieces the JSON goes
    // out.
    WriteMapJson(state, CliPrintOut);
    return 0;
}

const CliCommand dumpCommand("dump", DumpListing, RunDump);

} // namespace
