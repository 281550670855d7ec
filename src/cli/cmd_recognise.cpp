#include "command.h"
#include "mapjson.h"

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"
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
                               "Loads FILE as a new map, centres it and compares its explored rooms\n"
                               "with every entry of the archive folder DIR. The first line printed is\n"
                               "one of: too-few, none, several N, found NAME. With --dump and exactly\n"
                               "one fitting map, merges it as a confirmed recognition does and prints\n"
                               "the map as the JSON of 'velmar-cli dump'. An entry of DIR that cannot\n"
                               "be read: exit status 1, the message on stderr.\n"
                               "With --explain, the first line is followed by one line per fitting map,\n"
                               "'candidate NAME ROOMS' in name order, and by 'explore ID DIRECTION SPLIT'\n"
                               "(the place one step in DIRECTION 1..8 from room ID that tells the maps\n"
                               "apart best, SPLIT how many maps agree on it, e.g. 3+2) or 'explore none'.\n")
                           .Option("--archive", &archive, "a folder")
                           .Switch("--dump", &dump)
                           .Switch("--explain", &explain)
                           .Parse(args, 1, &files);
    if (status >= 0)
        return status;
    if (archive.isEmpty())
        return CliUsageError(QStringLiteral("recognise: --archive DIR is required"));

    AppState state;
    NullMapView view;
    const Settings settings;
    Outcome outcome = LoadMap(state, view, files.first(), LoadMode::Replace, settings);
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return 1;
    }
    const RecognitionResult result = Recognise(state, view, archive);
    QByteArray line;
    switch (result.kind) {
    case RecognitionResult::TooFew:
        line = "too-few";
        break;
    case RecognitionResult::None:
        line = "none";
        break;
    case RecognitionResult::Several:
        line = "several " + QByteArray::number(result.candidates);
        break;
    case RecognitionResult::Found:
        line = "found " + result.foundName.toUtf8();
        break;
    case RecognitionResult::Error:
        CliError(result.error);
        return 1;
    }
    CliPrintOut(line + '\n');
    if (explain) {
        const RecognitionExplanation why = ExplainRecognition(state, archive, result);
        QByteArray lines;
        for (const CandidateMap &c : why.Candidates)
            lines += "candidate " + c.Name.toUtf8() + ' ' + QByteArray::number(c.Rooms) + '\n';
        if (why.Decider.Room < 0) {
            lines += "explore none\n";
        } else {
            QByteArrayList split;
            for (int size : why.Decider.Split)
                split.append(QByteArray::number(size));
            lines += "explore " + QByteArray::number(why.Decider.Room) + ' '
                + QByteArray::number(why.Decider.Direction) + ' ' + split.join('+') + '\n';
        }
        CliPrintOut(lines);
    }
    if (dump && result.kind == RecognitionResult::Found) {
        outcome = MergeFromArchive(state, view, archive, result.foundName, settings);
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
