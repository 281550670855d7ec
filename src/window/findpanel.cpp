/*
 * Searches the rooms of the current map and the maps of the archive for what the panel's controls
 * ask. A change of a control, an edit of the map or showing the panel leads to Search, which
 * refills mHits, resets the list model and redraws the rings on the map. mHits, holding room
 * indices, and mCurrent, a position in it or -1, are shared by the list, the rings and the
 * stepping, so they change together. The archive is searched only when its button is pressed. Its
 * results keep the folder and the query they came from, whatever the controls say later.
 */
#include "findpanel.h"

#include "model/mapdocument.h"

#include "mapmarks.h"
#include "mapscene.h"
#include "mapwidget.h"

#include "dialogs/candidatesdialog.h"
#include "mapfiles/archive.h"
#include "mapfiles/mapfile.h"
#include "model/appstate.h"
#include "model/nullmapview.h"
#include "model/prompts.h"
#include "recognition/archivefind.h"

#include <QAbstractListModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

// The rooms found, listed on demand: a big map can have tens of thousands.
class FoundRoomsModel : public QAbstractListModel
{
public:
    FoundRoomsModel(const AppState &state, QObject *parent) : QAbstractListModel(parent), mState(state) {}

    // Keeps a pointer to the panel's vector, not a copy, so it has to be called after each change
    // of that vector. The reset makes the view drop its rows and ask for the count and the texts
    // again.
    void Reset(const std::vector<qint32> *hits, const RoomQuery &query)
    {
        beginResetModel();
        mHits = hits;
        mQuery = query;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent) const override
    {
        // The list is flat: a valid parent is a row, and rows have no children.
        return parent.isValid() || !mHits ? 0 : int(mHits->size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The panel changes the vector before it calls Reset, so a row the view still knows may
        // lie past the end.
        if (role != Qt::DisplayRole || !mHits || !mState.CurrentMap || index.row() >= int(mHits->size()))
            return {};
        const qint32 room = (*mHits)[size_t(index.row())];
        // A hit is a room index, and a hidden panel does not search again after an edit, so the
        // index may no longer exist in the map.
        if (room < 0 || room >= mState.CurrentMap->RoomCount())
            return {};
        return FindPanel::Describe(mState.CurrentMap->Rooms[size_t(room)], mQuery);
    }

private:
    const AppState &mState;
    const std::vector<qint32> *mHits = nullptr;
    RoomQuery mQuery;
};

namespace {

// In the order of a room's Fountain values, which start at 1: value 3 is FountainNames[2],
// «Удача». The combo box has its "any" entry in front, so there the index equals the value.
const char *const FountainNames[] = {"Релаксация", "Выздоровление", "Удача", "Возбуждение", "Внимание"};

// The `any` entry comes first and gets index 0. Query passes the index on as it is, and
// AsksSomething reads 0 as no condition. The box has no parent until its layout is installed on a
// widget.
QComboBox *Choices(const char *name, const QString &any, const QStringList &kinds)
{
    auto *box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->addItem(any);
    box->addItems(kinds);
    return box;
}

// The line of `text` that holds `part`, cut to a glance.
QString Excerpt(const QString &text, const QString &part)
{
    const qsizetype at = text.indexOf(part, 0, Qt::CaseInsensitive);
    if (at < 0)
        return QString();
    // Widens the match to both ends of its line. In "сундук\r\nзолото тут" the part "зол" is found
    // at 8; begin stays there, because a line break precedes it, and end runs from 11 to 18,
    // giving "золото тут".
    qsizetype begin = at, end = at + part.size();
    while (begin > 0 && text[begin - 1] != QLatin1Char('\r') && text[begin - 1] != QLatin1Char('\n'))
        --begin;
    while (end < text.size() && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
        ++end;
    QString line = text.mid(begin, end - begin).simplified();
    // The limit counts the ellipsis: a line of 60 characters keeps its first 47 and gets the
    // ellipsis as the 48th.
    constexpr int Glance = 48;
    if (line.size() > Glance)
        line = line.left(Glance - 1) + QChar(0x2026);
    return line;
}

} // namespace

FindPanel::FindPanel(MapDocument &document, MapScene &scene, MapWidget *mapArea, const Settings &settings,
                     Prompts &prompts, std::function<QString()> archiveFolder,
                     std::function<void(const QString &)> openMap, QMainWindow &window)
    : SideDock(QStringLiteral("Поиск"), &window), mState(document.State()), mScene(scene), mMapArea(mapArea),
      mSettings(settings), mPrompts(prompts), mArchiveFolder(std::move(archiveFolder)), mOpenMap(std::move(openMap))
{
    setObjectName(QStringLiteral("FindPanel"));
    // Without the floatable feature the panel can change sides but not become a window of its own.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    BuildControls();

    mNext = new QAction(QStringLiteral("Следующая найденная"), this);
    mNext->setObjectName(QStringLiteral("FindNext"));
    mNext->setShortcut(QKeySequence(Qt::Key_F3));
    mNext->setShortcutContext(Qt::WindowShortcut);
    connect(mNext, &QAction::triggered, this, &FindPanel::Next);
    mPrevious = new QAction(QStringLiteral("Предыдущая найденная"), this);
    mPrevious->setObjectName(QStringLiteral("FindPrevious"));
    mPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    mPrevious->setShortcutContext(Qt::WindowShortcut);
    connect(mPrevious, &QAction::triggered, this, &FindPanel::Previous);
    window.addDockWidget(Qt::RightDockWidgetArea, this);
    hide();
    // The shortcuts belong to the main window as well, so F3 and Shift+F3 work while the focus is
    // on the map and not in the panel.
    window.addAction(mNext);
    window.addAction(mPrevious);

    // The hits follow the document: the same query is asked again after
    // every step, undo or redo, and of a map that took another's place.
    auto searchAgain = [this] {
        // A hidden panel skips the search; showEvent makes up for it.
        if (isVisible())
            Search();
    };
    connect(&document, &MapDocument::RoomsChanged, this, searchAgain);
    connect(&document, &MapDocument::MapMoved, this, searchAgain);
    connect(&document, &MapDocument::MapReplaced, this, [this] {
        // The hits are indices into the map that is gone. If mCurrent were kept, Search would take
        // room 7 of the old map for room 7 of the new one and keep it as the current room. The
        // model is reset for a hidden panel too, so that it lists nothing of the old map.
        mHits.clear();
        mCurrent = -1;
        mModel->Reset(&mHits, Query());
        if (isVisible())
            Search();
    });
    // The rings are the scene's: they go with the map's items.
    connect(&mScene, &MapScene::MapItemsDestroyed, this, [this] { mRings = nullptr; });
}

FindPanel::~FindPanel() = default;

// Showing a hidden panel runs Search through showEvent; one already visible only comes to the
// front and takes the focus.
void FindPanel::Open()
{
    show();
    raise();
    mText->setFocus();
}

// Builds the controls from top to bottom and connects them at the end. The widgets are made
// without a parent and get one from the layout of `body`. Called once by the constructor, after
// mState is set, since the list model takes it.
void FindPanel::BuildControls()
{
    auto *body = new SideDockBody(this);
    auto *column = new QVBoxLayout(body);
    mText = new QLineEdit;
    mText->setObjectName(QStringLiteral("FindText"));
    mText->setPlaceholderText(QStringLiteral("номер, комментарий, ингредиенты"));
    mText->setClearButtonEnabled(true);
    column->addWidget(mText);

    auto *form = new QFormLayout;
    mExit = new QCheckBox(QStringLiteral("Выход"));
    mExit->setObjectName(QStringLiteral("FindExit"));
    mUnexplored = new QCheckBox(QStringLiteral("Не исследована"));
    mUnexplored->setObjectName(QStringLiteral("FindUnexplored"));
    auto *flags = new QHBoxLayout;
    flags->addWidget(mExit);
    flags->addWidget(mUnexplored);
    form->addRow(flags);
    QStringList fountains;
    for (const char *name : FountainNames)
        fountains << QString::fromUtf8(name);
    mFountain = Choices("FindFountain", QStringLiteral("любой"), fountains);
    form->addRow(QStringLiteral("Фонтан:"), mFountain);
    mGolems = Choices("FindGolems", QStringLiteral("любые"),
                      {QStringLiteral("Слабые"), QStringLiteral("Сильные"), QStringLiteral("Большая группа")});
    form->addRow(QStringLiteral("Големы:"), mGolems);
    mTreasure = Choices("FindTreasure", QStringLiteral("любое"),
                        {QStringLiteral("Ценные"), QStringLiteral("Не очень ценные")});
    form->addRow(QStringLiteral("Сокровище:"), mTreasure);
    mMark = Choices("FindMark", QStringLiteral("любая"), {});
    // The "any" entry holds index 0, so mark k sits at index k.
    for (int k = 1; k <= 4; ++k)
        mMark->addItem(QIcon(QStringLiteral(":/artwork/mark%1.png").arg(k)), QString::number(k));
    form->addRow(QStringLiteral("Пометка:"), mMark);
    column->addLayout(form);

    mCount = new QLabel;
    mCount->setObjectName(QStringLiteral("FindCount"));
    column->addWidget(mCount);
    mResults = new QListView;
    mResults->setObjectName(QStringLiteral("FindResults"));
    // The view measures one row and takes the rest to be alike. Otherwise it would ask the model
    // for the text of every hit just to lay the list out.
    mResults->setUniformItemSizes(true);
    mResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mModel = new FoundRoomsModel(mState, this);
    mResults->setModel(mModel);
    column->addWidget(mResults, 2);

    auto *archive = new QPushButton(QStringLiteral("Искать в архиве"));
    archive->setObjectName(QStringLiteral("FindInArchive"));
    column->addWidget(archive);
    mArchiveCount = new QLabel;
    mArchiveCount->setObjectName(QStringLiteral("ArchiveCount"));
    mArchiveCount->setWordWrap(true);
    column->addWidget(mArchiveCount);
    mArchiveList = new QListWidget;
    mArchiveList->setObjectName(QStringLiteral("ArchiveResults"));
    mArchiveList->setToolTip(QStringLiteral("Двойной щелчок открывает карту"));
    column->addWidget(mArchiveList, 1);
    // What the chosen map holds that was asked for, and what can be done
    // with it: open it in place of the current map, or merge it in.
    mArchiveFound = new QLabel;
    mArchiveFound->setObjectName(QStringLiteral("ArchiveFound"));
    mArchiveFound->setWordWrap(true);
    mArchiveFound->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(mArchiveFound);
    auto *archiveButtons = new QHBoxLayout;
    mOpenArchived = new QPushButton(QStringLiteral("&Открыть"));
    mOpenArchived->setObjectName(QStringLiteral("OpenFoundArchived"));
    mMergeArchived = new QPushButton(QStringLiteral("&Подгрузить"));
    mMergeArchived->setObjectName(QStringLiteral("MergeFoundArchived"));
    mMergeArchived->setToolTip(QStringLiteral("Добавить комнаты этой карты к текущей, как при распознавании"));
    archiveButtons->addWidget(mOpenArchived);
    archiveButtons->addWidget(mMergeArchived);
    column->addLayout(archiveButtons);
    // Nothing is chosen yet; the currentRowChanged handler below enables both buttons.
    mOpenArchived->setEnabled(false);
    mMergeArchived->setEnabled(false);
    setWidget(body);

    connect(mText, &QLineEdit::textChanged, this, &FindPanel::Search);
    connect(mExit, &QCheckBox::toggled, this, &FindPanel::Search);
    connect(mUnexplored, &QCheckBox::toggled, this, &FindPanel::Search);
    // Connected only after the boxes are filled: the first addItem moves a box from index -1 to 0,
    // and that signal would run Search before mModel and mCount exist.
    for (QComboBox *box : {mFountain, mGolems, mTreasure, mMark})
        connect(box, &QComboBox::currentIndexChanged, this, &FindPanel::Search);
    // Enter in the text field goes to the first room found.
    connect(mText, &QLineEdit::returnPressed, this, [this] {
        if (!mHits.empty())
            Choose(0);
    });
    // Activation covers the keyboard and clicked the single click. A double click can reach Choose
    // more than once with the same row, which ends in the same state.
    connect(mResults, &QListView::activated, this, [this](const QModelIndex &index) { Choose(index.row()); });
    connect(mResults, &QListView::clicked, this, [this](const QModelIndex &index) { Choose(index.row()); });
    connect(archive, &QPushButton::clicked, this, &FindPanel::SearchArchive);
    connect(mArchiveList, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { OpenArchived(mArchiveList->row(item)); });
    // Clearing the list gives row -1: the description becomes empty and both buttons go off.
    // Merging also needs a current map to add the rooms to.
    connect(mArchiveList, &QListWidget::currentRowChanged, this, [this](int row) {
        mArchiveFound->setText(DescribeArchived(row));
        mOpenArchived->setEnabled(row >= 0);
        mMergeArchived->setEnabled(row >= 0 && mState.CurrentMap != nullptr);
    });
    connect(mOpenArchived, &QPushButton::clicked, this, [this] { OpenArchived(mArchiveList->currentRow()); });
    connect(mMergeArchived, &QPushButton::clicked, this, [this] { MergeArchived(mArchiveList->currentRow()); });
}

RoomQuery FindPanel::Query() const
{
    RoomQuery query;
    query.Text = mText->text();
    query.Exit = mExit->isChecked();
    query.Unexplored = mUnexplored->isChecked();
    query.Fountain = mFountain->currentIndex();
    query.Golems = mGolems->currentIndex();
    query.Treasure = mTreasure->currentIndex();
    query.Mark = mMark->currentIndex();
    return query;
}

// Tells a query with no condition apart, so that an untouched panel does not list the whole map or
// read the whole archive.
bool FindPanel::AsksSomething(const RoomQuery &q)
{
    return !q.Text.isEmpty() || q.Exit || q.Unexplored || q.Fountain || q.Golems || q.Treasure || q.Mark;
}

// The line shown for a room in the results and in an archived map's description. Room 12 with an
// exit and fountain 3 gives "№ 12: выход, фонтан «Удача»"; with nothing to add, the number stands
// alone.
QString FindPanel::Describe(const RoomBody &room, const RoomQuery &query)
{
    QString text = room.Number.isEmpty() ? QStringLiteral("без номера") : QStringLiteral("№ %1").arg(room.Number);
    QStringList parts;
    if (!query.Text.isEmpty()) {
        // The comment is looked through before the ingredients, and the first field that holds the
        // text supplies the only excerpt.
        for (const QString *field : {&room.Comment, &room.Ingredients}) {
            const QString excerpt = Excerpt(*field, query.Text);
            if (!excerpt.isEmpty()) {
                parts << excerpt;
                break;
            }
        }
    }
    if (room.HasExit)
        parts << QStringLiteral("выход");
    // The range check guards the table index; a value outside 1 to 5 adds nothing.
    if (room.Fountain >= 1 && room.Fountain <= 5)
        parts << QStringLiteral("фонтан «%1»").arg(QString::fromUtf8(FountainNames[room.Fountain - 1]));
    if (room.Unexplored)
        parts << QStringLiteral("не исследована");
    if (!parts.isEmpty())
        text += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    return text;
}

// Asks the query again from scratch and brings the list, the count and the rings in line with the
// answer. It does not scroll the map, so it can run on each keystroke and after each edit.
void FindPanel::Search()
{
    const RoomQuery query = Query();
    // Remembers the room, not its place among the hits, since the place can shift. With hits 3, 8,
    // 12 and mCurrent 1 this is room 8; if the new hits are 8 and 12, mCurrent becomes 0.
    const qint32 was = mCurrent >= 0 ? mHits[size_t(mCurrent)] : -1;
    mHits.clear();
    mCurrent = -1;
    const bool asks = AsksSomething(query);
    if (mState.CurrentMap && asks)
        mHits = FindRooms(*mState.CurrentMap, query);
    // The room stepped to stays the current one while it is still found.
    if (was >= 0) {
        // The binary search relies on FindRooms giving the room indices in ascending order.
        const auto at = std::lower_bound(mHits.begin(), mHits.end(), was);
        if (at != mHits.end() && *at == was)
            mCurrent = int(at - mHits.begin());
    }
    // The reset also clears the view's current row, so it is set again afterwards. setCurrentIndex
    // emits neither clicked nor activated, so Choose is not called and the map stays where it is.
    mModel->Reset(&mHits, query);
    if (mCurrent >= 0)
        mResults->setCurrentIndex(mModel->index(mCurrent));
    if (!asks)
        mCount->setText(QStringLiteral("Введите текст или выберите, что должно быть в комнате."));
    else if (mHits.empty())
        mCount->setText(QStringLiteral("Таких комнат на карте нет."));
    else
        mCount->setText(QStringLiteral("Найдено комнат: %1").arg(mHits.size()));
    // Comes last because the rings take both mHits and mCurrent.
    ShowRings();
}

// Makes the rings match the hits, or removes them when there are no hits, no map or the panel is
// not visible. One item draws them all; it is made when first needed and reused until DropRings or
// the scene destroys it.
void FindPanel::ShowRings()
{
    if (mHits.empty() || !mState.CurrentMap || !isVisible()) {
        DropRings();
        return;
    }
    if (!mRings) {
        mRings = new RoomRingsItem;
        mScene.addItem(mRings);
    }
    const TMap &map = *mState.CurrentMap;
    // Positions from the map become scene positions by subtracting the scene's offset.
    const QPointF offset = mScene.Offset();
    std::vector<QPointF> centres;
    centres.reserve(mHits.size());
    for (qint32 room : mHits) {
        const RoomGrid::Position at = map.PositionOf(room);
        centres.push_back(QPointF(at.x, at.y) - offset);
    }
    // The centres are in the order of mHits, so a position among the hits also names its ring.
    // mCurrent may be -1 here.
    mRings->SetCentres(std::move(centres));
    mRings->SetCurrent(mCurrent);
}

void FindPanel::DropRings()
{
    // Deleting the item takes it out of its scene. The pointer must be cleared, as ShowRings makes
    // a new item only when it is null. When the scene has destroyed its items itself, the handler
    // in the constructor only clears the pointer, because a second delete would hit freed memory.
    delete mRings;
    mRings = nullptr;
}

// The one way to step to a hit, used by a click, Enter, Next and Previous: it marks the room,
// brings it into view and moves the current ring and the current row along. An index outside the
// hits is ignored.
void FindPanel::Choose(int index)
{
    if (!mState.CurrentMap || index < 0 || index >= int(mHits.size()))
        return;
    mCurrent = index;
    const qint32 room = mHits[size_t(index)];
    mScene.ShowSelectionMarker(*mState.CurrentMap, room);
    BringIntoView(room);
    if (mRings)
        mRings->SetCurrent(index);
    // After a click the row is already current; after F3 or Enter in the text field it may not be.
    if (mResults->currentIndex().row() != index)
        mResults->setCurrentIndex(mModel->index(index));
}

// Starts at the first hit when none is current and wraps at the end: with three hits, position 2
// leads to (2 + 1) % 3 = 0.
void FindPanel::Next()
{
    // A closed panel does not follow the map: its hits may be stale.
    if (isVisible() && !mHits.empty())
        Choose(mCurrent < 0 ? 0 : (mCurrent + 1) % int(mHits.size()));
}

// Wraps the other way: from the first hit, or from none, it goes to the last, so with three hits
// both 0 and -1 lead to 2.
void FindPanel::Previous()
{
    if (isVisible() && !mHits.empty())
        Choose(mCurrent <= 0 ? int(mHits.size()) - 1 : mCurrent - 1);
}

// Needs a current map and a room that exists in it; Choose checks the map and the position first.
void FindPanel::BringIntoView(int room)
{
    // The part of the map area between the toolbar and the legend, less a
    // margin of half a room step at the scale shown.
    const QRect free = mMapArea->UncoveredRect();
    const int half = qRound(35 * mMapArea->Scale());
    // In a small area at a large scale the margins can exceed the space: 100 pixels less 70 on
    // either side leaves no valid rectangle. The room is then centred without the test for being
    // inside.
    const QRect inner = free.adjusted(half, half, -half, -half);
    const RoomGrid::Position place = mState.CurrentMap->PositionOf(room);
    const QPointF at(place.x, place.y);
    // Only the view moves, as a scroll does: no room changes its place.
    if (inner.isValid() && inner.contains(mMapArea->AreaPosOf(at).toPoint()))
        return;
    // Centres on the uncovered part and not on the whole widget, so the room does not end up under
    // the toolbar or the legend.
    mMapArea->ShowClientAt(at, QRectF(free).center());
}

// Clears the old results before anything can return early, so that after an empty query or an
// error no maps of an earlier search remain listed.
void FindPanel::SearchArchive()
{
    const RoomQuery query = Query();
    mArchiveList->clear();
    mArchiveHits.clear();
    mArchiveFound->clear();
    // The descriptions are made later, when a row is chosen, and must use the query that found
    // these maps even if the controls have changed since.
    mArchiveQuery = query;
    if (!AsksSomething(query)) {
        mArchiveCount->setText(QStringLiteral("Введите текст или выберите, что должно быть в комнате."));
        return;
    }
    // Kept for the same reason: opening, merging and describing a result have to look in the
    // folder that was searched.
    mSearchedFolder = mArchiveFolder();
    const ArchiveFindResult result =
        WhileWorking(mPrompts, [&] { return FindInArchive(mSearchedFolder, query, mSettings); });
    if (!result.ok()) {
        mArchiveCount->setText(QString());
        mPrompts.Information(result.Error);
        return;
    }
    for (const ArchiveHit &hit : result.Maps) {
        // A row of the list serves as an index into mArchiveHits, so both grow together here, and
        // the list must not be sorted or filtered on its own.
        mArchiveHits.push_back(ArchivedMap{hit.File, int(hit.Rooms.size()), hit.Rooms});
        // Maps archived within one minute share their date: the file name
        // tells them apart.
        auto *item = new QListWidgetItem(QStringLiteral("%1 — комнат: %2 (%3)")
                                             .arg(CandidatesDialog::DateOfName(hit.File))
                                             .arg(hit.Rooms.size())
                                             .arg(hit.File));
        item->setToolTip(hit.File);
        mArchiveList->addItem(item);
    }
    QString count = result.Maps.empty() ? QStringLiteral("В архиве таких комнат нет.")
                                        : QStringLiteral("Карт в архиве: %1. Двойной щелчок открывает карту.")
                                              .arg(result.Maps.size());
    // Entries that are not readable maps are passed over; the archive check
    // names each of them.
    if (!result.Skipped.isEmpty())
        count += QStringLiteral(" Не прочитано записей архива: %1 (их покажет «Проверить архив»).")
                     .arg(result.Skipped.size());
    mArchiveCount->setText(count);
}

// The index is -1 when no row is chosen, and nothing happens then. The player is asked only if
// there is a map to lose.
void FindPanel::OpenArchived(int index)
{
    if (index < 0 || index >= int(mArchiveHits.size()))
        return;
    if (mState.CurrentMap && !mPrompts.Question(QStringLiteral("Карта этого лабиринта будет потеряна, продолжить?")))
        return;
    mOpenMap(ArchiveEntryPath(mSearchedFolder, mArchiveHits[size_t(index)].File));
}

// Does nothing until mMergeMap is set. It gets the folder and the file name apart, where mOpenMap
// takes one joined path.
void FindPanel::MergeArchived(int index)
{
    if (index < 0 || index >= int(mArchiveHits.size()) || !mMergeMap)
        return;
    mMergeMap(mSearchedFolder, mArchiveHits[size_t(index)].File);
}

// Loads the chosen map in full each time the row changes, into a state of its own with a view that
// is not the scene, so the current map is left alone.
QString FindPanel::DescribeArchived(int index) const
{
    if (index < 0 || index >= int(mArchiveHits.size()))
        return QString();
    const ArchivedMap &hit = mArchiveHits[size_t(index)];
    // The map as loading it would give, off the screen.
    AppState archived;
    NullMapView view;
    const Outcome loaded = WhileWorking(mPrompts, [&] {
        return LoadMap(archived, view, ArchiveEntryPath(mSearchedFolder, hit.File), LoadMode::Replace, mSettings);
    });
    // A map that cannot be loaded shows the reason in place of its rooms.
    if (!loaded.ok() || !archived.CurrentMap)
        return QStringLiteral("«%1»: %2").arg(hit.File, loaded.Error);
    constexpr size_t Shown = 5;
    QStringList rooms;
    // The file is read again after the search and may have changed in between, so each room index
    // is checked against the map just loaded. Of eight rooms, the first five are described and "и
    // ещё 3" follows.
    for (size_t k = 0; k < hit.Ids.size() && k < Shown; ++k)
        if (hit.Ids[k] >= 0 && hit.Ids[k] < archived.CurrentMap->RoomCount())
            rooms << Describe(archived.CurrentMap->Rooms[size_t(hit.Ids[k])], mArchiveQuery);
    if (hit.Ids.size() > Shown)
        rooms << QStringLiteral("и ещё %1").arg(hit.Ids.size() - Shown);
    return QStringLiteral("«%1»: %2").arg(hit.File, rooms.join(QStringLiteral("; ")));
}

// Catches up with the edits a hidden panel ignored. Qt already counts the widget as visible when
// this event arrives, so ShowRings draws the rings.
void FindPanel::showEvent(QShowEvent *event)
{
    SideDock::showEvent(event);
    Search();
}

// isVisibleTo tells the two ways of hiding apart: it is false when the panel itself was closed,
// and stays true when only the window around it was hidden.
void FindPanel::hideEvent(QHideEvent *event)
{
    SideDock::hideEvent(event);
    // Hidden with its window (a minimised window) it keeps its rings.
    if (!isVisibleTo(parentWidget()))
        DropRings();
}
