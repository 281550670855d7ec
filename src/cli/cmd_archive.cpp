/*
 * Puts one map file into an archive folder without asking anything. The map is loaded into a state
 * with no window behind it, saved by SaveToArchive under the current time, and the name of the
 * written file is printed. Errors of loading and of saving leave by the same path, with a message
 * and status 1.
 */
#include "command.h"

#include "mapfiles/archive.h"
#include "mapfiles/mapfile.h"
#include "model/clock.h"
#include "model/nullmapview.h"

#include <QDir>

namespace {

const char *const ArchiveUsage = "archive FILE --archive DIR   (архивирует FILE, не спрашивая, вся ли карта исследована)";

int RunArchive(const QStringList &args)
{
    QStringList files;
    QString archive;
    const int status = CliArgs("archive", ArchiveUsage,
                               "Загружает FILE как новую карту и сохраняет её в папку архива DIR так же,\n"
                               "как «Сохранить карту в архив»: с центром в первой комнате, под именем по\n"
                               "местному времени в секундах, «<секунды>.map», заменяя файл с таким именем.\n"
                               "В отличие от окна, никогда не спрашивает, вся ли карта исследована.\n"
                               "Ингредиенты и комментарии не читаются и не пишутся. Папка DIR должна быть.\n"
                               "Выводит имя записанного файла.\n")
                           .Option("--archive", &archive, "папку")
                           .Parse(args, 1, &files);
    // A negative result means the arguments are good and the work goes on; zero or more is already
    // the exit status.
    if (status >= 0)
        return status;
    // Parse does not insist on options, so the one this command cannot do without is checked here.
    if (archive.isEmpty())
        return CliUsageError(QStringLiteral("archive: нужен ключ --archive DIR"));

    AppState state;
    NullMapView view;
    // Default settings, not the player's saved ones, so the result does not depend on how the
    // editor is set up.
    const Settings settings;
    Outcome outcome = LoadMap(state, view, files.first(), LoadMode::Replace, settings);
    QString written;
    if (outcome.ok())
        outcome = SaveToArchive(state, view, SystemClock().Now(), archive, settings, &written);
    // Saving is skipped after a failed load, so the error reported is that of the first step that
    // failed.
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return 1;
    }
    CliPrintOut(QDir::toNativeSeparators(written).toUtf8() + '\n');
    return 0;
}

const CliCommand archiveCommand("archive", ArchiveUsage, RunArchive);

} // namespace
