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
    for (const QString &arg : args) {
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            CliPrintOut(QByteArray("Usage: velmar-cli ") + ConvertUsage
                        + "\n\nLoads the map file IN and saves it as OUT; the switches say which\n"
                          "ingredient and comment fields are read and written.\n");
            return 0;
        }
        if (arg == QLatin1String("--load-ingredients"))
            settings.loadinfoingrs = true;
        else if (arg == QLatin1String("--load-comments"))
            settings.loadkomments = true;
        else if (arg == QLatin1String("--save-ingredients"))
            settings.saveinfoingrs = true;
        else if (arg == QLatin1String("--save-comments"))
            settings.savekomments = true;
        else if (arg.startsWith(QLatin1String("--")))
            return CliUsageError(QStringLiteral("convert: unknown option %1").arg(arg));
        else
            files.append(arg);
    }
    if (files.size() != 2)
        return CliUsageError(QStringLiteral("convert: expected IN and OUT"));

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
