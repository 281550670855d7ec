/*
 * Finds known ingredient names in a room's text and prices them. ExtractIngredients gathers the
 * matches into one list text, SplitIngredientList takes such a text apart again, IngredientRowsOf
 * pairs each name with its catalogue price, and IngredientListTotal adds up the prices that read
 * as integers. Writing and splitting share one separator, so a change to it affects both.
 */
#include "ingredientlist.h"

#include "model/platforminteger.h"

#include <limits>

namespace {

const QChar ListSeparator = QLatin1Char('\r');

// Appends one group: every occurrence of `name` in `text`, overlapping ones
// included, each search starting one character after the previous match.
void AppendOccurrences(QString &result, const QString &text, const QString &name)
{
    // An empty name matches at every position and would fill the list with empty entries.
    if (name.isEmpty())
        return;
    qsizetype p = text.indexOf(name, 0, Qt::CaseSensitive);
    // The separator between groups is added only once this name is found, so a name without
    // matches leaves no stray CR.
    if (p >= 0 && !result.isEmpty())
        result += ListSeparator;
    while (p >= 0) {
        result += name;
        p = text.indexOf(name, p + 1, Qt::CaseSensitive);
        if (p >= 0)
            result += ListSeparator;
    }
}

} // namespace

const QStringList &BuiltInIngredientNames()
{
    static const QStringList names = {
        QStringLiteral("хмель"),
        QStringLiteral("сардоникс"),
        QStringLiteral("гагат"),
        QStringLiteral("можжевельник"),
        QStringLiteral("иван-да-марья"),
        QStringLiteral("аметист"),
        QStringLiteral("золототысячник"),
        QStringLiteral("ольха серая"),
    };
    return names;
}

QString ExtractIngredients(const QString &text, const QStringList &catalogueNames)
{
    // Lowered so that the case-sensitive searches find the built-in names, spelt in lower case
    // here, however the text writes them.
    QString rest = text.toLower();
    QString result;
    for (const QString &name : BuiltInIngredientNames()) {
        AppendOccurrences(result, rest, name);
        // Removed after its own search, so a catalogue that also holds this name does not list it
        // twice.
        rest.remove(name, Qt::CaseInsensitive);
    }
    for (const QString &name : catalogueNames)
        AppendOccurrences(result, rest, name);
    return result;
}

QStringList SplitIngredientList(const QString &list)
{
    QStringList names = list.split(ListSeparator);
    // "хмель" followed by CR splits into "хмель" and an empty part, which is dropped; the size
    // test keeps the single empty name of an empty text.
    if (names.size() > 1 && list.endsWith(ListSeparator))
        names.removeLast();
    return names;
}

QVector<IngredientRow> IngredientRowsOf(const QString &list, const Catalogue &catalogue)
{
    QVector<IngredientRow> rows;
    for (const QString &name : SplitIngredientList(list))
        rows.append({name, catalogue.PriceOf(name)});
    return rows;
}

bool ReadIngredientPrice(const QString &price, qint32 *value)
{
    return ReadPlatformInteger(price, value, true);
}

qint32 IngredientListTotal(const QVector<IngredientRow> &rows)
{
    // Summed in 64 bits, so the total is still exact when it is compared with the 32-bit limits
    // below.
    qint64 sum = 0;
    for (const IngredientRow &row : rows) {
        qint32 price = 0;
        if (ReadIngredientPrice(row.Price, &price))
            sum += price;
    }
    if (sum > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (sum < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(sum);
}
