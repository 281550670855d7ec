/*
 * Saves a file by one of two ways chosen at each Write. Special files are refused first, then
 * NeedsInPlace sends the save either to a SaveJournal or to a QSaveFile, whose commit puts the new
 * file in place. The producer only sees an open device and reports success.
 */
#include "safefilewriter.h"

#include "filereason.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// QSaveFile names its temporary file after the target plus a dot and six
// characters.
constexpr int TemporarySuffixLength = 7;

// pathconf gives no positive number when there is no limit or it cannot tell; 255 is then assumed.
int LongestName(const QString &folder)
{
#ifdef Q_OS_UNIX
    const long longest = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (longest > 0)
        return int(qMin(longest, 4096L));
#else
    Q_UNUSED(folder);
#endif
    return 255;
}

} // namespace

SafeFileWriter::SafeFileWriter(const QString &path, const QString &journalFolder)
    : mPath(path), mJournalFolder(journalFolder)
{
}

bool SafeFileWriter::NeedsInPlace(const QString &path)
{
    const QFileInfo info(path);
    // A missing file has nothing to overwrite, so it takes the QSaveFile way.
    if (!info.isFile() || !info.isWritable())
        return false;
    const QFileInfo folder(info.absolutePath());
#ifdef Q_OS_UNIX
    // The limit counts encoded bytes here: 125 Cyrillic letters in UTF-8 take 250, and 7 more
    // exceed 255.
    const int nameLength = int(QFile::encodeName(info.fileName()).size());
#else
    const int nameLength = int(info.fileName().size());
#endif
    return !folder.isWritable() || nameLength + TemporarySuffixLength > LongestName(folder.absoluteFilePath());
}

bool SafeFileWriter::WriteAll(QIODevice &device, const char *bytes, qint64 size)
{
    while (size > 0) {
        const qint64 written = device.write(bytes, size);
        // Zero counts as failure too, or the loop might never end.
        if (written <= 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

bool SafeFileWriter::Write(const SaveJournal::Producer &produce)
{
    mReason.clear();
    if (IsSpecialFile(mPath)) {
        mReason = SpecialFileReason();
        return false;
    }
    if (NeedsInPlace(mPath)) {
        SaveJournal journal(mJournalFolder);
        return journal.WriteInPlace(mPath, produce, &mReason);
    }

    QSaveFile file(mPath);
    // The error is taken when it happens: committing a file that failed
    // part-way would leave only a vaguer one.
    if (!file.open(QIODevice::WriteOnly) || !produce(file) || !file.flush()) {
        mReason = FileErrorReason(file, mPath);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        mReason = FileErrorReason(file, mPath);
        return false;
    }
    return true;
}
