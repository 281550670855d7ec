#pragma once

class Prompts;
class SaveJournal;

// At start: for each save the journal holds as interrupted, asks whether to
// finish it ("Сохранение файла «…» было прервано ... Закончить
// сохранение?"). Yes writes the new content, No puts the old one back. A
// failure is told, and the save stays in the journal to be offered again.
void OfferInterruptedSaves(Prompts &prompts, SaveJournal &journal);
