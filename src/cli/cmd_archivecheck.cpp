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
                               "Looks at every entry of the archive folder DIR, in name order, for what\n"
                               "recognition would stumble on, and prints one JSON object:\n"
                               "{\"Maps\":N,\"Problems\":[{\"File\":NAME,\"Problem\":KIND,\"Of\":NAME}...]}\n"
                               "Maps counts the entries that are readable files. KIND is \"size\" (not a\n"
                               "whole number of 808-byte records), \"unreadable\", \"not-a-file\" or\n"
                               "\"duplicate\" (then \"Of\" names the first byte-identical file).\n")
                           .Parse(args, 1, &folders);
    if (status >= 0)
        return status;
    const QString folder = folders.first();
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
        auto text = [](const QString &s) {
            return QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        };
        out += "{\"File\":" + text(p.File) + ",\"Problem\":" + text(p.Problem);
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
