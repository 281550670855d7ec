#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One entry of an archive folder as the system lists it.
struct ArchiveEntry
{
    enum Kind { File, Folder, Other };

    QString Name;        // as the program shows and opens it
    QByteArray RawName;  // the bytes the system keeps (Unix); empty elsewhere
    bool Nameable = true; // false: the name is not UTF-8, so it cannot be opened
    Kind Type = Other;   // what the entry is, a link taken for what it points to
    qint64 Size = 0;     // File: bytes
    qint64 ModifiedNs = 0; // File: modification time, nanoseconds since 1970
    bool Readable = false; // File: its permissions let this process read it
    // Every change of what the entry leads to is a change of the folder
    // itself, which a watch on the folder hears: the entry is no symbolic
    // link, and a file has no second name (hard link) elsewhere.
    bool SeenByFolderWatch = false;
};

// Every entry of `folder` but "." and "..", hidden ones included, in the
// order the system lists them (the order Qt's unsorted listing gives), each
// with what one stat of it tells. Readable is judged from the owner, group
// and mode the stat gives (access control lists are not looked at). A link that leads nowhere is Other. A
// missing folder, or an empty `folder`, has no entries.
std::vector<ArchiveEntry> ListArchive(const QString &folder);

// Why the archive folder `folder`, which is there, cannot be listed: "Не
// удалось открыть папку архива «…»: нет доступа" (or "это не папка"). Empty
// when it can be listed, and when nothing is there at all.
QString ArchiveFolderProblem(const QString &folder);
