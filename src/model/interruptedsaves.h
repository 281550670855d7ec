#pragma once

#include "savejournal.h"

#include <QStringList>

#include <functional>

class Prompts;

// At start: for each save the journal holds as interrupted, asks whether to
// finish it ("Сохранение файла «…» было прервано ... Закончить
// сохранение?"). Yes writes the new content, No puts the old one back. A
// failure is told, and the save stays in the journal to be offered again.
// A save whose record or copies are damaged is not asked about: no answer
// could be kept safely. Its files are left as they are, everything the
// journal holds of it is kept aside, and the player is told where.
void OfferInterruptedSaves(Prompts &prompts, SaveJournal &journal);

// Without asking, settles the interrupted saves that `pick` chooses: each
// is finished when its new copies are whole, else kept aside as above (the
// files are left as they are). Gives one line in Russian for each save
// settled, saying what became of it.
QStringList SettleInterruptedSaves(SaveJournal &journal,
                                   const std::function<bool(const SaveJournal::Entry &)> &pick);

// Whether the interrupted save `entry` was writing `path`.
bool WasWriting(const SaveJournal::Entry &entry, const QString &path);
