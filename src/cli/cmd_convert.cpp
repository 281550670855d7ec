#include "command.h"

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"

namespace {

const char *const ConvertUsage = "convert IN OUT [--load-ingredients] [--load-comments] "
                                 "[--save-ingredients] [--save-comments]";
const char *const ConvertListing = "convert IN OUT [--load-ingredients] [--load-comments] "
                                   "[--save-ingredients] [--save-comments]   (loads IN, saves OUT)";

int RunConvert(const QStringList &args)
{
    QStringList files;
    Settings settings;
    const int status = CliArgs("convert", ConvertUsage,
                               "Loads the map file IN and saves it as OUT; the switches say which\n"
                               "ingredient and comment fields are read and written. Either may be the\n"
                               "JSON exchange format (docs/MAP-JSON.md): OUT is JSON when its name ends\n"
                               "in .json, IN when its name does or its content begins as JSON does.\n")
                           .Switch("--load-ingredients", &settings.loadinfoingrs)
                           .Switch("--load-comments", &settings.loadkomments)
                           .Switch("--save-ingredients", &settings.saveinfoingrs)
                           .Switch("--save-comments", &settings.savekomments)
                           .Parse(args, 2, &files);
    if (status >= 0)
        return status;

    AppState state;
    NullMapView view;
    Outcome outcome = LoadMap(state, view, files.at(0), LoadMode::Replace, settings);
    if (outcome.ok())
        outcome = SaveMap(state, view, files.at(1), settings);
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return 1;
    }
    return 0;
}

const CliCommand convertCommand("convert", ConvertListing, RunConvert);

} // namespace
