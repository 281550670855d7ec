#pragma once

#include <QList>
#include <QString>

#include <functional>

class QIODevice;

// Writes files in place (over their own bytes, for a file in a folder where
// no new file can be made, or for several files that must change together)
// so that a write cut short at any moment, by a crash, a kill or a power
// cut, never leaves the player without a whole copy: before any file is
// touched, the new contents and copies of the old ones are made whole on
// disk in the journal folder, with a record naming the files. The record
// goes once every file holds its whole new content. A record still there
// later is an interrupted save, which can be finished (the new contents
// written again) or undone (the old ones put back).
//
// In the folder, for each save <id>: <id>.new and <id>.old for its first
// file, <id>.<k>.new and <id>.<k>.old for the file k = 1, 2, ... (no .old
// when a file did not exist), <id>.save (the record) and <id>.lock, held
// while a process works on the save. The record is either two lines (the
// first file's path in UTF-8, "old" or "none") or the line
// "velmar-journal 2" followed by three lines a file: its path, "old" or
// "none", and the sizes of its new and old copies. Copies a record does not
// vouch for are never used to write over a file: a save whose record or
// copies are damaged is kept aside whole in the folder damaged/<id>.
class SaveJournal
{
public:
    // One file of an interrupted save.
    struct File
    {
        QString Target;     // the file being written
        QString NewCopy;    // the whole content that was being saved
        QString OldCopy;    // what the file held before (when HadOld)
        bool HadOld = false;
        bool NewWhole = false;  // the new copy is there, of its size
        bool OldWhole = false;  // the old copy is there, of its size (or none was needed)
    };

    // One interrupted save.
    struct Entry
    {
        QString Id;
        QString Target;     // the first file's (empty when the record is unreadable)
        QString NewCopy;
        QList<File> Files;  // empty: the record cannot be read

        // Whether every new copy is whole, so the save can be finished.
        bool CanFinish() const;
        // Whether every old copy is whole, so the files can be put back.
        bool CanUndo() const;
    };

    // Writes the whole content into the device given; false when a write
    // failed (the device holds the error).
    using Producer = std::function<bool(QIODevice &)>;

    // One file to write and its content.
    struct Part
    {
        QString Path;
        Producer Produce;
    };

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

    // The same for several files that belong together: afterwards either
    // every file holds its new content or every file its old one (a save
    // cut short is put right by Finish or Undo). Nothing is touched unless
    // every file can be written.
    bool WriteTogether(const QList<Part> &parts, QString *reason);

    // The interrupted saves whose files do not hold the new contents. A
    // record whose files already do is forgotten, as are copies left
    // without any record (their save was cut before touching a file).
    // Saves another running process is working on are left alone.
    QList<Entry> Interrupted();

    // Writes the new contents of `entry` in place and forgets the save.
    // Refused unless CanFinish().
    bool Finish(const Entry &entry, QString *reason);
    // Puts the old contents back (removes a file that was not there before)
    // and forgets the save. Refused unless CanUndo().
    bool Undo(const Entry &entry, QString *reason);
    // Moves the record and every copy of the save into the folder
    // damaged/<id> of the journal, touching no file the save was writing;
    // `*where` is that folder.
    bool KeepAside(const Entry &entry, QString *where, QString *reason);

private:
    QString Path(const QString &id, const char *suffix) const;
    QString CopyPath(const QString &id, int file, const char *suffix) const;
    bool Apply(const QString &source, const QString &target, QString *reason);
    void Forget(const QString &id);
    QList<File> ReadRecord(const QString &id) const;

    QString mFolder;
};
