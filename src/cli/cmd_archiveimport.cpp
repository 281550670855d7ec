/*
 * Brings the maps of another folder into an archive and reports what became of them as JSON.
 * PlanArchiveImport first sorts the source files into new, identical, same and faulty ones;
 * CopyIntoArchive then copies the chosen names, and the report joins the plan with the list of
 * files added. The report is printed before the outcome of the copy is looked at, so a failed copy
 * gives both JSON on stdout and an error with status 1.
 */
#include "command.h"

#include "mapfiles/archive.h"
#include "mapfiles/mapexchange.h"
#include "model/clock.h"
#include <algorithm>
#include "recognition/archiveimport.h"
#include "settings/datafolders.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const char *const ArchiveImportUsage = "archive-import SOURCE [--archive DIR] [--add-same]";
// The listing adds a short explanation to the usage; the plain usage goes to the argument parser
// and this one to the command object.
const char *const ArchiveImportListing =
    "archive-import SOURCE [--archive DIR] [--add-same]   (берёт в архив карты из чужой папки)";

// AppendJsonString writes into a buffer; returning that buffer lets the string be used inside the
// concatenations below.
QByteArray Text(const QString &s)
{
    QByteArray out;
    AppendJsonString(out, s);
    return out;
}

int RunArchiveImport(const QStringList &args)
{
    QStringList folders;
    QString archive;
    bool addSame = false;
    const int status =
        CliArgs("archive-import", ArchiveImportUsage,
                "Берёт карты папки SOURCE (например, архива друга) в папку архива DIR (по\n"
                "умолчанию архив игрока). Каждый файл проверяется, как в archive-check; файл с\n"
                "ошибкой не берётся. Карта, побайтно равная карте архива, пропускается; карта\n"
                "лабиринта, который в архиве уже есть (карты подходят друг к другу, как решает\n"
                "распознавание, обе по центру), берётся только с --add-same; любая другая карта\n"
                "добавляется под новым именем архива, \"<секунды>.map\" от текущего времени,\n"
                "которого там ещё нет. В архиве ничего не заменяется и не удаляется. Выводит\n"
                "один объект JSON:\n"
                "{\"Added\":[NAME...],\"Identical\":[{\"File\":F,\"Of\":NAME}],\n"
                " \"Same\":[{\"File\":F,\"Of\":NAME,\"Differs\":N}],\"Problems\":[...]}\n"
                "Differs — число комнат, которые различаются; Problems — как в archive-check.\n")
            .Option("--archive", &archive, "папка")
            .Switch("--add-same", &addSame)
            .Parse(args, 1, &folders);
    if (status >= 0)
        return status;
    const QString source = folders.first();
    // Without --archive the folder saved in the settings is used, and if none is saved, the
    // archive folder under the player's data folder.
    if (archive.isEmpty()) {
        archive = LoadArchivePath();
        if (archive.isEmpty())
            archive = ArchiveFolder(ChooseDataFolders(QCoreApplication::applicationDirPath()).Player);
    }
    // Both folders must exist before anything is planned or copied; the source is looked at first,
    // so it is the one named when both are missing.
    for (const QString &folder : {source, archive})
        if (!QFileInfo(folder).isDir()) {
            CliError(QStringLiteral("Папка «%1» не найдена").arg(QDir::toNativeSeparators(folder)));
            return 1;
        }

    const ArchiveImportPlan plan = PlanArchiveImport(source, archive);
    // Identical and faulty files never get into this list, whatever the switches say.
    QStringList toAdd = plan.New;
    if (addSame) {
        for (const ImportSame &same : plan.Same)
            toAdd.append(same.File);
        // The maps appended from Same would otherwise all come after the new ones. Sorting puts
        // the copy in name order: New a, c and Same b are copied as a, b, c.
        std::sort(toAdd.begin(), toAdd.end());
    }
    QStringList added;
    // The time is taken once for the whole batch, so finding a free name for each file is left to
    // CopyIntoArchive.
    const Outcome outcome = CopyIntoArchive(source, toAdd, archive, SystemClock().Now(), &added);

    QByteArray out = "{\"Added\":[";
    for (int i = 0; i < added.size(); ++i)
        out += (i ? "," : "") + Text(added[i]);
    out += "],\"Identical\":[";
    // The first piece is made a QByteArray because two C string pointers cannot be added with +.
    // The comma goes before each element but the first, so an empty list gives [].
    for (int i = 0; i < plan.Identical.size(); ++i)
        out += QByteArray(i ? "," : "") + "{\"File\":" + Text(plan.Identical[i].File) + ",\"Of\":"
               + Text(plan.Identical[i].Of) + '}';
    out += "],\"Same\":[";
    // The list comes from the plan and not from what was copied: with --add-same a map stands here
    // and, once copied, in Added too.
    for (int i = 0; i < plan.Same.size(); ++i)
        out += QByteArray(i ? "," : "") + "{\"File\":" + Text(plan.Same[i].File) + ",\"Of\":"
               + Text(plan.Same[i].Of) + ",\"Differs\":" + QByteArray::number(plan.Same[i].Differs) + '}';
    out += "],\"Problems\":[";
    for (int i = 0; i < plan.Problems.size(); ++i) {
        const ArchiveProblem &p = plan.Problems[i];
        out += QByteArray(i ? "," : "") + "{\"File\":" + Text(p.File) + ",\"Problem\":" + Text(p.Problem);
        if (!p.Of.isEmpty())
            out += ",\"Of\":" + Text(p.Of);
        out += '}';
    }
    out += "]}\n";
    CliPrintOut(out);
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return 1;
    }
    return 0;
}

const CliCommand archiveImportCommand("archive-import", ArchiveImportListing, RunArchiveImport);

} // namespace
