/*
 * Checks an archive folder without changing it and collects its problems. CheckArchive sorts the
 * entry names, then sets aside those that cannot be named, are not files or cannot be read; what
 * remains is counted as a map, tested for size and compared with earlier files by size and digest.
 * The sorting makes the result independent of the folder's listing order.
 */
#include "archivecheck.h"

#include "mapfiles/archive.h"
#include "mapfiles/maprecord.h"
#include "model/filereason.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

ArchiveCheck CheckArchive(const QString &folder)
{
    ArchiveCheck check;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return check;
    QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Unsorted);
    const QStringList unnamable = UnnamableEntries(folder);
    names += unnamable;
    std::sort(names.begin(), names.end());

    // Files with the same content: by size and digest, the first name.
    QHash<QByteArray, QString> firstWith;
    for (const QString &name : names) {
        if (unnamable.contains(name)) {
            check.Problems.append({name, QStringLiteral("unreadable"), QString()});
            continue;
        }
        const QString path = ArchiveEntryPath(folder, name);
        const QFileInfo info(path);
        if (!info.isFile()) {
            check.Problems.append({name, QStringLiteral("not-a-file"), QString()});
            continue;
        }
        QFile file(path);
        QCryptographicHash digest(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file) || file.error() != QFileDevice::NoError) {
            check.Problems.append({name, QStringLiteral("unreadable"), QString()});
            continue;
        }
        ++check.Maps;
        const qint64 size = file.size();
        // There is no continue here, so a file of odd size is still compared for duplicates. An
        // empty file passes, as 0 leaves no remainder.
        if (size % MapRecordSize != 0)
            check.Problems.append({name, QStringLiteral("size"), QString()});
        const QByteArray key = QByteArray::number(size) + ':' + digest.result();
        // Only the first name is kept per content: with a, b and c identical, b and c both point
        // to a.
        const auto first = firstWith.constFind(key);
        if (first != firstWith.constEnd())
            check.Problems.append({name, QStringLiteral("duplicate"), *first});
        else
            firstWith.insert(key, name);
    }
    return check;
}
