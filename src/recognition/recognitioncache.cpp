/*
 * Keeps the room keys of an archive folder's map files between runs, so that a file whose size and
 * time still match need not be read. Begin loads the cache file on first use, empties the table if
 * it belongs to another folder and marks the entries unseen. Find and Store mark the entries they
 * match or keep, then Finish drops the unmarked ones if the whole folder was seen, and saves if
 * mDirty is set. Load reads the fields in the order Save writes them, so the two must change
 * together.
 */
#include "recognitioncache.h"

#include "folderwatch.h"
#include "recognition.h"

#include "mapfiles/maprecordreader.h"
#include "model/filereason.h"
#include "model/regularfile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

// The file starts with this and ends with a checksum of all before it.
constexpr char Magic[8] = {'V', 'L', 'M', 'R', 'R', 'C', '0', '1'};
constexpr qint64 RecentNs = qint64(2) * 1000000000;

// The length goes into the seed, then whole 8-byte words are mixed in and the remaining bytes
// singly: 20 bytes take two words and four single bytes.
quint64 Checksum(const char *data, qsizetype size)
{
    quint64 h = 0x6A09E667F3BCC908ULL ^ quint64(size);
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8) {
        quint64 word;
        // Copied, since `data + at` need not be aligned for a quint64.
        std::memcpy(&word, data + at, 8);
        h = (h ^ word) * 0x9E3779B97F4A7C15ULL;
        h ^= h >> 29;
    }
    for (; at < size; ++at) {
        h = (h ^ quint8(data[at])) * 0x100000001B3ULL;
        h ^= h >> 29;
    }
    return h;
}

// Reads little-endian values from a byte range, failing once past its end.
class Reader
{
public:
    Reader(const char *data, qsizetype size) : mAt(data), mEnd(data + size) {}
    bool Ok() const { return mOk; }
    template <class T> T Value()
    {
        if (!Has(sizeof(T)))
            return T();
        const T value = qFromLittleEndian<T>(mAt);
        mAt += sizeof(T);
        return value;
    }
    // Gives a pointer into the buffer, not a copy, so the buffer must outlive its use.
    const char *Bytes(qsizetype n)
    {
        if (n < 0 || !Has(n))
            return nullptr;
        const char *at = mAt;
        mAt += n;
        return at;
    }
    bool AtEnd() const { return mAt == mEnd; }

private:
    bool Has(qsizetype n)
    {
        // Compares with the bytes left instead of forming mAt + n, which could point past the
        // buffer. Once mOk is false it stays so, which lets a caller read several fields and check
        // Ok() once.
        if (mOk && mEnd - mAt >= n)
            return true;
        mOk = false;
        return false;
    }
    const char *mAt;
    const char *mEnd;
    bool mOk = true;
};

template <class T> void Append(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    out.append(bytes, sizeof(T));
}

QString AbsoluteFolder(const QString &folder)
{
    // Makes spellings of one path agree: `maps/../maps/` and `maps` give the same text. Symbolic
    // links are not resolved.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

quint64 RecognitionCacheChecksum(const char *data, qsizetype size)
{
    return Checksum(data, size);
}

QByteArray RecognitionCacheMagic()
{
    return QByteArray(Magic, sizeof Magic);
}

RecognitionCache::RecognitionCache(const QString &file) : mFile(file) {}

// Defined here, where FolderWatch is a complete type, as the unique_ptr needs to delete it.
RecognitionCache::~RecognitionCache() = default;

void RecognitionCache::WatchFolder()
{
    if (!mWatch)
        mWatch = std::make_unique<FolderWatch>();
}

const std::vector<ArchiveEntry> &RecognitionCache::Entries(const QString &folder)
{
    if (mWatch && mListingStands && mWatch->Unchanged(folder))
        return mListing;
    // Armed before the listing starts: whatever changes from here on,
    // while the folder is listed too, is heard at the next run.
    mListingStands = mWatch && mWatch->Arm(folder);
    // Overwrites the vector that earlier calls returned by reference, so a caller must not count
    // on an old listing after calling again.
    mListing = mLister ? mLister(folder) : ListArchive(folder);
    // One entry the watch cannot follow is enough to make the next call list the folder again.
    if (mListingStands)
        mListingStands = std::all_of(mListing.begin(), mListing.end(),
                                     [](const ArchiveEntry &entry) { return entry.SeenByFolderWatch; });
    return mListing;
}

QString RecognitionCache::DefaultFile(const QString &archiveFolder)
{
    // Sixteen hex digits, the first 64 bits of the digest, give a file name of fixed length
    // whatever characters the path holds.
    const QByteArray id = QCryptographicHash::hash(AbsoluteFolder(archiveFolder).toUtf8(),
                                                   QCryptographicHash::Sha1).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/recognition-%1.cache").arg(QString::fromLatin1(id));
}

void RecognitionCache::Begin(const QString &archiveFolder)
{
    if (!mLoaded)
        Load();
    const QString folder = AbsoluteFolder(archiveFolder);
    // A load that accepted nothing leaves mFolder empty, so this branch also sets mDirty and has
    // Finish write a fresh file.
    if (folder != mFolder) {
        mEntries.clear();
        mFolder = folder;
        mDirty = true;
    }
    for (Entry &entry : mEntries)
        entry.Seen = false;
    // With the clock at 10 s the bound is 8 s: Store keeps a file of 7.9 s, but not one of 8 s or
    // of a time still to come. Taken once, at the start, it also shuts out files changed during
    // the run.
    mRecentAfterNs = QDateTime::currentMSecsSinceEpoch() * 1000000 - RecentNs;
}

const RoomKeys *RecognitionCache::Find(const QByteArray &name, qint64 size, qint64 modifiedNs)
{
    const auto it = mEntries.find(name);
    // A mismatch leaves the old entry unseen, to be replaced or removed by Store or dropped by
    // Finish(true).
    if (it == mEntries.end() || it->Size != size || it->ModifiedNs != modifiedNs)
        return nullptr;
    it->Seen = true;
    // Points into mEntries, so it must not be used after a Store, Begin or Finish that may change
    // the table.
    return &it->Keys;
}

void RecognitionCache::Store(const QByteArray &name, qint64 size, qint64 modifiedNs, RoomKeys keys)
{
    if (modifiedNs >= mRecentAfterNs) {
        // Forgotten rather than kept: read again next time.
        if (mEntries.remove(name) > 0)
            mDirty = true;
        return;
    }
    Entry &entry = mEntries[name];
    entry.Size = size;
    entry.ModifiedNs = modifiedNs;
    entry.Keys = std::move(keys);
    entry.Seen = true;
    mDirty = true;
}

void RecognitionCache::Finish(bool wholeFolderSeen)
{
    if (wholeFolderSeen) {
        // After a partial run an unseen entry may belong to a file that still exists, so this
        // sweep needs the whole folder.
        for (auto it = mEntries.begin(); it != mEntries.end();) {
            if (it->Seen) {
                ++it;
            } else {
                it = mEntries.erase(it);
                mDirty = true;
            }
        }
    }
    if (mDirty) {
        Save();
        mDirty = false;
    }
}

QString RecognitionCache::TakeProblem()
{
    if (!mLoaded)
        Load();
    if (mProblemTaken)
        return QString();
    // Set even when there is no problem to tell; Problem() still gives the text afterwards.
    mProblemTaken = true;
    return mProblem;
}

void RecognitionCache::Load()
{
    // Set before any early return, so a refused or damaged file is not tried again by Begin or
    // TakeProblem.
    mLoaded = true;
    mEntries.clear();
    mFolder.clear();
    mProblem.clear();
    QByteArray bytes;
    QString why;
    if (ReadSmallFile(mFile, SizeLimit, &bytes, &why) == SmallFileRead::Refused) {
        // A file that only cannot be read is damaged, and made afresh.
        const QFileInfo info(mFile);
        if (info.isFile() && info.size() <= SizeLimit)
            return;
        mProblem = QStringLiteral("Файл кэша распознавания «%1» не прочитан: %2. Карты архива читаются без него.")
                       .arg(QDir::toNativeSeparators(mFile), why);
        return;
    }
    constexpr qsizetype tail = sizeof(quint64);
    // The size is checked first, so that neither the comparison nor the tail read leaves the
    // buffer; 16 bytes is the least that passes.
    if (bytes.size() < qsizetype(sizeof Magic) + tail || std::memcmp(bytes.constData(), Magic, sizeof Magic) != 0)
        return;
    const qsizetype body = bytes.size() - tail;
    if (qFromLittleEndian<quint64>(bytes.constData() + body) != Checksum(bytes.constData(), body))
        return;

    Reader in(bytes.constData() + sizeof Magic, body - qsizetype(sizeof Magic));
    const quint32 folderBytes = in.Value<quint32>();
    const char *folder = in.Bytes(folderBytes);
    const quint32 count = in.Value<quint32>();
    // Filled aside and moved into mEntries at the end, so a malformed file leaves the cache empty,
    // not half filled.
    QHash<QByteArray, Entry> entries;
    for (quint32 i = 0; i < count && in.Ok(); ++i) {
        const quint32 nameBytes = in.Value<quint32>();
        const char *name = in.Bytes(nameBytes);
        Entry entry;
        entry.Size = in.Value<qint64>();
        entry.ModifiedNs = in.Value<qint64>();
        const quint32 keys = in.Value<quint32>();
        // A key is three qint32, 12 bytes. Bytes confirms that they are all present before the
        // resize below, so a wrong count cannot claim memory the file has no data for.
        const char *data = in.Bytes(qsizetype(keys) * 12);
        if (!in.Ok())
            break;
        entry.Keys.resize(keys);
        for (quint32 k = 0; k < keys; ++k) {
            const char *key = data + qsizetype(k) * 12;
            entry.Keys[k] = {qFromLittleEndian<qint32>(key), qFromLittleEndian<qint32>(key + 4),
                             qFromLittleEndian<qint32>(key + 8)};
        }
        entries.insert(QByteArray(name, nameBytes), std::move(entry));
    }
    // Leftover bytes are refused too: the counts must account for the whole body.
    if (!in.Ok() || !in.AtEnd())
        return;
    mFolder = QString::fromUtf8(folder, folderBytes);
    mEntries = std::move(entries);
}

void RecognitionCache::Save() const
{
    // After a refusal in Load the file is left as it is.
    if (!mProblem.isEmpty() || IsSpecialFile(mFile))
        return;
    QByteArray out;
    // An upper bound, to avoid regrowing: UTF-8 needs at most 3 bytes per QChar, and an entry has
    // 24 bytes of fixed fields. A 10-byte name with 2 keys takes 24 + 10 + 24 = 58.
    qsizetype size = qsizetype(sizeof Magic) + 8 + mFolder.size() * 3 + 16;
    for (auto it = mEntries.cbegin(); it != mEntries.cend(); ++it)
        size += 24 + it.key().size() + qsizetype(it->Keys.size()) * 12;
    out.reserve(size);
    out.append(Magic, sizeof Magic);
    const QByteArray folder = mFolder.toUtf8();
    Append<quint32>(out, quint32(folder.size()));
    out.append(folder);
    Append<quint32>(out, quint32(mEntries.size()));
    for (auto it = mEntries.cbegin(); it != mEntries.cend(); ++it) {
        Append<quint32>(out, quint32(it.key().size()));
        out.append(it.key());
        Append<qint64>(out, it->Size);
        Append<qint64>(out, it->ModifiedNs);
        Append<quint32>(out, quint32(it->Keys.size()));
        for (const RoomKey &key : it->Keys) {
            Append<qint32>(out, key.X);
            Append<qint32>(out, key.Y);
            Append<qint32>(out, key.Corridors);
        }
    }
    // Computed before Append grows `out`, so it covers Magic and all the fields, the same range
    // Load checks.
    Append<quint64>(out, Checksum(out.constData(), out.size()));

    QDir().mkpath(QFileInfo(mFile).absolutePath());
    // QSaveFile writes to a temporary file and replaces the old one at commit, so a failed write
    // leaves the previous cache in place.
    QSaveFile file(mFile);
    if (file.open(QIODevice::WriteOnly) && file.write(out) == out.size())
        file.commit();
}

bool ReadRoomKeys(const QString &path, RoomKeys *keys, QString *error)
{
    // On a failure partway the keys read so far stay in `keys`, so they count only when true is
    // returned.
    keys->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = ArchiveReadError(path, FileErrorReason(file, path));
        return false;
    }
    MapRecordReader reader(file);
    while (reader.NextBlock()) {
        for (int i = 0; i < reader.Count(); ++i) {
            const MapRecordView record = reader.Record(i);
            keys->push_back({record.X(), record.Y(), record.Corridors()});
        }
    }
    if (reader.Failed()) {
        *error = ArchiveReadError(path, FileErrorReason(file, path));
        return false;
    }
    // unique drops only neighbouring equals, hence the sort first: (1,2,0), (1,3,0), (1,2,0)
    // becomes (1,2,0), (1,3,0).
    std::sort(keys->begin(), keys->end());
    keys->erase(std::unique(keys->begin(), keys->end()), keys->end());
    return true;
}
