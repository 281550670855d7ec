/*
 * Finds known ingredient names in text from standard input and prints the list, its priced rows
 * and their total as JSON. The catalogue supplies both the names to look for and the prices. A
 * catalogue that fails to load does not stop the work: the output is still printed, but the status
 * is 1.
 */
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
    QString dataDir;
    QStringList files;
    const int status = CliArgs("ingredients", "ingredients [--data DIR]   (текст — на стандартном вводе)",
                               "Читает текст со стандартного ввода (UTF-8), находит в нём известные названия\n"
                               "ингредиентов по справочнику из DIR (по умолчанию — справочник редактора) и\n"
                               "выводит список, его строки с ценами и итог одним объектом JSON.\n")
                           .Option("--data", &dataDir, "папку")
                           .Parse(args, 0, &files);
    if (status >= 0)
        return status;
    if (dataDir.isEmpty())
        dataDir = CliCatalogueDir();

    QFile in;
    // QFile is opened on the C stream already there instead of on a named file.
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        CliError(QStringLiteral("не удалось прочитать стандартный ввод"));
        return 1;
    }
    // Reads up to the end of input, so nothing is printed before the writer closes it. Bytes that
    // are not valid UTF-8 become replacement characters and do not cause an error.
    const QString text = QString::fromUtf8(in.readAll());

    // A catalogue that cannot be read leaves it empty, as in the editor:
    // the message goes to stderr and the built-in names are still found.
    Catalogue catalogue;
    QStringList settled;
    const Outcome loaded = LoadCatalogue(catalogue, dataDir, &settled);
    for (const QString &notice : settled)
        CliError(notice);
    if (!loaded.ok())
        CliError(loaded.Error);

    // The names are extracted first and priced afterwards from the finished list, so the rows and
    // the total describe exactly the list that is printed.
    const QString list = ExtractIngredients(text, catalogue.Names());
    const QVector<IngredientRow> rows = IngredientRowsOf(list, catalogue);
    QJsonArray rowArray;
    // Each row is a pair [name, price], not an object with keys.
    for (const IngredientRow &row : rows)
        rowArray.append(QJsonArray{row.Name, row.Price});

    QJsonObject result;
    result.insert(QStringLiteral("Ingredients"), list);
    result.insert(QStringLiteral("Rows"), rowArray);
    result.insert(QStringLiteral("Total"), IngredientListTotal(rows));
    CliPrintOut(QJsonDocument(result).toJson(QJsonDocument::Compact) + '\n');
    // A caller that looks just at the status would throw away usable output: 1 here means the
    // catalogue had an error, not that the list is absent.
    return loaded.ok() ? 0 : 1;
}

CliCommand ingredientsCommand("ingredients", "ingredients [--data DIR]   (текст — на стандартном вводе)", RunIngredients);

} // namespace
