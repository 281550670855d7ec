#include "ingredientlist.h"

#include <limits>

namespace {

const QChar ListSeparator = QLatin1Char('\r');

// Appends one group: every occurrence of `name` in `text`, overlapping ones
// included, each search starting one character after the previous match.
void AppendOccurrences(QString &result, const QString &text, const QString &name)
{
    if (name.isEmpty())
        return;
    qsizetype p = text.indexOf(name, 0, Qt::CaseSensitive);
    if (p >= 0 && !result.isEmpty())
        result += ListSeparator;
    while (p >= 0) {
        result += name;
        p = text.indexOf(name, p + 1, Qt::CaseSensitive);
        if (p >= 0)
            result += ListSeparator;
    }
}

int DigitValue(QChar c, int base)
{
    const ushort u = c.unicode();
    int value = -1;
    if (u >= '0' && u <= '9')
        value = u - '0';
    else if (u >= 'a' && u <= 'f')
        value = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        value = u - 'A' + 10;
    return value < base ? value : -1;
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
    QString rest = text.toLower();
    QString result;
    for (const QString &name : BuiltInIngredientNames()) {
        AppendOccurrences(result, rest, name);
        rest.remove(name, Qt::CaseInsensitive);
    }
    for (const QString &name : catalogueNames)
        AppendOccurrences(result, rest, name);
    return result;
}

QStringList SplitIngredientList(const QString &list)
{
    QStringList names = list.split(ListSeparator);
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
    qsizetype i = 0;
    const qsizetype n = price.size();
    while (i < n && (price[i] == QLatin1Char(' ') || price[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (price[i] == QLatin1Char('+') || price[i] == QLatin1Char('-'))) {
        negative = price[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && price[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && price[i] == QLatin1Char('0')
               && (price[i + 1] == QLatin1Char('x') || price[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return false;

    // The magnitude may reach 2^31 only for a negative number.
    const qint64 limit = qint64(std::numeric_limits<qint32>::max()) + (negative ? 1 : 0);
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const int digit = DigitValue(price[i], base);
        if (digit < 0)
            return false;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return false;
    }
    if (value)
        *value = qint32(negative ? -magnitude : magnitude);
    return true;
}

qint32 IngredientListTotal(const QVector<IngredientRow> &rows)
{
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
