/*
 * Merges two maps of the same labyrinth into a new file and reports what was added, equal or in
 * conflict. Both files are read as records, PlanMapMerge compares them, and ApplyMapMerge builds
 * the result from the plan and one choice per conflict. The report is printed after the file has
 * been written, so JSON on stdout means that OUT exists.
 */
#include "command.h"

#include "mapfiles/mapexchange.h"
#include "recognition/mapmerge.h"

namespace {

const char *const MergeUsage = "merge MINE THEIRS -o OUT [--prefer mine|theirs]";
const char *const MergeListing = "merge MINE THEIRS -o OUT [--prefer mine|theirs]   (объединяет карту друга со своей)";

int RunMerge(const QStringList &args)
{
    QStringList files;
    QString out, prefer;
    const int status =
        CliArgs("merge", MergeUsage,
                "Объединяет карту THEIRS (карту друга того же лабиринта) с картой MINE и пишет\n"
                "OUT; каждый файл может быть файлом карты или JSON. Карты совмещаются, как их\n"
                "совмещает распознавание: обе по первой комнате; в OUT места комнат как в MINE.\n"
                "Комнаты, которые есть только в THEIRS, добавляются, только в MINE — остаются.\n"
                "Комната, которая есть в обеих, но с другими полями, — расхождение: в OUT идёт\n"
                "комната из MINE (из THEIRS с --prefer theirs, но с комментарием и отметкой из\n"
                "MINE, где в THEIRS их нет), с коридорами обеих. Читаются и пишутся все поля.\n"
                "Выводит один объект JSON:\n"
                "{\"Added\":N,\"Same\":N,\"Conflicts\":[{\"X\":X,\"Y\":Y,\"Fields\":[NAME...]}]}\n"
                "расхождения по месту (Y, затем X), в местах MINE.\n")
            .Option("-o", &out, "файл")
            .Option("--prefer", &prefer, "mine или theirs")
            .Parse(args, 2, &files);
    if (status >= 0)
        return status;
    if (out.isEmpty())
        return CliUsageError(QStringLiteral("merge: нужен ключ -o OUT"));
    // An omitted --prefer stays empty and later counts as mine; any other word is refused here,
    // because the choice below would silently take it for mine too.
    if (!prefer.isEmpty() && prefer != QLatin1String("mine") && prefer != QLatin1String("theirs"))
        return CliUsageError(QStringLiteral("merge: после --prefer нужно mine или theirs"));

    QVector<TMapFileRecord> mine, theirs;
    Outcome outcome = ReadMapRecords(files.at(0), &mine);
    // Each step runs only if the one before succeeded, so the message belongs to the first failure
    // and OUT is not written from half the input.
    if (outcome.ok())
        outcome = ReadMapRecords(files.at(1), &theirs);
    // Declared outside the block because the report below needs it after the merge.
    MapMergePlan plan;
    if (outcome.ok()) {
        plan = PlanMapMerge(mine, theirs);
        const MergeKeep keep = prefer == QLatin1String("theirs") ? MergeKeep::Theirs : MergeKeep::Mine;
        // The plan wants a decision for each conflict, and the command line gives one for all:
        // three conflicts with --prefer theirs make a vector of three Theirs.
        outcome = WriteMapRecords(out, ApplyMapMerge(plan, QVector<MergeKeep>(plan.Conflicts.size(), keep), true));
    }
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return 1;
    }
    QByteArray text = "{\"Added\":" + QByteArray::number(plan.Added.size()) + ",\"Same\":"
                      + QByteArray::number(plan.Same) + ",\"Conflicts\":[";
    // Conflicts are printed in the order of the plan, whichever side was kept; --prefer changes
    // the file, not this report.
    for (int i = 0; i < plan.Conflicts.size(); ++i) {
        const MergeConflict &c = plan.Conflicts[i];
        text += QByteArray(i ? "," : "") + "{\"X\":" + QByteArray::number(c.X) + ",\"Y\":" + QByteArray::number(c.Y)
                + ",\"Fields\":[";
        // Field names are put between quotes without escaping, so they must be plain Latin text
        // with no quotes or backslashes.
        for (int f = 0; f < c.Fields.size(); ++f)
            text += QByteArray(f ? "," : "") + '"' + c.Fields[f].toLatin1() + '"';
        text += "]}";
    }
    text += "]}\n";
    CliPrintOut(text);
    return 0;
}

const CliCommand mergeCommand("merge", MergeListing, RunMerge);

} // namespace
