#pragma once

#include "model/appstate.h"
#include "model/mapview.h"
#include "settings/settings.h"

#include <QDialog>

class ArchiveListModel;
class Prompts;
class QLabel;
class QListWidget;
class QPushButton;
class QTabBar;
class QTreeView;

// "Архив карт": every archived map with its date, rooms, explored share and
// a small picture. The chosen map can be opened as the current map or
// merged into it (the window then closes), taken out of the archive into
// the folder beside it and put back from there, and the archive can be
// checked for what recognition would stumble on.
class ArchiveWindow : public QDialog
{
    Q_OBJECT
public:
    // `archiveFolder`: the archive the window shows.
    // `settings` is kept by reference and read when a map is opened or
    // merged: it must outlive the window, so a temporary is refused.
    ArchiveWindow(AppState &state, MapView &view, Prompts &prompts, const Settings &settings,
                  const QString &archiveFolder, QWidget *parent = nullptr);
    ArchiveWindow(AppState &, MapView &, Prompts &, const Settings &&, const QString &, QWidget * = nullptr) = delete;

    ArchiveListModel *Model() const { return mModel; }

    // The buttons' work, on the chosen row.
    void OpenChosen();
    void MergeChosen();
    // Out of the archive on its first tab, back into it on the second.
    void MoveChosen();
    void RunCheck();
    // 0: the archive, 1: the maps taken out of it.
    void ShowShelf(int shelf);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString Chosen() const;
    void UpdateButtons();

    AppState &mState;
    MapView &mView;
    Prompts &mPrompts;
    const Settings &mSettings;
    QString mArchive;
    QString mRemoved;
    int mShelf = 0;

    ArchiveListModel *mModel = nullptr;
    QTabBar *mShelves = nullptr;
    QTreeView *mList = nullptr;
    QLabel *mStatus = nullptr;
    QPushButton *mOpen = nullptr;
    QPushButton *mMerge = nullptr;
    QPushButton *mMove = nullptr;
    QLabel *mCheckSummary = nullptr;
    QListWidget *mProblems = nullptr;
    QPushButton *mMoveProblem = nullptr;
};
