/*
 * Compares a map with an archive and prints the verdict as one line, with an explanation and the
 * merged map on request. Loading, recognition, explanation and merging work in turn on one shared
 * state, so their order matters. Too few rooms, no match and several matches are ordinary answers
 * with status 0; status 1 is kept for files or folders that could not be read and for a failed
 * merge.
 */
#include "command.h"
#include "mapjson.h"

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"
#include "recognition/archivelisting.h"
#include "recognition/explanation.h"
#include "recognition/recognition.h"

namespace {

const char *const RecogniseUsage = "recognise FILE --archive DIR [--dump] [--explain]";

int RunRecognise(const QStringList &args)
{
    QStringList files;
    QString archive;
    bool dump = false;
    bool explain = false;
    const int status = CliArgs("recognise", RecogniseUsage,
                               "Загружает FILE как новую карту, центрирует её и сравнивает исследованные\n"
                               "комнаты с каждой записью папки архива DIR. Первая выведенная строка — одна из:\n"
                               "too-few, none, several N, found NAME. С --dump и ровно одной подходящей картой\n"
                               "подгружает её, как подтверждённое распознавание, и выводит карту в JSON, как\n"
                               "'velmar-cli dump'. Запись DIR, которую нельзя прочитать, и папка, которую\n"
                               "нельзя просмотреть: код выхода 1, сообщение в stderr.\n"
                               "С --explain за первой строкой идёт по строке на каждую подходящую карту,\n"
                               "'candidate NAME ROOMS' по порядку имён, и 'explore ID DIRECTION SPLIT' (место\n"
                               "в одном шаге в направлении DIRECTION 1..8 от комнаты ID, лучше всего\n"
                               "различающее карты; SPLIT — сколько карт согласны в нём, например 3+2) или\n"
                               "'explore none'.\n")
                           .Option("--archive", &archive, "папку")
                           .Switch("--dump", &dump)
                           .Switch("--explain", &explain)
                           .Parse(args, 1, &files);
    if (status >= 0)
        return status;
    if (archive.isEmpty())
        return CliUsageError(QStringLiteral("recognise: нужен ключ --archive DIR"));

    AppState state;
    NullMapView view;
    // Defaults are used for both the load and the later merge, so the player's saved settings have
    // no effect on the result.
    const Settings settings;
    Outcome outcome = LoadMap(state, view, files.first(), LoadMode::Replace, settings);
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return 1;
    }
    // A folder that is there but cannot be listed would look empty.
    const QString unlisted = ArchiveFolderProblem(archive);
    if (!unlisted.isEmpty()) {
        CliError(unlisted);
        return 1;
    }
    // The state is passed to be changed, not just read: the map is centred for the comparison, and
    // the explanation and the merge below go on from that state.
    const RecognitionResult result = Recognise(state, view, archive);
    QByteArray line;
    switch (result.kind) {
    case RecognitionResult::TooFew:
        line = "too-few";
        break;
    case RecognitionResult::None:
        line = "none";
        break;
    // The number of matching maps follows the word, as in "several 3"; --explain is what gives
    // their names.
    case RecognitionResult::Several:
        line = "several " + QByteArray::number(result.candidates);
        break;
    case RecognitionResult::Found:
        line = "found " + result.foundName.toUtf8();
        break;
    // Leaves before anything is printed, so an error never comes with a verdict line on stdout.
    case RecognitionResult::Error:
        CliError(result.error);
        return 1;
    }
    CliPrintOut(line + '\n');
    // Built from the result already found, and printed after the verdict so that the first line
    // has the same form with or without --explain.
    if (explain) {
        const RecognitionExplanation why = ExplainRecognition(state, archive, result);
        QByteArray lines;
        for (const CandidateMap &c : why.Candidates)
            lines += "candidate " + c.Name.toUtf8() + ' ' + QByteArray::number(c.Rooms) + '\n';
        // A negative room number means that there is no place to suggest.
        if (why.Decider.Room < 0) {
            lines += "explore none\n";
        } else {
            QByteArrayList split;
            // The sizes of the groups are joined with plus signs: groups of 3 and 2 maps around
            // room 17 in direction 4 give "explore 17 4 3+2".
            for (int size : why.Decider.Split)
                split.append(QByteArray::number(size));
            lines += "explore " + QByteArray::number(why.Decider.Room) + ' '
                + QByteArray::number(why.Decider.Direction) + ' ' + split.join('+') + '\n';
        }
        CliPrintOut(lines);
    }
    // With any other verdict --dump is passed over quietly, since there is no single map to merge;
    // a script has to read the first line to know whether JSON follows.
    if (dump && result.kind == RecognitionResult::Found) {
        outcome = MergeFromArchive(state, view, archive, result.foundName, settings);
        // The verdict is already on stdout by now, so a failed merge shows as "found NAME" with no
        // JSON after it and status 1.
        if (!outcome.ok()) {
            CliError(outcome.Error);
            return 1;
        }
        WriteMapJson(state, CliPrintOut);
    }
    return 0;
}

const CliCommand recogniseCommand("recognise", RecogniseUsage, RunRecognise);

} // namespace
