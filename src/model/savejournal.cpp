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

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace {

constexpr qint64 ChunkSize = 1 << 20;
// A record holds one file name and a word.
constexpr qint64 RecordSizeLimit = 64 * 1024;

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Flushes Qt's buffer and asks the system to put the bytes on the disk.
bool SyncToDisk(QFileDevice &file, const QString &path, QString *reason)
{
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

bool SaveJournal::WriteInPlace(const QString &path, const Producer &produce, QString *reason)
{
    if (IsSpecialFile(path) || QFileInfo(path).isDir()) {
        *reason = QFileInfo(path).isDir() ? QStringLiteral("на месте файла находится папка") : SpecialFileReason();
        return false;
    }
    auto copyFailed = [&](const QString &why) {
        *reason = QStringLiteral("не удалось сделать запасную копию в «%1»: %2").arg(Shown(mFolder), why);
        return false;
    };
    if (!QDir().mkpath(mFolder))
        return copyFailed(QStringLiteral("папка не создаётся"));
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    QLockFile lock(Path(id, ".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return copyFailed(QStringLiteral("папка закрыта для записи"));

    // The new content, whole on disk before the file is touched.
    const QString newPath = Path(id, ".new");
    QFile fresh(newPath);
    QString why;
    if (!fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return copyFailed(FileErrorReason(fresh, newPath));
    if (!produce(fresh)) {
        why = FileErrorReason(fresh, newPath);
        fresh.remove();
        return copyFailed(why);
    }
    if (!SyncToDisk(fresh, newPath, &why)) {
        fresh.remove();
        return copyFailed(why);
    }
    fresh.close();

    // The old content beside it.
    const bool hadOld = QFileInfo::exists(path);
    if (hadOld) {
        const QString oldPath = Path(id, ".old");
        QFile source(path);
        QFile copy(oldPath);
        if (!source.open(QIODevice::ReadOnly)) {
            *reason = FileErrorReason(source, path);
            Forget(id);
            return false;
        }
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !CopyInto(source, path, copy, oldPath, &why)
            || !SyncToDisk(copy, oldPath, &why)) {
            if (why.isEmpty())
                why = FileErrorReason(copy, oldPath);
            Forget(id);
            return copyFailed(why);
        }
    }

    // The record: from here on the save can be finished or undone.
    {
        const QString recordPath = Path(id, ".save");
        QSaveFile record(recordPath);
        if (!record.open(QIODevice::WriteOnly)
            || record.write(path.toUtf8() + '\n' + (hadOld ? "old" : "none") + '\n') < 0
            || !record.commit()) {
            why = FileErrorReason(record, recordPath);
            Forget(id);
            return copyFailed(why);
        }
        SyncFolder(mFolder);
    }

    if (!Apply(newPath, path, reason)) {
        QString ignored;
        const bool putBack = hadOld ? Apply(Path(id, ".old"), path, &ignored) : QFile::remove(path);
        if (putBack)
            Forget(id);
        return false;
    }
    Forget(id);
    return true;
}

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
    if (!out.resize(in.size())) {
        *reason = FileErrorReason(out, target);
        return false;
    }
    return SyncToDisk(out, target, reason);
}

void SaveJournal::Forget(const QString &id)
{
    QFile::remove(Path(id, ".save"));
    QFile::remove(Path(id, ".new"));
    QFile::remove(Path(id, ".old"));
}

QList<SaveJournal::Entry> SaveJournal::Interrupted()
{
    QList<Entry> entries;
    const QDir dir(mFolder);
    if (mFolder.isEmpty() || !dir.exists())
        return entries;
    QSet<QString> ids;
    for (const QString &name : dir.entryList({"*.new", "*.old", "*.save"}, QDir::Files | QDir::Hidden))
        ids.insert(name.section(QLatin1Char('.'), 0, 0));
    QStringList sorted(ids.cbegin(), ids.cend());
    sorted.sort();
    for (const QString &id : sorted) {
        QLockFile lock(Path(id, ".lock"));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        QByteArray recordBytes;
        QString ignored;
        const QList<QByteArray> lines =
            ReadSmallFile(Path(id, ".save"), RecordSizeLimit, &recordBytes, &ignored) == SmallFileRead::Read
            ? recordBytes.split('\n')
            : QList<QByteArray>();
        Entry entry{id, lines.isEmpty() ? QString() : QString::fromUtf8(lines.first()), Path(id, ".new")};
        if (lines.size() < 2 || entry.Target.isEmpty() || !QFileInfo::exists(entry.NewCopy)
            || SameContent(entry.NewCopy, entry.Target)) {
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
    if (!Apply(entry.NewCopy, entry.Target, reason))
        return false;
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
    const QString oldPath = Path(entry.Id, ".old");
    if (QFileInfo::exists(oldPath)) {
        if (!Apply(oldPath, entry.Target, reason))
            return false;
    } else if (QFileInfo(entry.Target).isFile()) {
        QFile file(entry.Target);
        if (!file.remove()) {
            *reason = FileErrorReason(file, entry.Target);
            return false;
        }
    }
    Forget(entry.Id);
    return true;
}
