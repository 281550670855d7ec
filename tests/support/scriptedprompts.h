#pragma once

#include "model/prompts.h"

#include <QQueue>
#include <QStringList>
#include <initializer_list>

// A queue that can also be filled at once: prompts.Answers = {true, false};
template <typename T>
class ScriptQueue : public QQueue<T>
{
public:
    ScriptQueue &operator=(std::initializer_list<T> items)
    {
        this->clear();
        for (const T &item : items)
            this->enqueue(item);
        return *this;
    }
};

// Prompts for tests: answers come from queues filled by the test, and every
// text shown is recorded. An unscripted question is answered No, an
// unscripted file or folder dialog is cancelled.
class ScriptedPrompts : public Prompts
{
public:
    ScriptQueue<bool> Answers;
    ScriptQueue<QString> FileNames;
    ScriptQueue<QString> Folders;

    QStringList Shown;      // every information text, in order
    QStringList Asked;      // every question text, in order
    QStringList AskedInInformationBox; // those of them asked as advice
    QStringList AskedAboutMaps; // the map file of each question about one
    QStringList AskedAboutRooms; // the room named by each question about one
    QStringList Actions;    // the extra button of each message that had one
    int FileDialogs = 0;
    int Works = 0;          // BeginWork calls
    bool Working = false;   // between BeginWork and EndWork
    bool PromptedWhileWorking = false;

    void Information(const QString &text) override
    {
        PromptedWhileWorking |= Working;
        Shown.append(text);
    }
    bool Question(const QString &text) override
    {
        PromptedWhileWorking |= Working;
        Asked.append(text);
        return Answers.isEmpty() ? false : Answers.dequeue();
    }
    bool InformationQuestion(const QString &text) override
    {
        AskedInInformationBox.append(text);
        return Question(text);
    }
    bool QuestionAboutMap(const QString &text, const QString &mapPath) override
    {
        AskedAboutMaps.append(mapPath);
        return Question(text);
    }
    bool QuestionAboutRoom(const QString &text, const QString &room) override
    {
        AskedAboutRooms.append(room);
        return Question(text);
    }
    // Shown as Information; the action is taken when the next answer is Yes.
    bool InformationWithAction(const QString &text, const QString &action) override
    {
        Actions.append(action);
        Information(text);
        return Answers.isEmpty() ? false : Answers.dequeue();
    }
    void BeginWork() override
    {
        ++Works;
        Working = true;
    }
    void EndWork() override { Working = false; }
    QString OpenFileName(const QString &, const QString &) override { return NextFile(); }
    QString SaveFileName(const QString &, const QString &) override { return NextFile(); }
    QStringList FolderStarts; // where each folder browser opened
    QString Folder(const QString &, const QString &start) override
    {
        FolderStarts.append(start);
        PromptedWhileWorking |= Working;
        return Folders.isEmpty() ? QString() : Folders.dequeue();
    }

private:
    QString NextFile()
    {
        PromptedWhileWorking |= Working;
        ++FileDialogs;
        return FileNames.isEmpty() ? QString() : FileNames.dequeue();
    }
};
