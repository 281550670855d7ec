#include "command.h"
#include "mapjson.h"

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"
#include "recognition/recognition.h"

namespace {

const char *const RecogniseUsage = "recognise FILE --archive DIR [--dump]";

int RunRecognise(const QStringList &args)
{
    QStringList files;
    QString archive;
    bool haveArchive = false;
    bool dump = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            CliPrintOut(QByteArray("Usage: velmar-cli ") + RecogniseUsage
                        + "\n\nLoads FILE as a new map, centres it and compares its explored rooms\n"
                          "with every entry of the archive folder DIR. The first line printed is\n"
                          "one of: too-few, none, several N, found NAME. With --dump and exactly\n"
                          "one fitting map, merges it as a confirmed recognition does and prints\n"
                          "the map as the JSON of 'velmar-cli dump'. An entry of DIR that cannot\n"
                          "be read: exit status 1, the message on stderr.\n");
            return 0;
        }
        if (arg == QLatin1String("--dump")) {
            dump = true;
        } else if (arg == QLatin1String("--archive")) {
            if (i + 1 >= args.size())
                return CliUsageError(QStringLiteral("recognise: --archive needs a folder"));
            archive = args.at(++i);
            haveArchive = true;
        } else if (arg.startsWith(QLatin1String("--"))) {
            return CliUsageError(QStringLiteral("recognise: unknown option %1").arg(arg));
        } else {
            files.append(arg);
        }
    }
    if (files.size() != 1)
        return CliUsageError(QStringLiteral("recognise: expected exactly one FILE"));
    if (!haveArchive || archive.isEmpty())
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
    if (dump && result.kind == RecognitionResult::Found) {
        outcome = MergeFromArchive(state, view, archive, result.foundName, settings);
        if (!outcome.ok()) {
            CliError(outcome.Error);
            return 1;
        }
        CliPrintOut(MapToJson(state));
    }
    return 0;
}

const CliCommand recogniseCommand("recognise", RecogniseUsage, RunRecognise);

} // namespace
