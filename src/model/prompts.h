#pragma once

#include <QString>

// Everything the program asks or tells the player. The window implements it
// with message boxes and file dialogs; tests script the answers.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // A message with an OK button.
    virtual void Information(const QString &text) = 0;
    // A confirmation with Yes and No; true only for Yes.
    virtual bool Question(const QString &text) = 0;
    // Advice the player may take or leave, in an information box (not a
    // warning) with Yes and No; true only for Yes. Without a box of its own
    // it is asked as Question.
    virtual bool InformationQuestion(const QString &text) { return Question(text); }
    // A confirmation about the map file at `mapPath`, which the window may
    // show beside the text; otherwise asked as Question.
    virtual bool QuestionAboutMap(const QString &text, const QString &mapPath)
    {
        Q_UNUSED(mapPath);
        return Question(text);
    }
    // A confirmation about one room of the map, which the window names
    // under the text (`room`: "Комната 31"; empty when it has no number);
    // otherwise asked as Question.
    virtual bool QuestionAboutRoom(const QString &text, const QString &room)
    {
        Q_UNUSED(room);
        return Question(text);
    }
    // A message with OK and one more button, `action`; true when the player
    // pressed `action`. Without such a box it is told as Information.
    virtual bool InformationWithAction(const QString &text, const QString &action)
    {
        Q_UNUSED(action);
        Information(text);
        return false;
    }
    // File dialogs; an empty result means the player cancelled.
    virtual QString OpenFileName(const QString &filter, const QString &defaultSuffix) = 0;
    virtual QString SaveFileName(const QString &filter, const QString &defaultSuffix) = 0;
    // Folder browser, opened at `start` (a folder the player chose before);
    // empty on cancel.
    virtual QString Folder(const QString &title, const QString &start = QString()) = 0;
    // Work that can take a moment on a large map or archive (reading,
    // writing, searching the archive) runs between these two calls, never
    // with a question or message open; the window shows a busy cursor.
    virtual void BeginWork() {}
    virtual void EndWork() {}
};

// Runs `work` between BeginWork and EndWork and gives back its result.
template <class Work>
auto WhileWorking(Prompts &prompts, Work &&work)
{
    struct Ending
    {
        Prompts &prompts;
        ~Ending() { prompts.EndWork(); }
    };
    prompts.BeginWork();
    const Ending ending{prompts};
    return work();
}
