#pragma once

#include "archivelisting.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class FolderWatch;

// Where a record stands and what corridors it has: all of a record that
// recognition compares.
struct RoomKey
{
    qint32 X = 0, Y = 0, Corridors = 0;

    bool operator==(const RoomKey &o) const { return X == o.X && Y == o.Y && Corridors == o.Corridors; }
    bool operator<(const RoomKey &o) const
    {
        return X != o.X ? X < o.X : Y != o.Y ? Y < o.Y : Corridors < o.Corridors;
    }
};

// The distinct keys of a map file's whole records, sorted.
using RoomKeys = std::vector<RoomKey>;

// What recognition needs of every file of one archive folder, kept between
// runs so that only new or changed files are read: per file, keyed by its
// name, size and modification time, the keys of all its whole records.
//
// The cache is kept in memory and in one file outside the archive (by
// default in the player's cache folder). It is never trusted over the
// folder: every run lists the folder and looks at each file's size and
// time, and a file changed in the last two seconds is read again whatever
// its time says, since a second change within the clock's step would keep
// it. A cache file that is missing, damaged or made for another folder is
// taken as empty and written afresh; a cache that cannot be written only
// costs speed. Something at the cache file's place that is not a regular
// file, or a file too large to be a cache, is neither read nor replaced:
// recognition goes on without the cache, and Problem() tells why.
//
// With WatchFolder(), the folder is listed only when something in it may
// have changed since it was last listed (see FolderWatch); otherwise the
// last listing stands in for a new one, sizes and times included, and a
// run neither lists the folder nor looks at any of its files.
class RecognitionCache
{
public:
    // `file`: the cache file; its folder is made when first written.
    explicit RecognitionCache(const QString &file);
    ~RecognitionCache();

    // Watches the archive folder from the next listing on.
    void WatchFolder();
    // The entries of `folder` as ListArchive gives them: the last listing
    // when the folder is watched, that listing was of this folder, it shows
    // no entry a watch cannot follow, and nothing in the folder has been
    // reported since it began; else a new listing.
    const std::vector<ArchiveEntry> &Entries(const QString &folder);

    // What lists a folder: ListArchive unless a test counts or disturbs
    // the listings.
    using Lister = std::function<std::vector<ArchiveEntry>(const QString &)>;
    void SetLister(Lister lister) { mLister = std::move(lister); }

    // The cache file of `archiveFolder` in the player's cache folder
    // (QStandardPaths::CacheLocation), one per archive folder.
    static QString DefaultFile(const QString &archiveFolder);

    const QString &File() const { return mFile; }

    // One recognition run over `archiveFolder`: Begin, then Find or Store
    // for the files met, then Finish. Finish(true) forgets the files not
    // met (they are gone) and writes the cache file when anything changed.
    void Begin(const QString &archiveFolder);
    // The keys kept for the file `name` when they were made from a file of
    // this size and time, else null.
    const RoomKeys *Find(const QByteArray &name, qint64 size, qint64 modifiedNs);
    // Keeps the keys just read from `name`, unless the file is too recent
    // to be told from a later change by its time.
    void Store(const QByteArray &name, qint64 size, qint64 modifiedNs, RoomKeys keys);
    void Finish(bool wholeFolderSeen);

    // Why the cache file was refused, in Russian, naming it; empty when it
    // was read, or missing, or damaged (and so made afresh).
    const QString &Problem() const { return mProblem; }
    // Reads the cache file now unless it has been read, and gives Problem()
    // the first time it is asked, so that the refusal is told once.
    QString TakeProblem();

    // The largest cache file read: far more than the keys of any archive
    // a player gathers.
    static constexpr qint64 SizeLimit = qint64(1) << 30;

    // Files kept, for tests and the benchmark.
    int Files() const { return int(mEntries.size()); }

private:
    struct Entry
    {
        qint64 Size = 0;
        qint64 ModifiedNs = 0;
        RoomKeys Keys;
        bool Seen = false;
    };

    void Load();
    void Save() const;

    QString mFile;
    QString mFolder;
    QString mProblem;
    bool mProblemTaken = false;
    bool mLoaded = false;
    bool mDirty = false;
    qint64 mRecentAfterNs = 0;
    QHash<QByteArray, Entry> mEntries;

    std::unique_ptr<FolderWatch> mWatch;
    Lister mLister;
    std::vector<ArchiveEntry> mListing;
    bool mListingStands = false; // mListing may answer for the folder while the watch hears nothing
};

// The checksum a cache file ends with, of all the bytes before it, and the
// eight bytes it starts with. Given here so that a fuzzer can reach the
// reader past the check.
quint64 RecognitionCacheChecksum(const char *data, qsizetype size);
QByteArray RecognitionCacheMagic();

// Reads the whole records of the map file at `path` and gives their keys.
// On failure returns false and sets `error` to recognition's text for the
// entry.
bool ReadRoomKeys(const QString &path, RoomKeys *keys, QString *error);
