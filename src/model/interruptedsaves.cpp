/*
 * Settles saves that the journal still holds as interrupted and words in Russian what became of
 * them. One path asks the player about each save and then finishes or undoes it; the other asks
 * nothing, finishes the saves its caller picks and returns the lines to show. Both hand a damaged
 * save to the same helper, which has the journal move the remains aside, and they share the code
 * that names the files.
 */
#include "interruptedsaves.h"

#include "prompts.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// "файла «a»" or "файлов «a» и «b»".
QString FilesText(const SaveJournal::Entry &entry)
{
    // Needs at least one file, since takeLast() must not be called on an empty list; the
    // kept-aside texts test for an empty entry before coming here.
    QStringList names;
    for (const SaveJournal::File &file : entry.Files)
        names.append(QStringLiteral("«%1»").arg(Shown(file.Target)));
    if (names.size() == 1)
        return QStringLiteral("файла %1").arg(names.first());
    // The last name is split off for the "и", the others are joined by commas: a, b, c gives "«a»,
    // «b» и «c»".
    const QString last = names.takeLast();
    return QStringLiteral("файлов %1 и %2").arg(names.join(QStringLiteral(", ")), last);
}

// What the player is told of a damaged save once it is kept aside.
QString KeptAsideText(const SaveJournal::Entry &entry, const QString &where)
{
    if (entry.Files.isEmpty())
        return QStringLiteral("Найдено прерванное сохранение, запись о котором повреждена: неизвестно, какой файл "
                              "сохранялся. Ни один файл не изменён; всё, что осталось от сохранения, "
                              "перенесено в «%1».")
            .arg(Shown(where));
    // Both texts go into one arg() call, which fills the places in a single pass, so a %2 inside a
    // file name is not taken for a place to fill.
    return QStringLiteral("Сохранение %1 было прервано, а его копии в журнале неполны, поэтому ни одна из них не "
                          "записана поверх файла: файл оставлен как есть. Всё, что осталось от сохранения, "
                          "перенесено в «%2».")
        .arg(FilesText(entry), Shown(where));
}

QString KeepAside(SaveJournal &journal, const SaveJournal::Entry &entry)
{
    QString where;
    QString reason;
    // The caller gets a text to show either way; on failure it gives the reason and the journal's
    // folder.
    if (journal.KeepAside(entry, &where, &reason))
        return KeptAsideText(entry, where);
    return QStringLiteral("Прерванное сохранение %1 не удалось перенести в сторону: %2. Всё, что от него осталось, "
                          "лежит в «%3».")
        .arg(entry.Files.isEmpty() ? QStringLiteral("неизвестного файла") : FilesText(entry), reason,
             Shown(journal.Folder()));
}

} // namespace

bool WasWriting(const SaveJournal::Entry &entry, const QString &path)
{
    const QFileInfo wanted(path);
    for (const SaveJournal::File &file : entry.Files) {
        const QFileInfo target(file.Target);
        if (target.absoluteFilePath() == wanted.absoluteFilePath())
            return true;
        // The canonical path follows links, so two spellings of one file match here. It is empty
        // for a file that does not exist, hence the test: without it two different missing files
        // would compare equal.
        if (!target.canonicalFilePath().isEmpty() && target.canonicalFilePath() == wanted.canonicalFilePath())
            return true;
    }
    return false;
}

void OfferInterruptedSaves(Prompts &prompts, SaveJournal &journal)
{
    // The list is taken once, so a save that fails below and stays in the journal is not asked
    // about again in this loop.
    const QList<SaveJournal::Entry> entries = WhileWorking(prompts, [&] { return journal.Interrupted(); });
    for (const SaveJournal::Entry &entry : entries) {
        // Either answer may come, so both must be possible before asking; a save that could only
        // be finished is kept aside too.
        if (!entry.CanFinish() || !entry.CanUndo()) {
            prompts.Information(WhileWorking(prompts, [&] { return KeepAside(journal, entry); }));
            continue;
        }
        const QString files = FilesText(entry);
        const bool finish = prompts.Question(
            entry.Files.size() == 1
                ? QStringLiteral("Сохранение %1 было прервано, и файл мог остаться неполным. "
                                 "Закончить сохранение? Если нет, в файле будет то, что было в нём до сохранения.")
                      .arg(files)
                : QStringLiteral("Сохранение %1 было прервано, и файлы могли остаться неполными. "
                                 "Закончить сохранение? Если нет, в файлах будет то, что было в них до сохранения.")
                      .arg(files));
        QString reason;
        const bool done = WhileWorking(prompts, [&] {
            return finish ? journal.Finish(entry, &reason) : journal.Undo(entry, &reason);
        });
        if (done)
            continue;
        const QString first = Shown(entry.Target);
        if (finish && entry.Files.size() == 1)
            prompts.Information(QStringLiteral("Не удалось сохранить файл «%1»: %2. Сохранявшееся содержимое лежит в «%3».")
                                    .arg(first, reason, Shown(entry.NewCopy)));
        else if (finish)
            prompts.Information(QStringLiteral("Не удалось закончить сохранение %1: %2. Сохранявшееся содержимое лежит в «%3».")
                                    .arg(files, reason, Shown(journal.Folder())));
        else if (entry.Files.size() == 1)
            prompts.Information(QStringLiteral("Не удалось вернуть файлу «%1» прежнее содержимое: %2").arg(first, reason));
        else
            prompts.Information(QStringLiteral("Не удалось вернуть прежнее содержимое %1: %2").arg(files, reason));
    }
}

QStringList SettleInterruptedSaves(SaveJournal &journal,
                                   const std::function<bool(const SaveJournal::Entry &)> &pick)
{
    QStringList told;
    for (const SaveJournal::Entry &entry : journal.Interrupted()) {
        if (!pick(entry))
            continue;
        // Only CanFinish() counts here, unlike in OfferInterruptedSaves: this path never undoes,
        // so it does not need the old copies.
        if (!entry.CanFinish()) {
            told.append(KeepAside(journal, entry));
            continue;
        }
        QString reason;
        if (journal.Finish(entry, &reason))
            told.append(QStringLiteral("Сохранение %1, прерванное раньше, закончено.").arg(FilesText(entry)));
        else
            told.append(QStringLiteral("Прерванное раньше сохранение %1 не удалось закончить: %2. Сохранявшееся "
                                       "содержимое лежит в «%3».")
                            .arg(FilesText(entry), reason, Shown(journal.Folder())));
    }
    return told;
}
