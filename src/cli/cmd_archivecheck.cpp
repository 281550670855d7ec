/*
 * Runs CheckArchive over a folder and prints its findings as one line of JSON. Problems found in
 * the archive are the result and not a failure, so the status is still 0; a folder that is not
 * there gives a message and status 1. The JSON is put together as text, with Qt used just to
 * escape the strings.
 */
#include "command.h"

#include "recognition/archivecheck.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char *const ArchiveCheckUsage = "archive-check DIR";

int RunArchiveCheck(const QStringList &args)
{
    QStringList folders;
    const int status = CliArgs("archive-check", ArchiveCheckUsage,
                               "Просматривает все записи папки архива DIR по порядку имён в поисках того,\n"
                               "на чём споткнётся распознавание, и выводит один объект JSON:\n"
                               "{\"Maps\":N,\"Problems\":[{\"File\":NAME,\"Problem\":KIND,\"Of\":NAME}...]}\n"
                               "Maps — число записей, которые можно прочитать как файлы. KIND: \"size\" (не\n"
                               "целое число записей по 808 байт), \"unreadable\", \"not-a-file\" или\n"
                               "\"duplicate\" (тогда \"Of\" называет первый файл с теми же байтами).\n")
                           .Parse(args, 1, &folders);
    if (status >= 0)
        return status;
    const QString folder = folders.first();
    // Checked before the scan, so that a mistyped folder is reported instead of being shown as an
    // archive with nothing in it. isDir is also false for a path that names a plain file.
    if (!QFileInfo(folder).isDir()) {
        CliError(QStringLiteral("Папка архива «%1» не найдена").arg(QDir::toNativeSeparators(folder)));
        return 1;
    }
    const ArchiveCheck check = CheckArchive(folder);
    // Built by hand: a JSON object of Qt sorts its keys, and the order here
    // is part of the output.
    QByteArray out = "{\"Maps\":" + QByteArray::number(check.Maps) + ",\"Problems\":[";
    for (int i = 0; i < check.Problems.size(); ++i) {
        const ArchiveProblem &p = check.Problems[i];
        if (i > 0)
            out += ',';
        // QJsonDocument takes an array or an object at the top, not a bare string. The string is
        // therefore wrapped in an array and the brackets are cut off again: ["a.map"] becomes
        // "a.map", quotes and escapes kept.
        auto text = [](const QString &s) {
            return QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        };
        out += "{\"File\":" + text(p.File) + ",\"Problem\":" + text(p.Problem);
        // The key is left out when there is no other file to name, so a reader must not expect it
        // in each problem.
        if (!p.Of.isEmpty())
            out += ",\"Of\":" + text(p.Of);
        out += '}';
    }
    out += "]}\n";
    CliPrintOut(out);
    return 0;
}

const CliCommand archiveCheckCommand("archive-check", ArchiveCheckUsage, RunArchiveCheck);

} // namespace
