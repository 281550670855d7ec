/*
 * Loads one map file and saves it under another name, with switches choosing which ingredient and
 * comment fields pass through. The switches write straight into the Settings that both LoadMap and
 * SaveMap receive. Between the two steps, interrupted saves of the output file are settled through
 * the save journal.
 */
#include "command.h"

#include "mapfiles/mapfile.h"
#include "model/interruptedsaves.h"
#include "model/nullmapview.h"

namespace {

const char *const ConvertUsage = "convert IN OUT [--load-ingredients] [--load-comments] "
                                 "[--save-ingredients] [--save-comments]";
const char *const ConvertListing = "convert IN OUT [--load-ingredients] [--load-comments] "
                                   "[--save-ingredients] [--save-comments]   (загружает IN, сохраняет OUT)";

int RunConvert(const QStringList &args)
{
    QStringList files;
    // The switches point at fields of this object, so it must be declared before the parse and is
    // complete once Parse returns.
    Settings settings;
    const int status = CliArgs("convert", ConvertUsage,
                               "Загружает файл карты IN и сохраняет его как OUT; ключи говорят, какие поля\n"
                               "ингредиентов и комментариев читаются и пишутся. Любой из двух файлов может\n"
                               "быть в формате обмена JSON (docs/MAP-JSON.md): OUT пишется в JSON, когда его\n"
                               "имя кончается на .json, IN читается как JSON по имени или по содержимому.\n")
                           .Switch("--load-ingredients", &settings.loadinfoingrs)
                           .Switch("--load-comments", &settings.loadkomments)
                           .Switch("--save-ingredients", &settings.saveinfoingrs)
                           .Switch("--save-comments", &settings.savekomments)
                           .Parse(args, 2, &files);
    if (status >= 0)
        return status;

    AppState state;
    NullMapView view;
    // Reading and writing have separate switches: a comment has to be loaded with --load-comments
    // before --save-comments has one from IN to write.
    Outcome outcome = LoadMap(state, view, files.at(0), LoadMode::Replace, settings);
    if (outcome.ok()) {
        // A save of the same file cut short before is put right first, so
        // that its copies do not stay in the journal for ever.
        SaveJournal journal;
        // The filter picks the journal entries that were writing this output file; interrupted
        // saves of other files are left to whoever opens those. This comes after a successful
        // load, so an unreadable IN leaves the journal alone.
        const QString &out = files.at(1);
        for (const QString &notice :
             SettleInterruptedSaves(journal, [&](const SaveJournal::Entry &entry) { return WasWriting(entry, out); }))
            CliError(notice);
        outcome = SaveMap(state, out, settings);
    }
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return 1;
    }
    return 0;
}

const CliCommand convertCommand("convert", ConvertListing, RunConvert);

} // namespace
