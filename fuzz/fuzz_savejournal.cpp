// Feeds arbitrary journal folders to the save journal's reader: a record
// (the saved file's name and a word), the new copy, the old copy and the
// saved file itself, each from the input. The first byte picks what is
// there and whether an interrupted save is then finished or undone; the
// next three give the lengths of the first parts (scaled), the rest is cut
// into the parts in turn.
//
// Only the journal's own folder and one file inside the fuzzer's folder are
// ever written: a record naming any other file is only read (compared), as
// the reader does at start, never finished or undone.

#include "fuzzsupport.h"

#include "model/savejournal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t control = data[0];
    QByteArray rest(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));
    auto take = [&rest](int length) {
        const QByteArray part = rest.left(length);
        rest.remove(0, part.size());
        return part;
    };
    const QByteArray recordTail = take(data[1]);
    const QByteArray fresh = take(data[2] * 4);
    const QByteArray old = take(data[3] * 4);
    const QByteArray current = rest;

    const QString journalFolder = Folder().filePath(QStringLiteral("journal"));
    QDir(journalFolder).removeRecursively();
    Check(QDir().mkpath(journalFolder));
    const QString target = Folder().filePath(QStringLiteral("saved.map"));
    QFile::remove(target);
    if (control & 1)
        Put(target, current);
    // The record names the fuzzer's own file, or is the input's bytes alone.
    const QByteArray record = (control & 2) ? target.toUtf8() + recordTail : recordTail;
    if (control & 4)
        Put(journalFolder + QStringLiteral("/a1.save"), record);
    if (control & 8)
        Put(journalFolder + QStringLiteral("/a1.new"), fresh);
    if (control & 16)
        Put(journalFolder + QStringLiteral("/a1.old"), old);
    if (control & 32) // a second save of the same file
        Put(journalFolder + QStringLiteral("/b2.save"), target.toUtf8() + "\nnone\n");

    SaveJournal journal(journalFolder);
    const QList<SaveJournal::Entry> entries = journal.Interrupted();
    for (const SaveJournal::Entry &entry : entries) {
        Check(!entry.Target.isEmpty() && !entry.Id.isEmpty());
        Check(entry.NewCopy.startsWith(journalFolder + QLatin1Char('/')));
        if (entry.Target != target)
            continue;
        QString reason;
        if (control & 64) {
            const QByteArray wanted = Contents(entry.NewCopy);
            if (journal.Finish(entry, &reason))
                Check(Contents(target) == wanted);
            else
                Check(!reason.isEmpty());
        } else if (!journal.Undo(entry, &reason)) {
            Check(!reason.isEmpty());
        }
    }
    // Whatever was answered, the journal never offers more than it held.
    Check(journal.Interrupted().size() <= entries.size());
    return 0;
}
