#include "command.h"

#include "ingredients/catalogue.h"
#include "ingredients/ingredientlist.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

int RunIngredients(const QStringList &args)
{
    QString dataDir = CliDataDir();
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--data") && i + 1 < args.size())
            dataDir = args[++i];
        else if (args[i] == QLatin1String("--data"))
            return CliUsageError(QStringLiteral("--data needs a folder"));
        else
            return CliUsageError(QStringLiteral("unexpected argument: %1").arg(args[i]));
    }

    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        CliError(QStringLiteral("cannot read standard input"));
        return 1;
    }
    const QString text = QString::fromUtf8(in.readAll());

    // A catalogue that cannot be read leaves it empty, as in the editor:
    // the message goes to stderr and the built-in names are still found.
    Catalogue catalogue;
    const Outcome loaded = LoadCatalogue(catalogue, dataDir);
    if (!loaded.ok())
        CliError(loaded.Error);

    const QString list = ExtractIngredients(text, catalogue.Names());
    const QVector<IngredientRow> rows = IngredientRowsOf(list, catalogue);
    QJsonArray rowArray;
    for (const IngredientRow &row : rows)
        rowArray.append(QJsonArray{row.Name, row.Price});

    QJsonObject result;
    result.insert(QStringLiteral("Ingredients"), list);
    result.insert(QStringLiteral("Rows"), rowArray);
    result.insert(QStringLiteral("Total"), IngredientListTotal(rows));
    CliPrintOut(QJsonDocument(result).toJson(QJsonDocument::Compact) + '\n');
    return loaded.ok() ? 0 : 1;
}

CliCommand ingredientsCommand("ingredients", "ingredients [--data DIR]   (text on stdin)", RunIngredients);

} // namespace
