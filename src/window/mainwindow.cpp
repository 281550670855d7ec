/*
 * Builds the map's window and joins its parts. Mouse events from the map view arrive here and
 * become a selection, a drag or a deletion; menus and buttons call the slots, and changed settings
 * come back through SettingsModel's signals. An edit made here runs a model function first and is
 * then committed to the history. Erasing and reapplying a room's changes wait for short
 * single-shot timers, so they run after the event that asked for them. mState.NeedsRedraw is a
 * note that Activated turns into one redraw.
 */
#include "mainwindow.h"
#include "imageexport.h"

#include "cursorfile.h"
#include "findpanel.h"
#include "legendpanel.h"
#include "mapscene.h"
#include "mapundo.h"
#include "mapstatusbar.h"
#include "mapwidget.h"
#include "render/picturecache.h"
#include "render/programfont.h"
#include "sharecommands.h"
#include "viewmenu.h"
#include "routeoverlay.h"

#include "mapfiles/archive.h"
#include "mapfiles/mapfile.h"
#include "model/allocator.h"
#include "model/centring.h"
#include "model/clock.h"
#include "model/deletion.h"
#include "model/growth.h"
#include "model/prompts.h"
#include "model/roomrules.h"
#include "recognition/recognition.h"
#include "recognition/recognitioncache.h"
#include "dialogs/statisticsdialog.h"
#include "settings/settingsmodel.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QToolButton>

// The order of building matters. The view comes before the toolbar, the legend and the compass,
// since later children of the client area lie above earlier ones. BuildMenu reads the toolbar's
// and the legend's heights and the status bar's action, so those exist before it; the compass is
// placed by the legend; the cursors and the hint picture need the view and the toolbar's button.
MainWindow::MainWindow(MapDocument &document, SettingsModel &settings, Prompts &prompts, const Clock &clock,
                       const DataFolders &folders, QWidget *parent)
    : QMainWindow(parent), mDocument(document), mState(document.State()), mSettingsModel(settings), mSettings(settings.Values()),
      mPrompts(prompts), mClock(clock),
      mDataDir(folders.Shipped), mPlayerDir(folders.Player)
{
    // The toolbar glyphs, legend pictures and compass are built in.
    Q_INIT_RESOURCE(artwork);
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Вельмарь"));
    setFont(ProgramFont(11));

    // The client area opens at its smallest size, the one the toolbar and
    // the legend are laid out for; a larger one shows more of the map.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setMinimumSize(MapScene::ClientWidth, MapScene::ClientHeight);
    client->resize(MapScene::ClientWidth, MapScene::ClientHeight);
    setCentralWidget(client);

    mScene = new MapScene(mDataDir, this);
    mScene->SetWindowFont(ProgramFont(11));
    mView = new MapWidget(mScene, client);
    mView->setGeometry(0, 0, MapScene::ClientWidth, MapScene::ClientHeight);
    mView->SetHintProvider([this](int room) { return RoomHint(room); });
    // Looks the map up at each call, so replacing mState.CurrentMap needs no new provider. The
    // pointer is null while there is no map.
    mView->SetMapProvider([this]() -> const TMap * { return mState.CurrentMap.get(); });
    // HandMode reads the hand button, which BuildToolbar makes further down, so nothing may ask
    // this before then.
    mView->SetKeepPictureWhen([this] { return HandMode(); });
    // The drawing follows every step, undo and redo of the document (a
    // deletion changes its neighbours' corridors too), and what the scene
    // sees of edits between them.
    connect(&mDocument, &MapDocument::RoomsChanged, mView, &MapWidget::OnRoomsChanged);
    // Hints show while any window of the program is active, also when the
    // focus is in a dialog left open beside the map; Qt by itself shows them
    // only in the active window.
    auto followApplication = [this](Qt::ApplicationState state) {
        setAttribute(Qt::WA_AlwaysShowToolTips, state == Qt::ApplicationActive);
    };
    // The signal tells only of changes, so the state at the start is applied by hand.
    followApplication(QGuiApplication::applicationState());
    connect(qApp, &QGuiApplication::applicationStateChanged, this, followApplication);

    mHistory = new MapHistory(mDocument, *mScene, this);
    BuildToolbar();
    BuildLegend();

    mCompass = new QLabel(client);
    mCompass->setObjectName(QStringLiteral("Image7"));
    mCompass->setAttribute(Qt::WA_TransparentForMouseEvents);
    mCompass->setPixmap(QPixmap(QStringLiteral(":/artwork/compass.png")));
    // Without its picture the label still gets a size, 63 by 55, for PlaceCompass to reckon with.
    mCompass->resize(mCompass->pixmap().size().isEmpty() ? QSize(63, 55) : mCompass->pixmap().size());
    mCompass->hide();
    ApplyCompass(false);

    mStatusLine = new MapStatusBar(mView, mDocument, this);
    setStatusBar(mStatusLine);
    BuildMenu();
    // The client area is watched rather than the window: showing a dock or hiding the status bar
    // changes its size while the window's stays the same.
    client->installEventFilter(this);

    mEraseTimer = new QTimer(this);
    mEraseTimer->setObjectName(QStringLiteral("Timer1"));
    mEraseTimer->setSingleShot(true);
    // The question about a deletion comes from the event loop, once the click itself has been
    // dealt with.
    mEraseTimer->setInterval(10);
    connect(mEraseTimer, &QTimer::timeout, this, &MainWindow::DeleteAfterEraseClick);
    mReapplyTimer = new QTimer(this);
    mReapplyTimer->setObjectName(QStringLiteral("Timer2"));
    mReapplyTimer->setSingleShot(true);
    mReapplyTimer->setInterval(10);
    connect(mReapplyTimer, &QTimer::timeout, this, &MainWindow::ReapplyAfterRoomDialog);
    // The memory of a map this big is given back when it goes; a smaller
    // one's stays for the next map. Not at once: a load that replaces a big
    // map by another takes the freed memory up again, and giving it back in
    // between would make the new map pay a page fault for every page.
    constexpr int BigMapRooms = 20000;
    mMemoryTimer = new QTimer(this);
    mMemoryTimer->setObjectName(QStringLiteral("MemoryTimer"));
    mMemoryTimer->setSingleShot(true);
    mMemoryTimer->setInterval(3000);
    connect(mMemoryTimer, &QTimer::timeout, this, [] { ReturnFreedMemory(); });
    // start() on a running timer begins its three seconds again, so two big maps gone in quick
    // succession lead to one return of memory, after the second.
    connect(mScene, &MapScene::MapItemsDestroyed, this, [this](int rooms) {
        if (rooms >= BigMapRooms)
            mMemoryTimer->start();
    });

    mRoomMenu = new QMenu(this);
    mRoomMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *ingredients = mRoomMenu->addAction(QStringLiteral("&Список ингр-ов"));
    ingredients->setObjectName(QStringLiteral("N23121"));
    // A room with no ingredients yet opens the entry, one that has some opens the view. Nothing
    // happens without a selected room, which also keeps the index below valid.
    connect(ingredients, &QAction::triggered, this, [this] {
        const int room = mState.SelectedRoom();
        if (room < 0)
            return;
        if (mState.CurrentMap->Rooms[room].Ingredients.isEmpty())
            emit IngredientEntryRequested();
        else
            emit IngredientViewRequested();
    });
    QAction *comment = mRoomMenu->addAction(QStringLiteral("&Комментарий"));
    comment->setObjectName(QStringLiteral("N11"));
    // Activated follows the signal at once, so if a slot connected directly has set NeedsRedraw,
    // the map is redrawn without waiting for the window to be activated again.
    connect(comment, &QAction::triggered, this, [this] {
        emit CommentRequested();
        Activated();
    });
    mRoutes = new RouteOverlay(mDocument, *mScene, mPrompts, *this);
    mRoutes->AddToMenu(*mRoomMenu);
    mFind = new FindPanel(
        mDocument, *mScene, mView, mSettings, mPrompts, [this] { return ArchiveDir(); },
        [this](const QString &path) { OpenMap(path); }, *this);
    mFind->SetMergeMap([this](const QString &folder, const QString &name) { MergeArchived(folder, name); });

    // Whether the map can be recognised is asked after every redraw.
    auto followMap = [this] { mAnalyse->setEnabled(CanRecognise(mState)); };
    connect(mScene, &MapScene::MapRedrawn, this, followMap);
    connect(mHistory, &MapHistory::Applied, this, followMap);
    connect(mScene, &MapScene::PictureError, this, &MainWindow::ShowError);
    connect(mView, &MapWidget::Pressed, this, &MainWindow::MouseDown);
    connect(mView, &MapWidget::Released, this, &MainWindow::MouseUp);
    connect(mView, &MapWidget::Clicked, this, &MainWindow::RoomClick);
    // On the frame a double click counts as one more single click, so it selects or erases;
    // elsewhere it asks for the room's dialog. In hand mode both ways do nothing.
    connect(mView, &MapWidget::DoubleClicked, this, [this](const QPoint &pos, bool onFrame) {
        if (onFrame)
            RoomClick(pos);
        else
            RoomDblClick(pos);
    });
    connect(mView, &MapWidget::ContextMenuRequested, this, &MainWindow::ShowContextMenu);

    connect(&mSettingsModel, &SettingsModel::RoomHelpChanged, this, &MainWindow::ShowHintMode);
    LoadCursors();
    // Gives the button its first picture; later ones come with RoomHelpChanged.
    ShowHintMode(0);
}

MainWindow::~MainWindow() = default;

void MainWindow::BuildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *file = bar->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("N1"));
    // Makes an action that runs a MainWindow slot taking nothing. An empty key sequence leaves the
    // action without a shortcut.
    auto add = [this](QMenu *menu, const char *name, const QString &text, QKeySequence keys,
                      void (MainWindow::*slot)()) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(file, "N5", QStringLiteral("&Новая карта"), QKeySequence::New, &MainWindow::NewMap);
    add(file, "N2", QStringLiteral("&Загрузить карту"), QKeySequence::Open, &MainWindow::LoadMap);
    add(file, "N3", QStringLiteral("&Сохранить карту"), QKeySequence::Save, &MainWindow::SaveMap);
    add(file, "N6", QStringLiteral("&Очистить карту"), QKeySequence(), &MainWindow::ClearMap);
    add(file, "NStatistics", QStringLiteral("Статис&тика лабиринта"), QKeySequence(Qt::CTRL | Qt::Key_I),
        &MainWindow::ShowStatistics);
    add(file, "NArchive", QStringLiteral("&Архив карт"), QKeySequence(), &MainWindow::ShowArchive);
    add(file, "NFind", QStringLiteral("На&йти комнату"), QKeySequence::Find, &MainWindow::ShowFind);
    add(file, "NExportImage", QStringLiteral("&Экспорт изображения…"), QKeySequence(), &MainWindow::ExportImage);
    // Made without `add`, because it closes the window through QWidget::close and its pointer is
    // needed below by the sharing commands. Closing goes through closeEvent, which saves the
    // geometry and quits.
    QAction *quit = file->addAction(QStringLiteral("Зак&рыть"));
    quit->setObjectName(QStringLiteral("N4"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);
    mShare = new ShareCommands(mState, *mScene, *mView, *mHistory, mPrompts, mSettings, mClock,
                               [this] { return ArchiveDir(); }, this);
    mShare->AddToMenu(file, quit);
    mHistory->BuildMenu(bar);
    // The margins are the strips at the top and bottom that the toolbar and the legend cover. They
    // can be taken once, since LayOutClientArea changes the widths of both but keeps their
    // heights.
    auto *view = new ViewMenu(mView, mDocument, QMargins(0, mToolbar->height(), 0, mLegend->height()), this);
    view->addSeparator();
    view->addAction(mStatusLine->ToggleAction());
    bar->addMenu(view);

    QAction *settings = bar->addAction(QStringLiteral("&Настройки"));
    settings->setObjectName(QStringLiteral("N7"));
    connect(settings, &QAction::triggered, this, [this] {
        emit SettingsRequested();
        Activated();
    });
    QAction *about = bar->addAction(QStringLiteral("&О программе..."));
    about->setObjectName(QStringLiteral("N8"));
    connect(about, &QAction::triggered, this, &MainWindow::AboutRequested);

    // F10 opens the first menu, as in other programs; Alt and a menu's
    // underlined letter open that menu.
    auto *menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("NMenuKey"));
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    // The action is in no menu, so it is added to the window itself; otherwise its shortcut would
    // have no widget to work in.
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, bar, [bar] {
        if (!bar->actions().isEmpty())
            bar->setActiveAction(bar->actions().constFirst());
    });
}

// Puts a button of 23 by 22 pixels at `x` on the toolbar, which must exist already. A null glyph
// leaves it without an icon and an empty hint without a tooltip. It takes no focus, so a click
// leaves the keyboard where it was.
QToolButton *MainWindow::AddButton(const char *name, int x, const QString &hint, const char *glyph,
                                   bool toggle)
{
    auto *button = new QToolButton(mToolbar);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setGeometry(x, 4, 23, 22);
    button->setIconSize(QSize(16, 16));
    if (glyph)
        button->setIcon(QIcon(QStringLiteral(":/artwork/%1").arg(QString::fromLatin1(glyph))));
    if (!hint.isEmpty())
        button->setToolTip(hint);
    button->setCheckable(toggle);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void MainWindow::BuildToolbar()
{
    mToolbar = new QFrame(centralWidget());
    mToolbar->setObjectName(QStringLiteral("CoolBar1"));
    mToolbar->setGeometry(0, 0, 661, 33);
    mToolbar->setAutoFillBackground(true);
    static_cast<QFrame *>(mToolbar)->setFrameShape(QFrame::StyledPanel);

    connect(AddButton("SpeedButton3", 4, QStringLiteral("Новая карта"), "new.png", false),
            &QToolButton::clicked, this, &MainWindow::NewMap);
    connect(AddButton("SpeedButton4", 33, QStringLiteral("Загрузить карту"), "open.png", false),
            &QToolButton::clicked, this, &MainWindow::LoadMap);
    connect(AddButton("SpeedButton5", 62, QStringLiteral("Сохранить карту"), "save.png", false),
            &QToolButton::clicked, this, &MainWindow::SaveMap);
    connect(AddButton("WholeMapButton", 91, QStringLiteral("Показать всю карту"), "wholemap.png", false),
            &QToolButton::clicked, mView, &MapWidget::ShowWholeMap);
    connect(AddButton("SpeedButton7", 120, QStringLiteral("Центрировать карту"), "centre.png", false),
            &QToolButton::clicked, this, &MainWindow::Centre);
    mHand = AddButton("SpeedButton1", 150, QStringLiteral("Перемещение карты"), "hand.png", true);
    connect(mHand, &QToolButton::toggled, this, &MainWindow::HandToggled);
    mErase = AddButton("SpeedButton2", 180, QStringLiteral("Удаление комнаты"), "erase.png", true);
    connect(mErase, &QToolButton::toggled, this, &MainWindow::EraseToggled);
    mNumbering = AddButton("SpeedButton8", 236, QStringLiteral("Автоматическая нумерация комнат"),
                           "autonumber.png", true);
    // The button and the setting follow each other: a click writes the setting, and a changed
    // setting presses the button through SetAutonumerationButton, which blocks the button's signal
    // so that the change does not come round again.
    connect(mNumbering, &QToolButton::toggled, &mSettingsModel, &SettingsModel::SetAutonumeration);
    connect(&mSettingsModel, &SettingsModel::AutonumerationChanged, this, &MainWindow::SetAutonumerationButton);
    mCompassButton = AddButton("SpeedButton9", 264, QString(), "compass_button.png", true);
    mCompassButton->setIconSize(QSize(19, 17));
    // The toolbar's toggle shows or hides the compass at once; the settings
    // window's check box only when that window closes.
    connect(mCompassButton, &QToolButton::toggled, this, [this](bool down) {
        mSettingsModel.SetShowKompas(down);
        ApplyCompass(down);
        update();
    });
    connect(&mSettingsModel, &SettingsModel::ShowKompasChanged, this, &MainWindow::SetCompassButton);
    // The cache belongs to one archive folder.
    connect(&mSettingsModel, &SettingsModel::ArchivePathChanged, this, [this] { mRecognitionCache.reset(); });
    mHintButton = AddButton("SpeedButton10", 293, QString(), nullptr, false);
    connect(mHintButton, &QToolButton::clicked, this, &MainWindow::CycleHintMode);
    connect(AddButton("SpeedButton11", 431, QStringLiteral("Сохранить карту в архив"), "archive.png", false),
            &QToolButton::clicked, this, &MainWindow::ArchiveSave);
    mAnalyse = AddButton("SpeedButton6", 464, QString(), nullptr, false);
    // Replaces the narrow geometry from AddButton, as this button shows text instead of a glyph.
    mAnalyse->setGeometry(464, 4, 185, 22);
    mAnalyse->setText(QStringLiteral("Проанализировать лабиринт"));
    // Stays off until a redraw or a step applied by the history finds, through CanRecognise, that
    // the map can be recognised.
    mAnalyse->setEnabled(false);
    connect(mAnalyse, &QToolButton::clicked, this, &MainWindow::Recognise);
}

void MainWindow::BuildLegend()
{
    mLegend = new LegendPanel(centralWidget());
    // The place at the opening size. LayOutClientArea later sets its position and width anew and
    // keeps the height of 71.
    mLegend->setGeometry(0, 432, 661, 71);
}

// Fills the cursors by the numbers SetCursorNumber takes: 0 the arrow, 1 the hand, 2 the eraser. A
// file that can't be read leaves the arrow in its place, so the mode still works.
void MainWindow::LoadCursors()
{
    mCursors[0] = QCursor(Qt::ArrowCursor);
    bool ok = false;
    mCursors[1] = ReadCursor(mDataDir + QStringLiteral("HANDCURSOR.cur"), &ok);
    if (!ok)
        mCursors[1] = QCursor(Qt::ArrowCursor);
    mCursors[2] = ReadCursor(mDataDir + QStringLiteral("ERASECURSOR.cur"), &ok);
    if (!ok)
        mCursors[2] = QCursor(Qt::ArrowCursor);
}

void MainWindow::SetCursorNumber(int number)
{
    mCursor = number;
    // The number is held within 0 to 2 for the lookup only; mCursor keeps it as given.
    mView->viewport()->setCursor(mCursors[qBound(0, number, 2)]);
}

// The button itself is the state, so unchecking it ends the mode even when its signal is blocked.
// Erasing has a flag of its own, mEraseMode, which has to be changed along with its button.
bool MainWindow::HandMode() const
{
    return mHand->isChecked();
}

void MainWindow::HandToggled(bool down)
{
    if (down) {
        // Goes back to the saved cursor before saving. Coming from erase mode with 0 saved and 2
        // shown, this saves 0 again; saving straight away would keep 2, and the eraser's cursor
        // would return when the hand is released.
        SetCursorNumber(mSavedCursor);
        mSavedCursor = mCursor;
        SetCursorNumber(1);
        update();
        {
            // Unblocked, this would run EraseToggled(false), which puts the saved cursor back
            // while the hand is down. As that slot doesn't run, the flag is cleared below.
            const QSignalBlocker blocker(mErase);
            mErase->setChecked(false);
        }
        mEraseMode = false;
    } else {
        SetCursorNumber(mSavedCursor);
    }
}

void MainWindow::EraseToggled(bool down)
{
    if (down) {
        mEraseMode = true;
        // The same order as in HandToggled, so that the hand's cursor is never the one saved here.
        SetCursorNumber(mSavedCursor);
        mSavedCursor = mCursor;
        SetCursorNumber(2);
        // Keeps HandToggled(false) from replacing the eraser's cursor just set. No flag needs
        // clearing, since HandMode asks the button.
        const QSignalBlocker blocker(mHand);
        mHand->setChecked(false);
    } else {
        mEraseMode = false;
        SetCursorNumber(mSavedCursor);
    }
}

void MainWindow::ShowHintMode(int mode)
{
    // Stored before the picture is read, so a missing file doesn't stop the cycle: the button
    // keeps its old picture, the error is shown and the next click goes on from the new mode.
    mHintMode = mode;
    const QString path = mDataDir + QStringLiteral("ing_%1.bmp").arg(mode);
    QImageReader reader(path);
    const QImage glyph = reader.read();
    if (glyph.isNull()) {
        ShowError(QStringLiteral("Не удалось загрузить рисунок «%1»: %2")
                      .arg(QStringLiteral("ing_%1.bmp").arg(mode), reader.errorString()));
        return;
    }
    mHintButton->setIcon(QIcon(KeyedPixmap(glyph)));
}

void MainWindow::CycleHintMode()
{
    // Steps 0, 1, 2, 3 and back to 0. The mode is only handed to the settings here; the button's
    // picture changes when RoomHelpChanged calls ShowHintMode.
    const int mode = mHintMode >= 3 ? 0 : mHintMode + 1;
    mSettingsModel.SetRoomHelp(mode);
}

void MainWindow::SetAutonumerationButton(bool down)
{
    const QSignalBlocker blocker(mNumbering);
    mNumbering->setChecked(down);
}

void MainWindow::SetCompassButton(bool down)
{
    // Blocked, or the button's toggled signal would write the setting again and show or hide the
    // compass at once.
    const QSignalBlocker blocker(mCompassButton);
    mCompassButton->setChecked(down);
}

void MainWindow::ApplyCompass(bool visible)
{
    PlaceCompass();
    mCompass->setVisible(visible);
    // Keeps the compass above the map and whatever else shares the client area.
    mCompass->raise();
}

void MainWindow::PlaceCompass()
{
    // Lower right corner, above the legend, whatever frame the system draws:
    // the frame is taken as the fixed one the outer width adds to the
    // client area's opening width, so the compass keeps its distance from
    // the map area's bottom-right corner.
    const int right = centralWidget()->width() + (OuterWidth - MapScene::ClientWidth);
    // With the area 100 pixels wider the compass moves 100 to the right. Its height is reckoned
    // from the legend's top, so the legend has to be in place first.
    mCompass->move(right - mCompass->width() - 5, mLegend->y() - mCompass->height() - 5);
}

void MainWindow::LayOutClientArea()
{
    // The map fills the client area; the toolbar stays across its top and
    // the legend across its bottom, each as wide as the area, with its
    // controls where they are at the opening size.
    const QSize area = centralWidget()->size();
    mView->setGeometry(0, 0, area.width(), area.height());
    mToolbar->setGeometry(0, 0, area.width(), mToolbar->height());
    mLegend->setGeometry(0, area.height() - mLegend->height(), area.width(), mLegend->height());
    // Comes last because it reads the legend's new position.
    PlaceCompass();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        LayOutClientArea();
    // The resize is only looked at and passed on, so the client area still handles it itself.
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ShowError(const QString &text)
{
    mPrompts.Information(text);
}

void MainWindow::RedrawIfMap()
{
    if (mState.CurrentMap)
        mScene->RedrawMap(*mState.CurrentMap);
}

int MainWindow::HitTestRooms(const QPoint &p)
{
    // The leading :: reaches the free function, which the member of the same name would otherwise
    // hide. Without a map the answer is -1, which the callers take as no room.
    return mState.CurrentMap ? ::HitTestRooms(*mState.CurrentMap, p.x(), p.y()) : -1;
}

void MainWindow::RoomClick(const QPoint &pos)
{
    if (HandMode())
        return;
    const int hit = HitTestRooms(pos);
    if (mEraseMode) {
        // The frame moves to the room the question is about, which stays
        // the marked one the deletion takes.
        if (hit >= 0) {
            mScene->ShowSelectionMarker(*mState.CurrentMap, hit);
            mState.CurrentMap->Rooms[size_t(hit)].Selected = true;
        }
        // Started on a miss as well: DeleteAfterEraseClick also releases the button, so one click
        // ends erase mode wherever it lands.
        mEraseTimer->start();
        return;
    }
    if (hit >= 0)
        mScene->ShowSelectionMarker(*mState.CurrentMap, hit);
}

void MainWindow::RoomDblClick(const QPoint &pos)
{
    if (HandMode())
        return;
    HitTestRooms(pos);
    emit RoomDialogRequested();
    Activated();
}

void MainWindow::MouseDown(const QPoint &pos)
{
    if (HandMode()) {
        // Only the start is noted; the rooms are moved once, in MouseUp.
        mDragStart = pos;
        mDragging = true;
    }
}

void MainWindow::MouseUp(const QPoint &pos)
{
    // A press at the client point (0, 0) starts a drag like any other.
    if (!mDragging)
        return;
    if (HandMode()) {
        // The difference is taken backwards and negated again in the call: a drag from (10, 10) to
        // (30, 15) gives dx -20 and dy -5, and MoveMap gets 20 and 5, the way the mouse went.
        const int dx = mDragStart.x() - pos.x();
        const int dy = mDragStart.y() - pos.y();
        MoveMap(mState, *mScene, -dx, -dy);
        // After MoveMap, so that the history finds the map already moved.
        mHistory->CommitDrag();
    }
    mDragStart = QPoint();
    // Ends the drag even when the hand was released in the middle of it; the map then stays where
    // it was.
    mDragging = false;
}

void MainWindow::ShowContextMenu(const QPoint &clientPos, const QPoint &globalPos)
{
    // The client point finds the room and the global one places the menu. The route entries are
    // prepared before the menu is shown and get -1 when no room is under the mouse.
    mRoutes->PrepareMenu(HitTestRooms(clientPos));
    mRoomMenu->popup(globalPos);
}

// Ends erase mode after one click, whether or not a room was deleted; only a deletion done is
// committed and redrawn.
void MainWindow::DeleteAfterEraseClick()
{
    mEraseTimer->stop();
    // Drawn again: the statistics, the find panel and a route follow it.
    if (DeleteSelectedRoom(mState, *mScene, mPrompts)) {
        mHistory->Commit(QStringLiteral("Удаление комнаты"));
        RedrawIfMap();
    }
    {
        // EraseToggled stays out of this; the cursor and the flag it would set are seen to just
        // below.
        const QSignalBlocker blocker(mErase);
        mErase->setChecked(false);
    }
    SetCursorNumber(mSavedCursor);
    mEraseMode = false;
}

void MainWindow::StartReapplyTimer()
{
    mReapplyTimer->start();
}

// Runs ten milliseconds after StartReapplyTimer. The window comes to the front first; the commit
// follows the reapplying, so that the step takes in what that changes.
void MainWindow::ReapplyAfterRoomDialog()
{
    mReapplyTimer->stop();
    raise();
    activateWindow();
    ReapplySelectedRooms(mState, *mScene);
    mHistory->Commit(QStringLiteral("Изменение комнаты"));
}

void MainWindow::Activated()
{
    if (mState.NeedsRedraw)
        RedrawIfMap();
    // Cleared even without a map, so an old note can't cause a redraw once a map appears.
    mState.NeedsRedraw = false;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The size, place and state go with the settings, for the next start;
    // a store that cannot be written is passed over.
    SaveWindowGeometry(saveGeometry());
    QMainWindow::closeEvent(event);
    // Ends the program even if another window, such as the key list, is still open.
    QCoreApplication::quit();
}

void MainWindow::changeEvent(QEvent *event)
{
    // The event comes both when the window becomes active and when it stops being so; only the
    // first counts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Activated();
    QMainWindow::changeEvent(event);
}

QString MainWindow::RoomHint(int room) const
{
    // The view's room number may be -1 or belong to a map that has since gone, so it is checked
    // against the current one. An empty text means no hint.
    if (!mState.CurrentMap || room < 0 || room >= mState.CurrentMap->RoomCount())
        return QString();
    return ::RoomHint(mState.CurrentMap->Rooms[size_t(room)], mSettings.roomhelp);
}
