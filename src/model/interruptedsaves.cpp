#include "interruptedsaves.h"

#include "prompts.h"
#include "savejournal.h"

#include <QDir>

void OfferInterruptedSaves(Prompts &prompts, SaveJournal &journal)
{
    const QList<SaveJournal::Entry> entries = WhileWorking(prompts, [&] { return journal.Interrupted(); });
    for (const SaveJournal::Entry &entry : entries) {
        const QString target = QDir::toNativeSeparators(entry.Target);
        const bool finish = prompts.Question(
            QStringLiteral("Сохранение файла «%1» было прервано, и файл мог остаться неполным. "
                           "Закончить сохранение? Если нет, в файле будет то, что было в нём до сохранения.")
                .arg(target));
        QString reason;
        const bool done = WhileWorking(prompts, [&] {
            return finish ? journal.Finish(entry, &reason) : journal.Undo(entry, &reason);
        });
        if (done)
            continue;
        if (finish)
            prompts.Information(QStringLiteral("Не удалось сохранить файл «%1»: %2. Сохранявшееся содержимое лежит в «%3».")
                                    .arg(target, reason, QDir::toNativeSeparators(entry.NewCopy)));
        else
            prompts.Information(QStringLiteral("Не удалось вернуть файлу «%1» прежнее содержимое: %2")
                                    .arg(target, reason));
    }
}
