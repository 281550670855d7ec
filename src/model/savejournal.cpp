/*
 * Overwrites files in place while keeping enough on disk to complete or reverse the save after a
 * stop. WriteTogether stores new copies, then old copies, then a record naming the targets, and
 * only then touches the targets; Forget clears the set once it is no longer needed. After a stop,
 * Interrupted reads the remaining records into entries, and the caller passes each to Finish, Undo
 * or KeepAside. The files of one save share an id, and a lock file with that id keeps a running
 * save from being handled as an interrupted one.
 */
#include "savejournal.h"

#include "filereason.h"
#include "regularfile.h"
#include "safefilewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace {

// 1 MiB, which bounds the memory a copy or comparison takes whatever the file size.
constexpr qint64 ChunkSize = 1 << 20;

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Flushes Qt's buffer and asks the system to put the bytes on the disk.
bool SyncToDisk(QFileDevice &file, const QString &path, QString *reason)
{
    // The flush has to come first: the system call below can only store bytes that have already
    // left Qt's buffer.
    if (!file.flush()) {
        *reason = FileErrorReason(file, path);
        return false;
    }
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) {
        *reason = QStringLiteral("ошибка записи (%1)").arg(qt_error_string(errno));
        return false;
    }
#elif defined(Q_OS_WIN)
    if (::_commit(file.handle()) != 0) {
        *reason = QStringLiteral("ошибка записи (%1)").arg(qt_error_string(errno));
        return false;
    }
#endif
    return true;
}

// Makes the names of the folder's files (a new record, a removed one) last.
void SyncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    // On Unix a file's name belongs to its folder, so syncing the file alone may not preserve a
    // new name. A folder that cannot be opened is passed over, and the save goes on.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

// Copies the whole of `from` into `to` from its current position.
bool CopyInto(QFile &from, const QString &fromPath, QFileDevice &to, const QString &toPath, QString *reason)
{
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = from.read(chunk.data(), ChunkSize);
        if (got < 0) {
            *reason = FileErrorReason(from, fromPath);
            return false;
        }
        if (got == 0)
            return true;
        if (!SafeFileWriter::WriteAll(to, chunk.constData(), got)) {
            *reason = FileErrorReason(to, toPath);
            return false;
        }
    }
}

// Whether the two files hold the same bytes (a missing one holds none).
bool SameContent(const QString &a, const QString &b)
{
    // Different sizes settle it without reading. With equal sizes both files should run out
    // together; an empty chunk may also mean a failed read, so the error state is asked before
    // they are called equal.
    QFile fa;
    QFile fb;
    QString ignored;
    if (!OpenRegularFile(fa, a, &ignored) || !OpenRegularFile(fb, b, &ignored) || fa.size() != fb.size())
        return false;
    for (;;) {
        const QByteArray ca = fa.read(ChunkSize);
        const QByteArray cb = fb.read(ChunkSize);
        if (ca != cb)
            return false;
        if (ca.isEmpty())
            return !fa.error() && !fb.error();
    }
}

} // namespace

SaveJournal::SaveJournal(const QString &folder) : mFolder(folder) {}

QString SaveJournal::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/recovery");
}

QString SaveJournal::Path(const QString &id, const char *suffix) const
{
    return mFolder + QLatin1Char('/') + id + QLatin1String(suffix);
}

QString SaveJournal::CopyPath(const QString &id, int file, const char *suffix) const
{
    // The first file has no number in its name: file 0 gives id.new and file 1 gives id.1.new. A
    // record of the two-line form, which names one file, therefore finds its copies under the same
    // rule.
    if (file == 0)
        return Path(id, suffix);
    return mFolder + QLatin1Char('/') + id + QLatin1Char('.') + QString::number(file) + QLatin1String(suffix);
}

bool SaveJournal::Entry::CanFinish() const
{
    // all_of is true for an empty list, so an entry whose record could not be read must be ruled
    // out separately.
    return !Files.isEmpty() && std::all_of(Files.cbegin(), Files.cend(), [](const File &f) { return f.NewWhole; });
}

bool SaveJournal::Entry::CanUndo() const
{
    return !Files.isEmpty() && std::all_of(Files.cbegin(), Files.cend(), [](const File &f) { return f.OldWhole; });
}

bool SaveJournal::WriteInPlace(const QString &path, const Producer &produce, QString *reason)
{
    return WriteTogether({Part{path, produce}}, reason);
}

// Works in stages: check all targets, store all new contents, store all old contents, write the
// record, overwrite. A failure before the overwriting leaves the targets as they were and drops
// the copies. A failure during it puts the old contents back.
bool SaveJournal::WriteTogether(const QList<Part> &parts, QString *reason)
{
    // Nothing is touched unless every file can be written.
    for (const Part &part : parts) {
        const QFileInfo info(part.Path);
        if (IsSpecialFile(part.Path) || info.isDir()) {
            *reason = info.isDir() ? QStringLiteral("на месте файла находится папка") : SpecialFileReason();
            if (parts.size() > 1)
                *reason = QStringLiteral("«%1»: %2").arg(Shown(part.Path), *reason);
            return false;
        }
        if (info.exists()) {
            QFile probe(part.Path);
            // ReadWrite opens an existing file without emptying it, so this tests access and
            // leaves the content alone.
            if (!probe.open(QIODevice::ReadWrite)) {
                *reason = parts.size() == 1 ? FileErrorReason(probe, part.Path)
                                            : QStringLiteral("«%1»: %2").arg(Shown(part.Path), FileErrorReason(probe, part.Path));
                return false;
            }
        } else if (!QFileInfo(info.absolutePath()).isDir()) {
            *reason = QStringLiteral("папка «%1» не найдена").arg(Shown(info.absolutePath()));
            return false;
        } else if (!QFileInfo(info.absolutePath()).isWritable()) {
            *reason = QStringLiteral("нет доступа к папке «%1»").arg(Shown(info.absolutePath()));
            return false;
        }
    }

    auto copyFailed = [&](const QString &why) {
        *reason = QStringLiteral("не удалось сделать запасную копию в «%1»: %2").arg(Shown(mFolder), why);
        return false;
    };
    if (!QDir().mkpath(mFolder))
        return copyFailed(QStringLiteral("папка не создаётся"));
    // This form is plain hexadecimal without dots, which lets Interrupted take everything before
    // the first dot of a file name as the id.
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    QLockFile lock(Path(id, ".lock"));
    // Zero means a lock is not taken over merely because it is old, so a long save keeps its
    // protection.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return copyFailed(QStringLiteral("папка закрыта для записи"));

    // The new contents, whole on disk before any file is touched.
    QString why;
    QList<qint64> newSizes;
    for (int k = 0; k < parts.size(); ++k) {
        const QString newPath = CopyPath(id, k, ".new");
        QFile fresh(newPath);
        if (!fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            why = FileErrorReason(fresh, newPath);
            Forget(id);
            return copyFailed(why);
        }
        if (!parts[k].Produce(fresh)) {
            // The reason is read before the file is closed, since closing can clear the error.
            // Closing comes before Forget because some systems do not remove an open file.
            why = FileErrorReason(fresh, newPath);
            fresh.close();
            Forget(id);
            return copyFailed(why);
        }
        if (!SyncToDisk(fresh, newPath, &why)) {
            fresh.close();
            Forget(id);
            return copyFailed(why);
        }
        newSizes.append(fresh.size());
    }

    // The old contents beside them.
    QList<qint64> oldSizes;
    for (int k = 0; k < parts.size(); ++k) {
        const QString &path = parts[k].Path;
        if (!QFileInfo::exists(path)) {
            // -1 stands for a target that did not exist; undoing the save then means removing the
            // file.
            oldSizes.append(-1);
            continue;
        }
        const QString oldPath = CopyPath(id, k, ".old");
        QFile source(path);
        QFile copy(oldPath);
        if (!source.open(QIODevice::ReadOnly)) {
            *reason = FileErrorReason(source, path);
            Forget(id);
            return false;
        }
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !CopyInto(source, path, copy, oldPath, &why)
            || !SyncToDisk(copy, oldPath, &why)) {
            // The two helpers fill in the reason when they fail, so an empty one means the copy
            // could not be opened.
            if (why.isEmpty())
                why = FileErrorReason(copy, oldPath);
            copy.close();
            Forget(id);
            return copyFailed(why);
        }
        oldSizes.append(copy.size());
    }

    // The record: from here on the save can be finished or undone.
    {
        // A heading, then three lines a file: path, old or none, and the new and old sizes.
        // Replacing 100 bytes with 120 gives "old" and "120 100"; a new file of 120 bytes gives
        // "none" and "120 -1".
        QByteArray text = "velmar-journal 2\n";
        for (int k = 0; k < parts.size(); ++k)
            text += QFileInfo(parts[k].Path).absoluteFilePath().toUtf8() + '\n' + (oldSizes[k] >= 0 ? "old" : "none") + '\n'
                + QByteArray::number(newSizes[k]) + ' ' + QByteArray::number(oldSizes[k]) + '\n';
        const QString recordPath = Path(id, ".save");
        QSaveFile record(recordPath);
        // The record goes through QSaveFile so that it appears under its name complete or not at
        // all; its presence is what tells Interrupted that targets may have been touched.
        if (!record.open(QIODevice::WriteOnly) || record.write(text) != text.size() || !record.commit()) {
            why = FileErrorReason(record, recordPath);
            Forget(id);
            return copyFailed(why);
        }
        SyncFolder(mFolder);
    }

    for (int k = 0; k < parts.size(); ++k) {
        if (Apply(CopyPath(id, k, ".new"), parts[k].Path, reason))
            continue;
        if (parts.size() > 1)
            *reason = QStringLiteral("«%1»: %2").arg(Shown(parts[k].Path), *reason);
        // Every file touched so far gets its old content back.
        bool putBack = true;
        // The file that failed is included, as it may be partly overwritten. Each attempt stands
        // before putBack in the condition, so one failure does not skip the files after it. Unless
        // all succeed, the record and copies stay for a later Finish or Undo.
        for (int j = 0; j <= k; ++j) {
            QString ignored;
            putBack = (oldSizes[j] >= 0 ? Apply(CopyPath(id, j, ".old"), parts[j].Path, &ignored)
                                        : QFile::remove(parts[j].Path))
                && putBack;
        }
        if (putBack)
            Forget(id);
        return false;
    }
    Forget(id);
    return true;
}

// Used in both directions, with a new or an old copy as the source. It starts at the beginning of
// the target each time, so repeating it after a partial write is harmless as long as the source is
// whole.
bool SaveJournal::Apply(const QString &source, const QString &target, QString *reason)
{
    if (IsSpecialFile(target)) {
        *reason = SpecialFileReason();
        return false;
    }
    QFile in;
    if (!OpenRegularFile(in, source, reason))
        return false;
    // Opened for reading too, so that the file is not cut to nothing first:
    // the new bytes go over the old ones, and the length is set at the end.
    QFile out(target);
    if (!out.open(QIODevice::ReadWrite)) {
        *reason = FileErrorReason(out, target);
        return false;
    }
    if (!CopyInto(in, source, out, target, reason) || !out.flush()) {
        if (reason->isEmpty())
            *reason = FileErrorReason(out, target);
        return false;
    }
    // Cuts off what is left of a longer old file: 80 bytes written over 100 leave 20 old ones at
    // the end until this call.
    if (!out.resize(in.size())) {
        *reason = FileErrorReason(out, target);
        return false;
    }
    return SyncToDisk(out, target, reason);
}

void SaveJournal::Forget(const QString &id)
{
    // The record first: copies without it are never used.
    QFile::remove(Path(id, ".save"));
    SyncFolder(mFolder);
    const QDir dir(mFolder);
    // The lock file is left out because the caller still holds it; its QLockFile removes it on
    // release.
    for (const QString &name : dir.entryList({id + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System))
        if (!name.endsWith(QLatin1String(".lock")))
            QFile::remove(dir.filePath(name));
}

QList<SaveJournal::File> SaveJournal::ReadRecord(const QString &id) const
{
    // A record is a few lines a file; anything larger is no record.
    constexpr qint64 RecordLimit = 1 << 20;
    QList<File> files;
    const QString recordPath = Path(id, ".save");
    if (!QFileInfo(recordPath).isFile() || IsSpecialFile(recordPath) || QFileInfo(recordPath).size() > RecordLimit)
        return files;
    QFile record(recordPath);
    if (!record.open(QIODevice::ReadOnly))
        return files;
    QList<QByteArray> lines = record.read(RecordLimit).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    struct Line { QByteArray Path, Old; qint64 NewSize = -1, OldSize = -1; bool Vouched = true; };
    QList<Line> parsed;
    // The two-line form holds a path and old or none, without sizes. Both sizes stay -1, and the
    // copies are then judged by their presence alone.
    if (lines.size() == 2) {
        parsed.append({lines[0], lines[1]});
    } else if (!lines.isEmpty() && lines[0] == "velmar-journal 2" && lines.size() > 1 && (lines.size() - 1) % 3 == 0) {
        // Two files make seven lines: the heading and two groups of three.
        for (int i = 1; i < lines.size(); i += 3) {
            const QList<QByteArray> sizes = lines[i + 2].split(' ');
            bool okNew = false;
            bool okOld = false;
            Line line{lines[i], lines[i + 1]};
            if (sizes.size() == 2) {
                line.NewSize = sizes[0].toLongLong(&okNew);
                line.OldSize = sizes[1].toLongLong(&okOld);
            }
            // Sizes that cannot be read vouch for no copy; the file is
            // still named.
            line.Vouched = okNew && okOld && line.NewSize >= 0;
            parsed.append(line);
        }
    } else {
        return files;
    }
    for (int k = 0; k < parsed.size(); ++k) {
        const Line &line = parsed[k];
        // One bad group voids the whole record, since finishing or undoing only some of the files
        // would leave a mixed save.
        if (line.Path.isEmpty() || (line.Old != "old" && line.Old != "none"))
            return {};
        File file;
        file.Target = QString::fromUtf8(line.Path);
        file.NewCopy = CopyPath(id, k, ".new");
        file.OldCopy = CopyPath(id, k, ".old");
        file.HadOld = line.Old == "old";
        const QFileInfo fresh(file.NewCopy);
        // The size recorded before the overwriting began shows up a copy that has since been cut
        // short.
        file.NewWhole = fresh.isFile() && !IsSpecialFile(file.NewCopy)
            && (line.NewSize < 0 || fresh.size() == line.NewSize);
        const QFileInfo old(file.OldCopy);
        // Without an old file there is no copy to check, and undoing needs none. Unreadable sizes
        // still withdraw this below.
        file.OldWhole = !file.HadOld
            || (old.isFile() && !IsSpecialFile(file.OldCopy) && (line.OldSize < 0 || old.size() == line.OldSize));
        file.NewWhole = file.NewWhole && line.Vouched;
        file.OldWhole = file.OldWhole && line.Vouched;
        files.append(file);
    }
    return files;
}

QList<SaveJournal::Entry> SaveJournal::Interrupted()
{
    QList<Entry> entries;
    const QDir dir(mFolder);
    if (mFolder.isEmpty() || !dir.exists())
        return entries;
    QSet<QString> ids;
    // Copies are listed as well as records, so that sets left by a save that stopped before its
    // record are found and cleared.
    for (const QString &name : dir.entryList({"*.new", "*.old", "*.save"}, QDir::Files | QDir::Hidden | QDir::System))
        ids.insert(name.section(QLatin1Char('.'), 0, 0));
    QStringList sorted(ids.cbegin(), ids.cend());
    sorted.sort();
    for (const QString &id : sorted) {
        QLockFile lock(Path(id, ".lock"));
        lock.setStaleLockTime(0);
        // A lock that cannot be taken means the save may still be running, so its files are left
        // alone. Once taken, it is held to the end of this round and covers the Forget calls.
        if (!lock.tryLock(0))
            continue;
        // Copies without a record: the save stopped before any file was
        // touched, so they are of no use.
        if (!QFileInfo::exists(Path(id, ".save"))) {
            Forget(id);
            continue;
        }
        Entry entry;
        entry.Id = id;
        entry.Files = ReadRecord(id);
        // An unreadable record still yields an entry, with an empty target and no files. It can be
        // neither finished nor undone, but KeepAside can move it, as that needs only the id.
        if (!entry.Files.isEmpty()) {
            entry.Target = entry.Files.first().Target;
            entry.NewCopy = entry.Files.first().NewCopy;
        }
        // The save may have stopped after the last target was written but before Forget. Every
        // target then equals its new copy and nothing is left to decide.
        const bool done = entry.CanFinish()
            && std::all_of(entry.Files.cbegin(), entry.Files.cend(),
                           [](const File &f) { return SameContent(f.NewCopy, f.Target); });
        if (done) {
            Forget(id);
            continue;
        }
        entries.append(entry);
    }
    return entries;
}

bool SaveJournal::Finish(const Entry &entry, QString *reason)
{
    QLockFile lock(Path(entry.Id, ".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        *reason = QStringLiteral("сохранение ещё идёт");
        return false;
    }
    if (!entry.CanFinish()) {
        *reason = QStringLiteral("сохранявшееся содержимое не сохранилось целиком");
        return false;
    }
    // A failure returns without Forget, so the record and copies remain. A second call starts
    // again from the first file and writes the same bytes over those already done.
    for (const File &file : entry.Files) {
        if (!Apply(file.NewCopy, file.Target, reason)) {
            if (entry.Files.size() > 1)
                *reason = QStringLiteral("«%1»: %2").arg(Shown(file.Target), *reason);
            return false;
        }
    }
    Forget(entry.Id);
    return true;
}

bool SaveJournal::Undo(const Entry &entry, QString *reason)
{
    QLockFile lock(Path(entry.Id, ".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        *reason = QStringLiteral("сохранение ещё идёт");
        return false;
    }
    if (!entry.CanUndo()) {
        *reason = QStringLiteral("прежнее содержимое не сохранилось целиком");
        return false;
    }
    for (const File &file : entry.Files) {
        bool ok = true;
        // A file that was there gets its old bytes back; one that the save created is removed. If
        // it is already gone, that counts as undone, which lets a repeated call pass it.
        if (file.HadOld) {
            ok = Apply(file.OldCopy, file.Target, reason);
        } else if (QFileInfo(file.Target).isFile()) {
            QFile target(file.Target);
            ok = target.remove();
            if (!ok)
                *reason = FileErrorReason(target, file.Target);
        }
        if (!ok) {
            if (entry.Files.size() > 1)
                *reason = QStringLiteral("«%1»: %2").arg(Shown(file.Target), *reason);
            return false;
        }
    }
    Forget(entry.Id);
    return true;
}

// Gives up on the save without deleting its copies or touching the targets. Any entry will do,
// whole or not, and the folder they went to is returned in where.
bool SaveJournal::KeepAside(const Entry &entry, QString *where, QString *reason)
{
    QLockFile lock(Path(entry.Id, ".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        *reason = QStringLiteral("сохранение ещё идёт");
        return false;
    }
    // A subfolder is out of sight of Interrupted, which lists only the files directly in the
    // journal folder.
    const QString aside = mFolder + QStringLiteral("/damaged/") + entry.Id;
    if (!QDir().mkpath(aside)) {
        *reason = QStringLiteral("папка «%1» не создаётся").arg(Shown(aside));
        return false;
    }
    const QDir dir(mFolder);
    // The copies first, the record last: until it goes, the save stays in
    // the journal as it was.
    QStringList names = dir.entryList({entry.Id + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    names.removeIf([](const QString &name) { return name.endsWith(QLatin1String(".lock")); });
    // If a move fails part-way, the record is still in the journal, and the next call lists and
    // moves just what remains.
    std::stable_partition(names.begin(), names.end(), [](const QString &name) { return !name.endsWith(QLatin1String(".save")); });
    for (const QString &name : names) {
        if (!QFile::rename(dir.filePath(name), aside + QLatin1Char('/') + name)) {
            *reason = QStringLiteral("«%1» не переносится в «%2»").arg(Shown(dir.filePath(name)), Shown(aside));
            return false;
        }
    }
    SyncFolder(mFolder);
    *where = aside;
    return true;
}
