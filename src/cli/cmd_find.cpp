/*
 * Searches for rooms that meet a set of conditions, either in one map file or in each map of an
 * archive folder. The options and the text are gathered into one RoomQuery, which both ways share;
 * --archive decides which way is taken and how many positional arguments are allowed. Kind numbers
 * are read as text first and checked against their ranges before any file is opened. Results go to
 * stdout as JSON, and messages about skipped archive entries go to stderr.
 */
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
    "       velmar-cli find --archive DIR [TEXT] [те же условия и ключи]";
const char *const FindListing = "find FILE|--archive DIR [TEXT] [условия] [--load-ingredients] [--load-comments]"
                                "   (перечисляет подходящие комнаты)";

// A JSON string, quotes included.
QByteArray JsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // The array is written as ["text"], so dropping its first and last byte leaves the quoted and
    // escaped string.
    return array.mid(1, array.size() - 2);
}

// Reads a kind option into `kind`; an empty value leaves it 0.
bool ReadKind(const char *option, const QString &value, int max, qint32 *kind)
{
    // A null string means the option was not given, and the kind keeps the value it had. A string
    // that is empty but not null goes on to the number check.
    if (value.isNull())
        return true;
    qint64 number = 0;
    if (!ParseWholeNumber(value, 1, max, &number)) {
        // The message names the option and its upper bound: --golems 4 is told that a kind from 1
        // to 3 is needed. The kind is not touched on failure.
        CliUsageError(QStringLiteral("find: после %1 нужен вид от 1 до %2, а не «%3»")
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
    // The parser is kept in a variable because the limits passed to Parse depend on the arguments,
    // while the options are the same in both ways.
    CliArgs cli("find", FindUsage,
                "Загружает FILE, как dump, и выводит {\"Rooms\":[Id,...]} — комнаты, отвечающие всем\n"
                "условиям, по возрастанию. TEXT ищется без учёта регистра в номере комнаты, её\n"
                "комментарии и ингредиентах, как они загружены. --fountain K (1..5), --golems K (1..3),\n"
                "--treasure K (1..2) и --mark K (1..4) требуют этого вида; --exit и --unexplored —\n"
                "выхода и неисследованной комнаты.\n"
                "С --archive DIR тот же запрос идёт по всем картам папки и выводит\n"
                "{\"Maps\":[{\"File\":NAME,\"Rooms\":[...]},...]} — карты с находками по порядку имён;\n"
                "запись, которая не читается как карта, пропускается и называется в stderr.\n");
    cli.Option("--archive", &archive, "папку")
        .Switch("--exit", &query.Exit)
        .Switch("--unexplored", &query.Unexplored)
        .Option("--fountain", &fountain, "вид")
        .Option("--golems", &golems, "вид")
        .Option("--treasure", &treasure, "вид")
        .Option("--mark", &mark, "вид")
        .Switch("--load-ingredients", &settings.loadinfoingrs)
        .Switch("--load-comments", &settings.loadkomments);
    // Looked up in the raw arguments because the number of positional ones must be known before
    // parsing. With --archive there may be none or one, the text; without it one or two, the file
    // and then the text.
    const bool inArchive = args.contains(QStringLiteral("--archive"));
    const int status = cli.Parse(args, inArchive ? 0 : 1, inArchive ? 1 : 2, &positional);
    if (status >= 0)
        return status;
    // The chain stops at the first bad option, so one message is printed; the query is then
    // unfinished and must not be used.
    if (!ReadKind("--fountain", fountain, 5, &query.Fountain) || !ReadKind("--golems", golems, 3, &query.Golems)
        || !ReadKind("--treasure", treasure, 2, &query.Treasure) || !ReadKind("--mark", mark, 4, &query.Mark))
        return 2;
    // For "find a.map gold" the text is at index 1, for "find --archive DIR gold" at index 0.
    // value() gives an empty string when the text was left out, where at() would be out of range.
    query.Text = positional.value(inArchive ? 0 : 1);

    if (inArchive) {
        // The editor's own archive may be missing and then holds nothing;
        // a folder named here that is not there is a mistake to report.
        if (!QFileInfo::exists(archive)) {
            CliError(QStringLiteral("Не удалось открыть папку архива «%1»: такой папки нет")
                         .arg(QDir::toNativeSeparators(archive)));
            return 1;
        }
        const ArchiveFindResult result = FindInArchive(archive, query, settings);
        // An error of the search as a whole ends the command with no JSON, unlike the skipped
        // entries below, which leave the status at 0.
        if (!result.ok()) {
            CliError(result.Error);
            return 1;
        }
        // Entries that are not readable maps do not stop the search; each is
        // named on standard error.
        for (const QString &skipped : result.Skipped)
            CliError(skipped);
        QByteArray out = "{\"Maps\":[";
        // The names are escaped as JSON strings, while the room numbers come ready as a list from
        // IdListJson. With no maps found the output is {"Maps":[]}.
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
    // CurrentMap is dereferenced below, so a failed load has to leave here.
    if (!LoadQueriedMap(state, view, positional.first(), settings))
        return 1;
    CliPrintOut("{\"Rooms\":" + IdListJson(FindRooms(*state.CurrentMap, query)) + "}\n");
    return 0;
}

const CliCommand findCommand("find", FindListing, RunFind);

} // namespace
