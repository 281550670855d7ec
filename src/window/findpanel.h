#pragma once

#include "model/roomqueries.h"

#include "mapmarks.h"

#include <functional>
#include <vector>

class MapScene;
class MapWidget;
class Prompts;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMainWindow;
class QPushButton;
class RoomRingsItem;
class FoundRoomsModel;
struct AppState;
class MapDocument;
struct Settings;

// "Поиск": a panel beside the map that finds rooms by a text (in the
// number, comment or ingredient list, any case) and by what they hold. The
// list follows every keystroke and every change of the map; every room
// found gets a ring on the map. Choosing one frames it and moves the map so
// that it is in view; F3 and Shift+F3 step through them. The same query
// searches the archive, and a map found there opens in place of the
// current one, after the question a new map asks.
class FindPanel : public SideDock
{
    Q_OBJECT

public:
    // `mapArea` is the widget that shows the scene; the panel brings rooms
    // into the part of it that the toolbar and the legend leave free. The
    // panel docks, hidden, at the right of `window`, which takes its F3 and
    // Shift+F3. `archiveFolder` names the archive at the moment it is
    // searched; `openMap` opens an archived map the player chose (after the
    // panel has asked whether to lose the current one).
    FindPanel(MapDocument &document, MapScene &scene, MapWidget *mapArea, const Settings &settings, Prompts &prompts,
              std::function<QString()> archiveFolder, std::function<void(const QString &path)> openMap,
              QMainWindow &window);
    // Shows the panel with the focus in its text.
    void Open();
    ~FindPanel() override;

    // The query the controls make.
    RoomQuery Query() const;
    // Whether the query asks anything at all: an empty one finds nothing
    // (rather than every room).
    static bool AsksSomething(const RoomQuery &query);

    // Runs the query on the current map again.
    void Search();
    const std::vector<qint32> &Hits() const { return mHits; }
    // The hit stepped to or chosen last (-1: none), an index into Hits().
    int Current() const { return mCurrent; }
    // Frames the hit at `index` and brings it into view.
    void Choose(int index);
    void Next();
    void Previous();

    // The rings on the map (null while nothing is found).
    const RoomRingsItem *Rings() const { return mRings; }

    // Searches the archive with the current query.
    void SearchArchive();
    // The entries with hits: file name and the Ids of the rooms matched.
    struct ArchivedMap
    {
        QString File;
        int Rooms = 0;
        std::vector<qint32> Ids;
    };
    const std::vector<ArchivedMap> &ArchiveHits() const { return mArchiveHits; }
    // Opens the archived map at `index` of ArchiveHits(), replacing the
    // current one when the player agrees.
    void OpenArchived(int index);
    // Merges the archived map at `index` of ArchiveHits() into the current
    // one, as the archive window's "Подгрузить" does, through `mergeMap`
    // (given the archive folder and the entry's name).
    void MergeArchived(int index);
    void SetMergeMap(std::function<void(const QString &folder, const QString &name)> mergeMap)
    {
        mMergeMap = std::move(mergeMap);
    }
    // What was found in the archived map at `index` of ArchiveHits(): its
    // file and the first rooms matched, each as the list of the current
    // map describes it. Reads that map.
    QString DescribeArchived(int index) const;

    // The text a room is listed with.
    static QString Describe(const RoomBody &room, const RoomQuery &query);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void BuildControls();
    void ShowRings();
    void DropRings();
    // Moves the map, as a hand drag would, when the room is out of view.
    void BringIntoView(int room);

    AppState &mState;
    MapScene &mScene;
    MapWidget *mMapArea;
    const Settings &mSettings;
    Prompts &mPrompts;
    std::function<QString()> mArchiveFolder;
    std::function<void(const QString &)> mOpenMap;
    std::function<void(const QString &, const QString &)> mMergeMap;
    // The query the listed hits were found with.
    RoomQuery mArchiveQuery;
    // The archive the listed hits were found in.
    QString mSearchedFolder;

    QLineEdit *mText = nullptr;
    QCheckBox *mExit = nullptr;
    QCheckBox *mUnexplored = nullptr;
    QComboBox *mFountain = nullptr;
    QComboBox *mGolems = nullptr;
    QComboBox *mTreasure = nullptr;
    QComboBox *mMark = nullptr;
    QLabel *mCount = nullptr;
    QListView *mResults = nullptr;
    FoundRoomsModel *mModel = nullptr;
    QLabel *mArchiveCount = nullptr;
    QListWidget *mArchiveList = nullptr;
    QLabel *mArchiveFound = nullptr;
    QPushButton *mOpenArchived = nullptr;
    QPushButton *mMergeArchived = nullptr;
    QAction *mNext = nullptr;
    QAction *mPrevious = nullptr;

    std::vector<qint32> mHits;
    int mCurrent = -1;
    RoomRingsItem *mRings = nullptr;
    std::vector<ArchivedMap> mArchiveHits;
};
