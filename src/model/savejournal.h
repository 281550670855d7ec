#pragma once

#include <QList>
#include <QString>

#include <functional>

class QIODevice;

// Writes a file in place (over its own bytes, for a file in a folder where
// no new file can be made) so that a write cut short at any moment, by a
// crash, a kill or a power cut, never leaves the player without a whole
// file: before the file is touched, the new content and a copy of the old
// one are made whole on disk in the journal folder, with a record naming
// the file. The record goes once the file holds the whole new content. A
// record still there at the next start is an interrupted save, which can be
// finished (the new content written again) or undone (the old put back).
//
// In the folder, for each save <id>: <id>.new (the new content), <id>.old
// (the old content; none when there was no file), <id>.save (the record:
// the file's path in UTF-8, a line feed, "old" or "none") and <id>.lock,
// held while a process works on the save.
class SaveJournal
{
public:
    // One interrupted save.
    struct Entry
    {
        QString Id;
        QString Target;     // the file being written
        QString NewCopy;    // the whole content that was being saved
    };

    // Writes the whole content into the device given; false when a write
    // failed (the device holds the error).
    using Producer = std::function<bool(QIODevice &)>;

    // `folder` need not exist yet; it is made when first needed.
    explicit SaveJournal(const QString &folder = DefaultFolder());

    // "recovery" in the player's local data folder (AppLocalDataLocation).
    static QString DefaultFolder();

    QString Folder() const { return mFolder; }

    // Writes the content `produce` gives over the regular file `path` (made
    // when missing) in place. On failure `*reason` tells why in Russian;
    // the old content is put back when the file was touched, and if even
    // that fails the save stays in the journal as interrupted.
    bool WriteInPlace(const QString &path, const Producer &produce, QString *reason);

    // The interrupted saves whose file does not hold the new content. A
    // record whose file already does is forgotten, as are copies left
    // without a record (their save was cut before touching the file).
    // Saves another running process is working on are left alone.
    QList<Entry> Interrupted();

    // Writes the new content of `entry` in place and forgets the save.
    bool Finish(const Entry &entry, QString *reason);
    // Puts the old content back (removes the file when there was none
    // before) and forgets the save.
    bool Undo(const Entry &entry, QString *reason);

private:
    QString Path(const QString &id, const char *suffix) const;
    bool Apply(const QString &source, const QString &target, QString *reason);
    void Forget(const QString &id);

    QString mFolder;
};
