#include "command.h"
#include "queryargs.h"

#include "model/roomqueries.h"

#include <climits>

namespace {

const char *const RouteUsage =
    "route FILE --from ID --to ID|exit|unexplored|fountain:K [--load-ingredients] [--load-comments]";
const char *const RouteListing = "route FILE --from ID --to ID|exit|unexplored|fountain:K"
                                 "   (a shortest way through linked rooms)";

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
                               "Loads FILE as dump does and prints {\"Route\":[Id,...],\"Steps\":N}: a shortest\n"
                               "way in steps from room ID through linked rooms to the first room that is the\n"
                               "room ID, holds the exit, is unexplored or holds a fountain of kind K (1..5).\n"
                               "{\"Route\":[],\"Steps\":-1} when no such room can be reached. A room that is\n"
                               "not in the map is a usage error.\n")
                           .Option("--from", &fromText, "a room Id")
                           .Option("--to", &toText, "a target")
                           .Switch("--load-ingredients", &settings.loadinfoingrs)
                           .Switch("--load-comments", &settings.loadkomments)
                           .Parse(args, 1, &files);
    if (status >= 0)
        return status;
    if (fromText.isNull())
        return CliUsageError(QStringLiteral("route: --from is needed"));
    if (toText.isNull())
        return CliUsageError(QStringLiteral("route: --to is needed"));
    qint64 from = 0;
    if (!ParseWholeNumber(fromText, 0, INT_MAX, &from))
        return CliUsageError(QStringLiteral("route: --from needs a room Id, not \"%1\"").arg(fromText));
    RouteTarget target;
    if (!ParseTarget(toText, &target))
        return CliUsageError(QStringLiteral("route: --to needs a room Id, exit, unexplored or fountain:K "
                                            "(K from 1 to 5), not \"%1\"")
                                 .arg(toText));

    AppState state;
    NullMapView view;
    if (!LoadQueriedMap(state, view, files.first(), settings))
        return 1;
    const TMap &map = *state.CurrentMap;
    if (from >= map.RoomCount())
        return CliUsageError(QStringLiteral("route: the map has no room %1").arg(from));
    if (target.kind == RouteTarget::Room && target.value >= map.RoomCount())
        return CliUsageError(QStringLiteral("route: the map has no room %1").arg(target.value));

    const std::vector<qint32> route = FindRoute(map, qint32(from), target, &view);
    CliPrintOut("{\"Route\":" + IdListJson(route) + ",\"Steps\":"
                + QByteArray::number(qint64(route.size()) - 1) + "}\n");
    return 0;
}

const CliCommand routeCommand("route", RouteListing, RunRoute);

} // namespace
