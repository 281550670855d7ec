#include "folderwatch.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// What a watch on the folder hears: its entries written (and closed after
// writing, which also covers a shared mapping written and closed), changed
// in permissions or times, made, removed, renamed in or out, and the folder
// itself removed or moved. Removal of the watch, loss of the mount and an
// overflowing queue are always told.
constexpr uint32_t WatchedEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// File systems on which every change is made by this machine's kernel and
// so is reported. Network file systems (NFS, SMB, 9p, Ceph, ...) and FUSE
// ones (sshfs and the like) can be changed from elsewhere unseen.
bool IsLocalFileSystem(const QByteArray &path)
{
    struct statfs fs;
    if (statfs(path.constData(), &fs) != 0)
        return false;
    static constexpr unsigned long Local[] = {
        0xEF53,     // ext2, ext3, ext4
        0x9123683E, // btrfs
        0x58465342, // xfs
        0x01021994, // tmpfs
        0x858458F6, // ramfs
        0xF2F52010, // f2fs
        0x2FC12FC1, // zfs
        0xCA451A4E, // bcachefs
        0x52654973, // reiserfs
        0x3153464A, // jfs
        0x794C7630, // overlayfs
        0x4D44,     // vfat
        0x2011BAB0, // exfat
        0x5346544E, // ntfs
        0x7366746E, // ntfs3
        0x482B,     // hfsplus
    };
    const auto type = static_cast<unsigned long>(fs.f_type) & 0xFFFFFFFFUL;
    for (unsigned long local : Local)
        if (type == local)
            return true;
    return false;
}

} // namespace

FolderWatch::FolderWatch() = default;

FolderWatch::~FolderWatch()
{
    if (mFd >= 0)
        ::close(mFd);
}

bool FolderWatch::Look(const QString &folder, Identity *identity)
{
    struct stat st;
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    identity->Device = quint64(st.st_dev);
    identity->Inode = quint64(st.st_ino);
    identity->ModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    identity->ChangedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

bool FolderWatch::Drain()
{
    if (mFd < 0)
        return true;
    alignas(inotify_event) char buffer[16384];
    bool heard = false;
    for (;;) {
        const ssize_t got = ::read(mFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return heard || (got < 0 && errno != EAGAIN);
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // A watch given up before this one may still say it is gone.
            if (event->wd == mWatch || (event->mask & IN_Q_OVERFLOW))
                heard = true;
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
        }
    }
}

bool FolderWatch::Arm(const QString &folder)
{
    mArmed = false;
    mFolder = folder;
    if (mFd < 0)
        mFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mFd < 0)
        return false;
    Drain();
    const QByteArray path = QFile::encodeName(folder);
    Identity before;
    if (folder.isEmpty() || !IsLocalFileSystem(path) || !Look(folder, &before))
        return false;
    // Watching the same folder again gives the same watch; a watch on a
    // folder no longer at this path is given up.
    const int watch = inotify_add_watch(mFd, path.constData(), WatchedEvents);
    if (mWatch >= 0 && watch != mWatch)
        inotify_rm_watch(mFd, mWatch);
    mWatch = watch;
    if (watch < 0)
        return false;
    // The path must still lead to the folder looked at: one put in its
    // place meanwhile may be the one watched.
    if (!Look(folder, &mIdentity) || mIdentity.Device != before.Device || mIdentity.Inode != before.Inode)
        return false;
    mArmed = true;
    return true;
}

bool FolderWatch::Unchanged(const QString &folder)
{
    if (!mArmed || folder != mFolder)
        return false;
    Identity now;
    if (Drain() || !Look(folder, &now) || !(now == mIdentity))
        mArmed = false;
    return mArmed;
}

#else

FolderWatch::FolderWatch() = default;
FolderWatch::~FolderWatch() = default;

bool FolderWatch::Look(const QString &, Identity *)
{
    return false;
}

bool FolderWatch::Drain()
{
    return true;
}

bool FolderWatch::Arm(const QString &folder)
{
    mFolder = folder;
    return false;
}

bool FolderWatch::Unchanged(const QString &)
{
    return false;
}

#endif
