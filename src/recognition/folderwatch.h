#pragma once

#include <QString>

// Tells whether anything in one folder may have changed since a moment the
// caller chose, without listing the folder: an entry added, removed,
// renamed, written, truncated, its permissions or times changed, the folder
// itself removed, moved, replaced or no longer reached by its path.
//
// The protocol: Arm(folder) just before listing the folder, then, before
// the next listing, Unchanged(folder): true only when the system has
// reported nothing about the folder since Arm, the folder's path still
// leads to the folder that was armed, and that folder's own times are
// those seen at Arm. Anything reported after Arm counts, so a change made
// while the listing runs is never lost: at worst the folder is listed once
// more than needed.
//
// It asks the system's change notices on Linux (one watch on the folder,
// read when asked: no event loop is needed) and only on file systems whose
// every change passes through this machine's kernel (network and FUSE
// file systems are never trusted). Elsewhere, or when the system refuses
// the watch, or drops it, or its queue of notices overflows, Unchanged
// answers false and the caller lists as it would without a watch.
//
// Not reported by the system, and so not seen: writes through a shared
// memory mapping that are never followed by closing the file, and writes
// through a second name of a file (a hard link) in another folder. The
// caller refuses to trust a listing that shows such a second name or a
// symbolic link (ArchiveEntry::SeenByFolderWatch).
class FolderWatch
{
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // Forgets what was reported so far and watches `folder` from now on.
    // Returns whether the folder is watched; false when it is missing,
    // on a file system not trusted, or the system refuses.
    bool Arm(const QString &folder);

    // Whether `folder` is the folder armed last and nothing about it has
    // been reported since. Once false it stays false until the next Arm.
    bool Unchanged(const QString &folder);

private:
    struct Identity
    {
        quint64 Device = 0, Inode = 0;
        qint64 ModifiedNs = 0, ChangedNs = 0;
        bool operator==(const Identity &o) const
        {
            return Device == o.Device && Inode == o.Inode && ModifiedNs == o.ModifiedNs && ChangedNs == o.ChangedNs;
        }
    };

    // Reads every notice queued; true when one of them is about the
    // watched folder or tells that notices were lost.
    bool Drain();
    static bool Look(const QString &folder, Identity *identity);

    int mFd = -1;
    int mWatch = -1;
    bool mArmed = false;
    QString mFolder;
    Identity mIdentity;
};
