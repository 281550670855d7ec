#pragma once

#include "savejournal.h"

#include <QString>

class QIODevice;

// Writes a whole file so that a failed or interrupted write never leaves the
// player without one. Normally through QSaveFile: a temporary file beside the
// target, renamed over it once whole. Where that cannot work but the file
// itself can be written (a folder that takes no new file, or a name too long
// to get a temporary name beside it), in place through a SaveJournal.
// Something that exists and is neither a regular file nor a folder (a
// device, a pipe, a socket) is refused, never replaced.
class SafeFileWriter
{
public:
    explicit SafeFileWriter(const QString &path, const QString &journalFolder = SaveJournal::DefaultFolder());

    // Writes the content `produce` gives. False on failure, with the reason
    // in ErrorReason().
    bool Write(const SaveJournal::Producer &produce);

    // Why the last Write failed, in Russian: "нет доступа (Permission
    // denied)", "это не файл", ...
    QString ErrorReason() const { return mReason; }

    // Writes all of `bytes`, going on after a short write, so that a disk
    // that fills part-way reports its own error (a short write sets none).
    static bool WriteAll(QIODevice &device, const char *bytes, qint64 size);

    // Whether a save of `path` has to go in place.
    static bool NeedsInPlace(const QString &path);

private:
    QString mPath;
    QString mJournalFolder;
    QString mReason;
};
