/*
 * Counts what a map contains and prints the totals as one JSON object. RunStats loads the map with
 * the settings its switches have filled, passes it to ComputeMapStatistics and assembles the text
 * by hand in a fixed key order. Apart from the help, nothing goes to stdout unless the map was
 * loaded.
 */
#include "command.h"
#include "queryargs.h"

#include "model/roomqueries.h"

namespace {

const char *const StatsUsage = "stats FILE [--load-ingredients] [--load-comments]";
const char *const StatsListing = "stats FILE [--load-ingredients] [--load-comments]"
                                 "   (считает, что есть в карте)";

// Writes a fixed-size array of counters as a JSON list, zeros included, so a counter keeps its
// position from map to map: {2, 0, 1} becomes [2,0,1]. N is taken from the array type, so a longer
// array needs no change here.
template <size_t N>
QByteArray CountsJson(const std::array<qint64, N> &counts)
{
    QByteArray out = "[";
    for (size_t i = 0; i < N; ++i) {
        if (i > 0)
            out += ',';
        out += QByteArray::number(counts[i]);
    }
    return out + ']';
}

int RunStats(const QStringList &args)
{
    QStringList files;
    Settings settings;
    const int status = CliArgs("stats", StatsUsage,
                               "Загружает FILE, как dump, и выводит один объект JSON: Rooms, Explored,\n"
                               "Unexplored, Exits, Fountains (виды 1..5), Golems (1..3), Treasure (1..2),\n"
                               "Marks (1..4), Corridors (связанные пары комнат, каждая один раз), IngredientsCost\n"
                               "(сумма) и ReachableFromFirst (комнаты, достижимые из комнаты 0, включая её).\n")
                           .Switch("--load-ingredients", &settings.loadinfoingrs)
                           .Switch("--load-comments", &settings.loadkomments)
                           .Parse(args, 1, &files);
    if (status >= 0)
        return status;
    AppState state;
    NullMapView view;
    if (!LoadQueriedMap(state, view, files.first(), settings))
        return 1;
    const MapStatistics s = ComputeMapStatistics(*state.CurrentMap);
    // Each later field begins with its own comma, so a new one can go between any two of them; the
    // closing brace is added last.
    QByteArray out = "{\"Rooms\":" + QByteArray::number(s.Rooms);
    out += ",\"Explored\":" + QByteArray::number(s.Explored);
    out += ",\"Unexplored\":" + QByteArray::number(s.Unexplored);
    out += ",\"Exits\":" + QByteArray::number(s.Exits);
    out += ",\"Fountains\":" + CountsJson(s.Fountains);
    out += ",\"Golems\":" + CountsJson(s.Golems);
    out += ",\"Treasure\":" + CountsJson(s.Treasure);
    out += ",\"Marks\":" + CountsJson(s.Marks);
    out += ",\"Corridors\":" + QByteArray::number(s.Corridors);
    out += ",\"IngredientsCost\":" + QByteArray::number(s.IngredientsCost);
    out += ",\"ReachableFromFirst\":" + QByteArray::number(s.ReachableFromFirst);
    out += "}\n";
    CliPrintOut(out);
    return 0;
}

const CliCommand statsCommand("stats", StatsListing, RunStats);

} // namespace
