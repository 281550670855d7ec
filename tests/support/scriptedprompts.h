#pragma once

#include "model/prompts.h"

#include <QQueue>
#include <QStringList>

// Prompts for tests: answers come from queues filled by the test, and every
// text shown is recorded. An unscripted question is answered No, an
// unscripted file or folder dialog is cancelled.
class ScriptedPrompts : public Prompts
{
public:
    QQueue<bool> Answers;
    QQueue<QString> FileNames;
    QQueue<QString> Folders;

    QStringList Shown;      // every information text, in order
    QStringList Asked;      // every question text, in order
    int FileDialogs = 0;

    void Information(const QString &text) override { Shown.append(text); }
    bool Question(const QString &text) override
    {
        Asked.append(text);
        return Answers.isEmpty() ? false : Answers.dequeue();
    }
    QString OpenFileName(const QString &, const QString &) override { return NextFile(); }
    QString SaveFileName(const QString &, const QString &) override { return NextFile(); }
    QString Folder(const QString &) override { return Folders.isEmpty() ? QString() : Folders.dequeue(); }

private:
    QString NextFile()
    {
        ++FileDialogs;
        return FileNames.isEmpty() ? QString() : FileNames.dequeue();
    }
};
