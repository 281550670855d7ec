/*
 * Sorts the maps of a source folder by how they relate to the archive, and copies chosen ones in.
 * Planning first loads the readable archived maps, each as a content key and as room records
 * shifted onto the centre point. Each source file without a problem is then tested for equal
 * bytes, and only after that for a shared labyrinth, which decides the list of the plan it goes
 * to. Copying is a separate step that takes its file names from the caller and does not consult
 * the plan, so which maps to add is the caller's decision.
 */
#include "archiveimport.h"

#include "mapfiles/archive.h"
#include "mapfiles/mapexchange.h"
#include "model/appstate.h"
#include "model/filereason.h"
#include "model/safefilewriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

struct ArchivedMap
{
    QString Name;
    QVector<TMapFileRecord> Records;
};

quint64 PlaceKey(qint64 x, qint64 y)
{
    // Going through quint32 keeps the sign of a negative y from spreading into the half that holds
    // x: x = 1, y = -1 gives 0x00000001FFFFFFFF.
    return (quint64(quint32(qint32(x))) << 32) | quint64(quint32(qint32(y)));
}

// The records moved so that the first lies on the fixed centre point.
QVector<TMapFileRecord> Centred(QVector<TMapFileRecord> records)
{
    if (records.isEmpty())
        return records;
    // The offsets are 64-bit because the difference of two 32-bit coordinates may not fit in 32
    // bits. One offset moves the whole map, so distances hold: with the first room at X 100 and
    // another at 130, the other ends at CentreX + 30.
    const qint64 dx = qint64(CentreX) - records.first().X;
    const qint64 dy = qint64(CentreY) - records.first().Y;
    for (TMapFileRecord &r : records) {
        r.X = qint32(r.X + dx);
        r.Y = qint32(r.Y + dy);
    }
    return records;
}

bool SameStoredFields(const TMapFileRecord &a, const TMapFileRecord &b)
{
    // X and Y are not tested, as DifferingRooms pairs the records by place before it calls this.
    return a.Unexplored == b.Unexplored && a.Golems == b.Golems && a.Fountain == b.Fountain
           && a.Treasure == b.Treasure && a.HasExit == b.HasExit && a.Mark == b.Mark
           && a.Corridors == b.Corridors && a.Number == b.Number && a.Ingredients == b.Ingredients
           && a.IngredientsCost == b.IngredientsCost && a.Comment == b.Comment;
}

// Every explored room of `a` stands in `b` with its corridors; at least one.
bool Fits(const QVector<TMapFileRecord> &a, const QVector<TMapFileRecord> &b)
{
    // Place and corridors form one entry, so when `b` has several records on a place, a room of
    // `a` fits if any of them has its corridors.
    QSet<QPair<quint64, qint32>> places;
    for (const TMapFileRecord &r : b)
        places.insert({PlaceKey(r.X, r.Y), r.Corridors});
    int explored = 0;
    for (const TMapFileRecord &r : a) {
        if (r.Unexplored)
            continue;
        ++explored;
        if (!places.contains({PlaceKey(r.X, r.Y), r.Corridors}))
            return false;
    }
    // Without this test an empty or wholly unexplored map would fit every other map, as the loop
    // finds nothing in it to reject.
    return explored > 0;
}

QByteArray ContentKey(const QByteArray &bytes)
{
    return QByteArray::number(bytes.size()) + ':' + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

bool ReadWhole(const QString &path, QByteArray *bytes)
{
    // The kind is tested before the open, because opening a named pipe that nobody writes to would
    // wait.
    if (IsSpecialFile(path) || !QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    // readAll gives what it got even when it fails midway; only error() tells a cut-off read from
    // a shorter file.
    return file.error() == QFileDevice::NoError;
}

QVector<TMapFileRecord> Records(const QByteArray &bytes)
{
    QVector<TMapFileRecord> records;
    // The division drops an incomplete record at the end; a file shorter than one record gives no
    // rooms and so fits no map.
    const qsizetype whole = bytes.size() / MapRecordSize;
    records.reserve(whole);
    for (qsizetype i = 0; i < whole; ++i)
        records.append(DecodeMapRecord(bytes.constData() + i * MapRecordSize));
    return records;
}

} // namespace

int DifferingRooms(const QVector<TMapFileRecord> &a, const QVector<TMapFileRecord> &b)
{
    // Filled from the last record to the first: insert replaces the earlier value, so the first
    // record on each place is the one that stays. The loop over `a` also takes the first, through
    // `seen`.
    QHash<quint64, int> inB;
    for (int i = b.size() - 1; i >= 0; --i)
        inB.insert(PlaceKey(b[i].X, b[i].Y), i);
    QSet<quint64> seen;
    int differs = 0;
    for (const TMapFileRecord &r : a) {
        const quint64 key = PlaceKey(r.X, r.Y);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const auto other = inB.constFind(key);
        if (other == inB.constEnd() || !SameStoredFields(r, b[*other]))
            ++differs;
    }
    // Places that only `b` has. If `a` has rooms on P and Q, `b` on Q and R, and the two on Q are
    // equal, P was counted above and R is counted here, giving 2.
    for (auto it = inB.constBegin(); it != inB.constEnd(); ++it)
        if (!seen.contains(it.key()))
            ++differs;
    return differs;
}

bool SameLabyrinth(const QVector<TMapFileRecord> &a, const QVector<TMapFileRecord> &b)
{
    // Centring goes by the first record, so the maps line up only if both begin with the same
    // room. Both directions are tried because either map may be the less explored one.
    const QVector<TMapFileRecord> ca = Centred(a), cb = Centred(b);
    return Fits(ca, cb) || Fits(cb, ca);
}

ArchiveImportPlan PlanArchiveImport(const QString &source, const QString &archive)
{
    ArchiveImportPlan plan;
    const ArchiveCheck check = CheckArchive(source);
    plan.Problems = check.Problems;
    QSet<QString> refused;
    for (const ArchiveProblem &p : check.Problems)
        refused.insert(p.File);

    // The archive as it is: each readable file once, by content and as rooms.
    QHash<QByteArray, QString> archivedBytes;
    QVector<ArchivedMap> archived;
    QStringList names = QDir(archive).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    std::sort(names.begin(), names.end());
    for (const QString &name : names) {
        QByteArray bytes;
        if (!ReadWhole(ArchiveEntryPath(archive, name), &bytes))
            continue;
        const QByteArray key = ContentKey(bytes);
        // Of archived files with equal bytes the first in name order is kept, and it is the one
        // the plan names.
        if (!archivedBytes.contains(key))
            archivedBytes.insert(key, name);
        archived.append({name, Centred(Records(bytes))});
    }

    QStringList entries = QDir(source).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    std::sort(entries.begin(), entries.end());
    for (const QString &name : entries) {
        if (refused.contains(name))
            continue;
        QByteArray bytes;
        if (!ReadWhole(ArchiveEntryPath(source, name), &bytes))
            continue; // CheckArchive has seen it as a problem, or it has just gone
        // Equal bytes are looked for first: such a file would often pass the labyrinth test too
        // and be offered as a different map of it.
        const auto same = archivedBytes.constFind(ContentKey(bytes));
        if (same != archivedBytes.constEnd()) {
            plan.Identical.append({name, *same});
            continue;
        }
        const QVector<TMapFileRecord> mine = Centred(Records(bytes));
        // Points into `archived`, which must not grow while this is in use.
        const ArchivedMap *best = nullptr;
        int bestDiffers = 0;
        for (const ArchivedMap &map : archived) {
            if (!Fits(mine, map.Records) && !Fits(map.Records, mine))
                continue;
            const int differs = DifferingRooms(mine, map.Records);
            // The strict comparison keeps the earlier map among equals: counts of 3, 2 and 2 pick
            // the second map.
            if (!best || differs < bestDiffers) {
                best = &map;
                bestDiffers = differs;
            }
        }
        if (best)
            plan.Same.append({name, best->Name, bestDiffers});
        else
            plan.New.append(name);
    }
    return plan;
}

Outcome CopyIntoArchive(const QString &source, const QStringList &files, const QString &archive,
                        const QDateTime &now, QStringList *added)
{
    // Cleared before any check, so after an early failure the caller does not see names from a
    // previous call.
    added->clear();
    if (!QFileInfo(archive).isDir())
        return Outcome::Failure(QStringLiteral("Папка архива «%1» не найдена").arg(QDir::toNativeSeparators(archive)));
    qint64 seconds = ArchiveSeconds(now);
    for (const QString &file : files) {
        const QString from = ArchiveEntryPath(source, file);
        QFile in(from);
        if (IsSpecialFile(from) || !in.open(QIODevice::ReadOnly))
            return Outcome::Failure(QStringLiteral("Не удалось открыть файл «%1»: %2")
                                        .arg(QDir::toNativeSeparators(from),
                                             IsSpecialFile(from) ? SpecialFileReason() : FileErrorReason(in, from)));
        // The whole file is in memory before a name is chosen, so a failed read leaves nothing
        // behind in the archive.
        const QByteArray bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return Outcome::Failure(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                                        .arg(QDir::toNativeSeparators(from), FileErrorReason(in, from)));
        QString name, to;
        for (;; ++seconds) {
            name = QString::number(seconds) + QStringLiteral(".map");
            to = ArchiveEntryPath(archive, name);
            const QFileInfo there(to);
            // exists() follows a link and is false for one that leads nowhere, so isSymLink() is
            // needed to treat that name as taken.
            if (!there.exists() && !there.isSymLink())
                break;
        }
        // The next file starts past the name just used. With 1000.map and 1001.map present and
        // `seconds` at 1000, the first file becomes 1002.map and the search for the second begins
        // at 1003.
        ++seconds;
        SafeFileWriter writer(to);
        if (!writer.Write([&](QIODevice &out) { return SafeFileWriter::WriteAll(out, bytes.constData(), bytes.size()); }))
            return Outcome::Failure(QStringLiteral("Не удалось сохранить файл «%1»: %2")
                                        .arg(QDir::toNativeSeparators(to), writer.ErrorReason()));
        added->append(name);
    }
    return Outcome::Success();
}
