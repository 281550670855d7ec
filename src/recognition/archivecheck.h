#pragma once

#include <QString>
#include <QVector>

// What recognition would stumble on in an archive folder.
struct ArchiveProblem
{
    QString File;    // the entry's name, without folder
    QString Problem; // "size", "unreadable", "not-a-file" or "duplicate"
    QString Of;      // a duplicate: the first byte-identical file in name order
};

struct ArchiveCheck
{
    int Maps = 0; // entries that are readable files
    QVector<ArchiveProblem> Problems;
};

// Looks at every entry of `folder` (hidden ones included, as recognition
// does), in name order: an entry that is not a file (a folder, a device, a
// pipe), a file that cannot be read (or whose name is not UTF-8, so that it
// cannot be opened by name), a file whose size is not a whole number of
// 808-byte records, and a file byte-identical to one before it. A file
// with a size problem that is also a duplicate gets both, size first.
// Reads each file once. A missing folder has no entries.
ArchiveCheck CheckArchive(const QString &folder);
