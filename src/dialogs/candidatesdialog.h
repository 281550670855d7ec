#pragma once

#include "recognition/explanation.h"

#include <QDialog>
#include <QSize>

class QLabel;
class QListWidget;
class QPushButton;

// "Подходящие карты": shown after the message that several archived maps
// fit. Lists the candidates (the date their file name gives, their rooms, a
// small picture of each, and which ones hold the same bytes), says which
// room to explore next to tell them apart, and lets the player pick one to
// merge as a single found map is merged. Closing changes nothing.
class CandidatesDialog : public QDialog
{
    Q_OBJECT
public:
    // The size of each candidate's picture.
    static constexpr QSize PictureSize{240, 180};

    CandidatesDialog(const AppState &state, const QString &archiveFolder,
                     const RecognitionExplanation &explanation, QWidget *parent = nullptr);

    // The chosen candidate's entry name after "Подгрузить" (Accepted), else empty.
    QString Chosen() const { return mChosen; }

    // The advice shown: which room to explore, as the player reads it.
    static QString AdviceText(const AppState &state, const RecognitionExplanation &explanation);
    // The date an archive file's name gives (seconds since 1970), or the name.
    static QString DateOfName(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *mList = nullptr;
    QPushButton *mMerge = nullptr;
    QString mChosen;
};
