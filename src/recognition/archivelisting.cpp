/*
 * Lists an archive folder with the kind, size, time and readability of its entries, and explains
 * separately why an existing folder cannot be opened. On Unix the names are gathered first and
 * then looked up relative to the open directory, in a big folder by two threads that fill separate
 * halves of one vector; elsewhere Qt's iterator supplies the details. A folder that cannot be
 * opened lists as empty on Unix, so a caller that must tell the two apart also asks
 * ArchiveFolderProblem.
 */
#include "archivelisting.h"

#include "model/filereason.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>
#endif

#ifdef Q_OS_UNIX
namespace {

// Whether the process may read a file of this owner, group and mode, as
// the system decides it without access control lists.
class ReadPermission
{
public:
    ReadPermission() : mUser(geteuid())
    {
        // The effective group is added by hand, as getgroups need not include it.
        mGroups.push_back(getegid());
        const int count = getgroups(0, nullptr);
        if (count > 0) {
            std::vector<gid_t> more(static_cast<size_t>(count));
            // If the second call fails or gives another count, only the effective group is used.
            if (getgroups(count, more.data()) == count)
                mGroups.insert(mGroups.end(), more.begin(), more.end());
        }
    }
    bool Allows(const struct stat &st) const
    {
        if (mUser == 0)
            return true;
        // The first class that matches decides alone, as in the system: an owner is refused a file
        // of mode 0044 although everyone else may read it.
        if (st.st_uid == mUser)
            return st.st_mode & S_IRUSR;
        if (std::find(mGroups.begin(), mGroups.end(), st.st_gid) != mGroups.end())
            return st.st_mode & S_IRGRP;
        return st.st_mode & S_IROTH;
    }

private:
    uid_t mUser;
    std::vector<gid_t> mGroups;
};

// Names of plain ASCII need no round trip to be known representable.
bool IsAscii(const QByteArray &name)
{
    // char may be signed, so without the cast a byte from 0x80 up could compare as negative and
    // pass for ASCII.
    for (char c : name)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

} // namespace
#endif

std::vector<ArchiveEntry> ListArchive(const QString &folder)
{
    std::vector<ArchiveEntry> entries;
    if (folder.isEmpty())
        return entries;
#ifdef Q_OS_UNIX
    // One readdir pass, then one fstatat per entry: the folder is listed on
    // every recognition, and Qt's listing would stat each entry twice. The
    // stats of a big folder are shared between two threads, as each waits
    // mostly on the system.
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return entries;
    // What readdir tells of each entry's kind: only a link or an unknown
    // kind is looked at.
    std::vector<unsigned char> types;
    while (const dirent *d = readdir(dir)) {
        // Skips exactly "." and ".."; names such as ".hidden" or "..a" stay.
        if (d->d_name[0] == '.' && (d->d_name[1] == 0 || (d->d_name[1] == '.' && d->d_name[2] == 0)))
            continue;
        // Runs parallel to `entries`: both grow by one in each pass, and statRange reads them with
        // the same index.
        types.push_back(d->d_type);
        ArchiveEntry entry;
        entry.RawName = QByteArray(d->d_name);
        if (IsAscii(entry.RawName)) {
            entry.Name = QString::fromLatin1(entry.RawName);
        } else {
            entry.Name = QFile::decodeName(entry.RawName);
            entry.Nameable = IsRepresentableName(entry.RawName);
        }
        entries.push_back(std::move(entry));
    }
    const int fd = dirfd(dir);
    const ReadPermission permission;
    auto statRange = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) {
            ArchiveEntry &entry = entries[i];
            struct stat st;
            // Flag 0 follows links, so a link that leads nowhere fails here and keeps the
            // defaults: Other and not readable.
            if (fstatat(fd, entry.RawName.constData(), &st, 0) != 0)
                continue;
            // `types` describes the entry itself, while `st` describes what a link leads to, so
            // only `types` can reveal a link. The link count is tested for regular files only,
            // since a folder's count can exceed 1 merely through its subfolders.
            entry.SeenByFolderWatch = types[i] != DT_LNK && types[i] != DT_UNKNOWN
                && (!S_ISREG(st.st_mode) || st.st_nlink == 1);
            if (S_ISREG(st.st_mode)) {
                entry.Type = ArchiveEntry::File;
                entry.Size = qint64(st.st_size);
                entry.ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
                entry.Readable = permission.Allows(st);
            } else if (S_ISDIR(st.st_mode)) {
                entry.Type = ArchiveEntry::Folder;
            }
        }
    };
    constexpr size_t SharedFrom = 1000;
    if (entries.size() >= SharedFrom && std::thread::hardware_concurrency() > 1) {
        // The ranges do not overlap and the vector no longer grows, so no lock is needed: 1001
        // entries split into 0 to 499 and 500 to 1000.
        const size_t half = entries.size() / 2;
        std::thread other(statRange, half, entries.size());
        statRange(0, half);
        other.join();
    } else {
        statRange(0, entries.size());
    }
    // `fd` belongs to `dir`, so this must come after both ranges are done.
    closedir(dir);
#else
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        ArchiveEntry entry;
        entry.Name = info.fileName();
        if (info.isFile()) {
            entry.Type = ArchiveEntry::File;
            entry.Size = info.size();
            // Milliseconds scaled to nanoseconds, so the last six digits are zero here.
            entry.ModifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
            entry.Readable = info.isReadable();
        } else if (info.isDir()) {
            entry.Type = ArchiveEntry::Folder;
        }
        entries.push_back(std::move(entry));
    }
#endif
    return entries;
}

QString ArchiveFolderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.exists())
        return QString();
    QString why;
    if (!info.isDir()) {
        why = QStringLiteral("это не папка");
    } else {
#ifdef Q_OS_UNIX
        // Opening the folder is itself the test, so access control lists count here, unlike in
        // ReadPermission.
        DIR *dir = opendir(QFile::encodeName(folder).constData());
        if (dir)
            closedir(dir);
        else
            why = errno == EACCES || errno == EPERM ? QStringLiteral("нет доступа (%1)").arg(qt_error_string(errno))
                                                    : QStringLiteral("папка не открывается (%1)").arg(qt_error_string(errno));
#else
        if (!info.isReadable())
            why = QStringLiteral("нет доступа");
#endif
    }
    if (why.isEmpty())
        return QString();
    return QStringLiteral("Не удалось открыть папку архива «%1»: %2").arg(QDir::toNativeSeparators(folder), why);
}
