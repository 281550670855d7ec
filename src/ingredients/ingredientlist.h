#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The eight names searched before the catalogue and then taken out of the text.
const QStringList &BuiltInIngredientNames();

// The list text (names separated by CR, none at the end) of every known name
// found in `text`, built-in names first, then `catalogueNames` in order.
QString ExtractIngredients(const QString &text, const QStringList &catalogueNames);

// The names of a list text: a trailing CR ends the last name; an empty text
// is one empty name.
QStringList SplitIngredientList(const QString &list);

struct IngredientRow
{
    QString Name;
    QString Price;
};

// The sum of the rows' prices read as 32-bit integers; a price that does not
// read as one counts 0.
qint32 IngredientListTotal(const QVector<IngredientRow> &rows);
