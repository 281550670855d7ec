/*
 * Checks numbers from the command line, loads a map and prints the error if that fails, and
 * formats Id lists for the query commands.
 */
#include "queryargs.h"

#include "command.h"

#include "mapfiles/mapfile.h"

bool ParseWholeNumber(const QString &text, qint64 min, qint64 max, qint64 *value)
{
    const int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Refuses an empty text and a lone '-'. Eighteen digits always fit in qint64, whose largest
    // value has nineteen.
    if (text.size() == start || text.size() - start > 18)
        return false;
    // Needed because toLongLong itself would accept spaces around the number and a leading '+'.
    for (int i = start; i < text.size(); ++i)
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return false;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok || number < min || number > max)
        return false;
    *value = number;
    return true;
}

bool LoadQueriedMap(AppState &state, NullMapView &view, const QString &path, const Settings &settings)
{
    const Outcome outcome = LoadMap(state, view, path, LoadMode::Replace, settings);
    if (!outcome.ok()) {
        CliError(outcome.Error);
        return false;
    }
    return true;
}

QByteArray IdListJson(const std::vector<qint32> &ids)
{
    QByteArray out;
    out.reserve(qsizetype(ids.size()) * 7 + 2);
    out += '[';
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0)
            out += ',';
        out += QByteArray::number(ids[i]);
    }
    out += ']';
    return out;
}
