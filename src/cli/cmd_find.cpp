#include "command.h"
#include "queryargs.h"

#include "model/roomqueries.h"
#include "recognition/archivefind.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const char *const FindUsage =
    "find FILE [TEXT] [--exit] [--unexplored] [--fountain K] [--golems K] [--treasure K] [--mark K]"
    " [--load-ingredients] [--load-comments]\n"
    "       velmar-cli find --archive DIR [TEXT] [the same filters and switches]";
const char *const FindListing = "find FILE|--archive DIR [TEXT] [filters] [--load-ingredients] [--load-comments]"
                                "   (lists the rooms that match)";

// A JSON string, quotes included.
QByteArray JsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Reads a kind option into `kind`; an empty value leaves it 0.
bool ReadKind(const char *option, const QString &value, int max, qint32 *kind)
{
    if (value.isNull())
        return true;
    qint64 number = 0;
    if (!ParseWholeNumber(value, 1, max, &number)) {
        CliUsageError(QStringLiteral("find: %1 needs a kind from 1 to %2, not \"%3\"")
                          .arg(QString::fromUtf8(option)).arg(max).arg(value));
        return false;
    }
    *kind = qint32(number);
    return true;
}

int RunFind(const QStringList &args)
{
    QStringList positional;
    QString archive, fountain, golems, treasure, mark;
    RoomQuery query;
    Settings settings;
    CliArgs cli("find", FindUsage,
                "Loads FILE as dump does and prints {\"Rooms\":[Id,...]}, the rooms that meet every\n"
                "condition given, ascending. TEXT is looked for, ignoring case, inside the room's\n"
                "number, comment and ingredients as loaded. --fountain K (1..5), --golems K (1..3),\n"
                "--treasure K (1..2) and --mark K (1..4) ask for that kind; --exit and --unexplored\n"
                "for the exit and for an unexplored room.\n"
                "With --archive DIR the same query runs over every map of the folder and prints\n"
                "{\"Maps\":[{\"File\":NAME,\"Rooms\":[...]},...]}, the maps with a hit in name order;\n"
                "an entry that cannot be read stops it with an error.\n");
    cli.Option("--archive", &archive, "a folder")
        .Switch("--exit", &query.Exit)
        .Switch("--unexplored", &query.Unexplored)
        .Option("--fountain", &fountain, "a kind")
        .Option("--golems", &golems, "a kind")
        .Option("--treasure", &treasure, "a kind")
        .Option("--mark", &mark, "a kind")
        .Switch("--load-ingredients", &settings.loadinfoingrs)
        .Switch("--load-comments", &settings.loadkomments);
    const bool inArchive = args.contains(QStringLiteral("--archive"));
    const int status = cli.Parse(args, inArchive ? 0 : 1, inArchive ? 1 : 2, &positional);
    if (status >= 0)
        return status;
    if (!ReadKind("--fountain", fountain, 5, &query.Fountain) || !ReadKind("--golems", golems, 3, &query.Golems)
        || !ReadKind("--treasure", treasure, 2, &query.Treasure) || !ReadKind("--mark", mark, 4, &query.Mark))
        return 2;
    query.Text = positional.value(inArchive ? 0 : 1);

    if (inArchive) {
        // The editor's own archive may be missing and then holds nothing;
        // a folder named here that is not there is a mistake to report.
        if (!QFileInfo(archive).isDir()) {
            CliError(QStringLiteral("Не удалось открыть папку архива «%1»: такой папки нет")
                         .arg(QDir::toNativeSeparators(archive)));
            return 1;
        }
        const ArchiveFindResult result = FindInArchive(archive, query, settings);
        if (!result.ok()) {
            CliError(result.Error);
            return 1;
        }
        QByteArray out = "{\"Maps\":[";
        for (size_t i = 0; i < result.Maps.size(); ++i) {
            if (i > 0)
                out += ',';
            out += "{\"File\":" + JsonString(result.Maps[i].File) + ",\"Rooms\":"
                + IdListJson(result.Maps[i].Rooms) + '}';
        }
        out += "]}\n";
        CliPrintOut(out);
        return 0;
    }

    AppState state;
    NullMapView view;
    if (!LoadQueriedMap(state, view, positional.first(), settings))
        return 1;
    CliPrintOut("{\"Rooms\":" + IdListJson(FindRooms(*state.CurrentMap, query, &view)) + "}\n");
    return 0;
}

const CliCommand findCommand("find", FindListing, RunFind);

} // namespace
