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
                "Takes the maps of the folder SOURCE (a friend's archive, say) into the archive\n"
                "folder DIR (by default the player's archive). Every entry is checked as\n"
                "archive-check does; one with a problem is not taken. A map byte-identical\n"
                "to an archived one is skipped; a map of a labyrinth the archive already\n"
                "shows (the two fit each other as recognition decides, both centred) is\n"
                "taken only with --add-same; every other map is added under a new archive\n"
                "name, \"<seconds>.map\" from now on, that no file there has. Nothing in the\n"
                "archive is replaced or removed. Prints one JSON object:\n"
                "{\"Added\":[NAME...],\"Identical\":[{\"File\":F,\"Of\":NAME}],\n"
                " \"Same\":[{\"File\":F,\"Of\":NAME,\"Differs\":N}],\"Problems\":[...]}\n"
                "Differs counts the rooms that differ; Problems are archive-check's.\n")
            .Option("--archive", &archive, "a folder")
            .Switch("--add-same", &addSame)
            .Parse(args, 1, &folders);
    if (status >= 0)
        return status;
    const QString source = folders.first();
    if (archive.isEmpty()) {
        archive = LoadArchivePath();
        if (archive.isEmpty())
            archive = ArchiveFolder(ChooseDataFolders(QCoreApplication::applicationDirPath()).Player);
    }
    for (const QString &folder : {source, archive})
        if (!QFileInfo(folder).isDir()) {
            CliError(QStringLiteral("Папка «%1» не найдена").arg(QDir::toNativeSeparators(folder)));
            return 1;
        }

    const ArchiveImportPlan plan = PlanArchiveImport(source, archive);
    QStringList toAdd = plan.New;
    if (addSame) {
        for (const ImportSame &same : plan.Same)
            toAdd.append(same.File);
        std::sort(toAdd.begin(), toAdd.end());
    }
    QStringList added;
    const Outcome outcome = CopyIntoArchive(source, toAdd, archive, SystemClock().Now(), &added);

    QByteArray out = "{\"Added\":[";
    for (int i = 0; i < added.size(); ++i)
        out += (i ? "," : "") + Text(added[i]);
    out += "],\"Identical\":[";
    for (int i = 0; i < plan.Identical.size(); ++i)
        out += QByteArray(i ? "," : "") + "{\"File\":" + Text(plan.Identical[i].File) + ",\"Of\":"
               + Text(plan.Identical[i].Of) + '}';
    out += "],\"Same\":[";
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

const CliCommand archiveImportCommand("archive-import", ArchiveImportUsage, RunArchiveImport);

} // namespace
