#include "command.h"

#include "mapfiles/mapexchange.h"
#include "recognition/mapmerge.h"

namespace {

const char *const MergeUsage = "merge MINE THEIRS -o OUT [--prefer mine|theirs]";

int RunMerge(const QStringList &args)
{
    QStringList files;
    QString out, prefer;
    const int status =
        CliArgs("merge", MergeUsage,
                "Merges the map THEIRS (a friend's map of the same labyrinth) into MINE and\n"
                "writes OUT; each may be a map file or JSON. The maps are aligned as\n"
                "recognition aligns them, both centred by their first room; OUT keeps MINE's\n"
                "places. Rooms only in THEIRS are added, rooms only in MINE stay. A room in\n"
                "both whose stored fields differ is a conflict: OUT takes MINE's room (THEIRS'\n"
                "with --prefer theirs, keeping MINE's comment and mark where THEIRS has\n"
                "none), with the corridors of both. Every field is read and written.\n"
                "Prints one JSON object:\n"
                "{\"Added\":N,\"Same\":N,\"Conflicts\":[{\"X\":X,\"Y\":Y,\"Fields\":[NAME...]}]}\n"
                "conflicts by place (Y, then X), on MINE's places.\n")
            .Option("-o", &out, "a file")
            .Option("--prefer", &prefer, "mine or theirs")
            .Parse(args, 2, &files);
    if (status >= 0)
        return status;
    if (out.isEmpty())
        return CliUsageError(QStringLiteral("merge: -o OUT is required"));
    if (!prefer.isEmpty() && prefer != QLatin1String("mine") && prefer != QLatin1String("theirs"))
        return CliUsageError(QStringLiteral("merge: --prefer takes mine or theirs"));

    QVector<TMapFileRecord> mine, theirs;
    Outcome outcome = ReadMapRecords(files.at(0), &mine);
    if (outcome.ok())
        outcome = ReadMapRecords(files.at(1), &theirs);
    MapMergePlan plan;
    if (outcome.ok()) {
        plan = PlanMapMerge(mine, theirs);
        const MergeKeep keep = prefer == QLatin1String("theirs") ? MergeKeep::Theirs : MergeKeep::Mine;
        outcome = WriteMapRecords(out, ApplyMapMerge(plan, QVector<MergeKeep>(plan.Conflicts.size(), keep), true));
    }
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return 1;
    }
    QByteArray text = "{\"Added\":" + QByteArray::number(plan.Added.size()) + ",\"Same\":"
                      + QByteArray::number(plan.Same) + ",\"Conflicts\":[";
    for (int i = 0; i < plan.Conflicts.size(); ++i) {
        const MergeConflict &c = plan.Conflicts[i];
        text += QByteArray(i ? "," : "") + "{\"X\":" + QByteArray::number(c.X) + ",\"Y\":" + QByteArray::number(c.Y)
                + ",\"Fields\":[";
        for (int f = 0; f < c.Fields.size(); ++f)
            text += QByteArray(f ? "," : "") + '"' + c.Fields[f].toLatin1() + '"';
        text += "]}";
    }
    text += "]}\n";
    CliPrintOut(text);
    return 0;
}

const CliCommand mergeCommand("merge", MergeUsage, RunMerge);

} // namespace
