#pragma once

#include "ingredients/catalogue.h"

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

// The rows of the room ingredient view for a list text: one per name of
// SplitIngredientList, in order, each with the catalogue's PriceOf that name.
QVector<IngredientRow> IngredientRowsOf(const QString &list, const Catalogue &catalogue);

// Reads a price as a signed 32-bit integer: leading spaces or tabs, an
// optional sign, then decimal digits, or hexadecimal digits after "$", "0x"
// or "0X", and nothing after them. False (and `value` untouched) for anything
// else: an empty text, "12.5", "10 золотых", "12 ", a value beyond 32 bits.
bool ReadIngredientPrice(const QString &price, qint32 *value);

// The sum of the rows' prices read by ReadIngredientPrice; a price that does
// not read as one counts 0. A sum beyond the 32-bit range is held at its
// nearest end (2147483647 or -2147483648) rather than wrapping round.
qint32 IngredientListTotal(const QVector<IngredientRow> &rows);
