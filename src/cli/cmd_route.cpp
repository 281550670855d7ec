/*
 * Finds the shortest path from one room to a target and prints it as one JSON object. RunRoute
 * checks the form of --from and --to before it loads the map, so a mistyped call costs no loading;
 * whether the rooms exist can be tested only afterwards, against RoomCount. ParseTarget turns the
 * --to text into the RouteTarget that FindRoute searches for.
 */
#include "command.h"
#include "queryargs.h"

#include "model/roomqueries.h"

#include <climits>

namespace {

const char *const RouteUsage =
    "route FILE --from ID --to ID|exit|unexplored|fountain:K [--load-ingredients] [--load-comments]";
// Shown in the general command list, with a short description in place of the switches; RouteUsage
// is what route --help prints.
const char *const RouteListing = "route FILE --from ID --to ID|exit|unexplored|fountain:K"
                                 "   (кратчайший путь по связанным комнатам)";

// Tries the fixed words first, then the fountain: prefix, and takes anything else as a room Id.
// Exit and Unexplored set no value, and on false the target is left untouched.
bool ParseTarget(const QString &text, RouteTarget *target)
{
    qint64 number = 0;
    if (text == QLatin1String("exit")) {
        target->kind = RouteTarget::Exit;
        return true;
    }
    if (text == QLatin1String("unexplored")) {
        target->kind = RouteTarget::Unexplored;
        return true;
    }
    if (text.startsWith(QLatin1String("fountain:"))) {
        // mid(9) drops the nine characters of "fountain:", so fountain:3 gives 3, while fountain:
        // alone and fountain:6 are refused.
        if (!ParseWholeNumber(text.mid(9), 1, 5, &number))
            return false;
        target->kind = RouteTarget::Fountain;
        target->value = qint32(number);
        return true;
    }
    if (!ParseWholeNumber(text, 0, INT_MAX, &number))
        return false;
    target->kind = RouteTarget::Room;
    target->value = qint32(number);
    return true;
}

int RunRoute(const QStringList &args)
{
    QStringList files;
    QString fromText, toText;
    Settings settings;
    const int status = CliArgs("route", RouteUsage,
                               "Загружает FILE, как dump, и выводит {\"Route\":[Id,...],\"Steps\":N}: кратчайший\n"
                               "по шагам путь от комнаты ID через связанные комнаты до первой комнаты, которая\n"
                               "есть комната ID, содержит выход, не исследована или содержит фонтан вида K (1..5).\n"
                               "{\"Route\":[],\"Steps\":-1}, когда до такой комнаты не дойти. Комната, которой нет\n"
                               "в карте, — ошибка в вызове.\n")
                           .Option("--from", &fromText, "номер комнаты")
                           .Option("--to", &toText, "цель")
                           .Switch("--load-ingredients", &settings.loadinfoingrs)
                           .Switch("--load-comments", &settings.loadkomments)
                           .Parse(args, 1, &files);
    if (status >= 0)
        return status;
    if (fromText.isNull())
        return CliUsageError(QStringLiteral("route: нужен ключ --from"));
    if (toText.isNull())
        return CliUsageError(QStringLiteral("route: нужен ключ --to"));
    qint64 from = 0;
    if (!ParseWholeNumber(fromText, 0, INT_MAX, &from))
        return CliUsageError(QStringLiteral("route: после --from нужен номер (Id) комнаты, а не «%1»").arg(fromText));
    RouteTarget target;
    if (!ParseTarget(toText, &target))
        return CliUsageError(QStringLiteral("route: после --to нужен номер (Id) комнаты, exit, unexplored или fountain:K "
                                            "(K от 1 до 5), а не «%1»")
                                 .arg(toText));

    AppState state;
    NullMapView view;
    if (!LoadQueriedMap(state, view, files.first(), settings))
        return 1;
    const TMap &map = *state.CurrentMap;
    // The last Id accepted is RoomCount() - 1, and on an empty map even 0 is refused. The earlier
    // INT_MAX limit keeps the casts to qint32 exact.
    if (from >= map.RoomCount())
        return CliUsageError(QStringLiteral("route: в карте нет комнаты %1").arg(from));
    if (target.kind == RouteTarget::Room && target.value >= map.RoomCount())
        return CliUsageError(QStringLiteral("route: в карте нет комнаты %1").arg(target.value));

    const std::vector<qint32> route = FindRoute(map, qint32(from), target);
    // Steps counts moves, not rooms: a route of four rooms gives 3, a route of one room gives 0
    // and an empty route gives -1. size() is unsigned, so it is cast before the subtraction.
    CliPrintOut("{\"Route\":" + IdListJson(route) + ",\"Steps\":"
                + QByteArray::number(qint64(route.size()) - 1) + "}\n");
    return 0;
}

const CliCommand routeCommand("route", RouteListing, RunRoute);

} // namespace
