#pragma once

#include "model/prompts.h"

class QCoreApplication;
class QPixmap;
class QWidget;

// Gives Qt's own windows (the file dialogs, the buttons of message boxes)
// their Russian texts, from the translations installed with Qt. Without
// them those texts stay English; nothing else changes.
bool InstallQtRussianTexts(QCoreApplication &app);

// Prompts shown with message boxes and file dialogs over a parent window.
class QtPrompts : public Prompts
{
public:
    explicit QtPrompts(QWidget *parent = nullptr) : mParent(parent) {}
    void SetParent(QWidget *parent) { mParent = parent; }

    void Information(const QString &text) override;
    bool Question(const QString &text) override;
    bool InformationQuestion(const QString &text) override;
    // The question beside a small picture of the map file.
    bool QuestionAboutMap(const QString &text, const QString &mapPath) override;
    // The room's name under the question.
    bool QuestionAboutRoom(const QString &text, const QString &room) override;
    bool InformationWithAction(const QString &text, const QString &action) override;
    QString OpenFileName(const QString &filter, const QString &defaultSuffix) override;
    QString SaveFileName(const QString &filter, const QString &defaultSuffix) override;
    QString Folder(const QString &title, const QString &start = QString()) override;
    void BeginWork() override;
    void EndWork() override;

private:
    QString FileName(bool save, const QString &filter, const QString &defaultSuffix);
    bool Ask(const QString &text, bool asInformation, const QPixmap *picture = nullptr,
             const QString &detail = QString());
    QWidget *mParent;
};
