/*
 * Lets the user read and edit the walk's current room in a dock beside the map. Build wires the
 * controls to calls on the walk controller; its CurrentChanged signal leads to Refresh, which sets
 * the controls again from the map. The panel keeps no copy of the room, so between refreshes a
 * control shows only its own state. The event filter handles two moments outside this signal path:
 * the comment losing the focus and the window closing.
 */
#include "roompanel.h"

#include "walkcontroller.h"
#include "walkkeys.h"

#include "model/appstate.h"
#include "model/walk.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Keyed(const QString &text, const QString &key)
{
    return QStringLiteral("%1 (%2)").arg(text, key);
}

QComboBox *Choices(const QStringList &items)
{
    auto *box = new QComboBox;
    box->addItems(items);
    return box;
}

} // namespace

RoomPanel::RoomPanel(AppState &state, WalkController &walk, QWidget *mapArea, QMainWindow *window)
    : QDockWidget(QStringLiteral("Комната"), window), mState(state), mWalk(walk), mMapArea(mapArea),
      mWindow(window)
{
    // saveState and restoreState know a dock by its object name, so another name here would lose
    // the stored place of the panel.
    setObjectName(QStringLiteral("RoomPanel"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    Build();
    // restoreState places only docks the window already has, so the panel is added first. The hide
    // below is the default for a start without a stored layout; the restore may override it.
    window->addDockWidget(Qt::RightDockWidgetArea, this);
    hide();
    const QByteArray layout = LoadWindowLayout();
    if (!layout.isEmpty())
        window->restoreState(layout);
    window->installEventFilter(this);
    connect(&walk, &WalkController::CurrentChanged, this, &RoomPanel::Refresh);
    // Refresh does nothing while the panel is hidden, so changes missed in that time are caught up
    // when it is shown.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            Refresh();
    });
    Refresh();
}

// The widgets get no parent here: the layouts hand them to mBody, and setWidget at the end hands
// mBody to the dock, which then owns them. The handlers hang on clicked, activated and
// editingFinished, which setting a value from code does not send, so Refresh cannot start an edit.
void RoomPanel::Build()
{
    mBody = new QWidget;
    auto *column = new QVBoxLayout(mBody);
    mTitle = new QLabel;
    QFont bold = mTitle->font();
    bold.setBold(true);
    mTitle->setFont(bold);
    mPlace = new QLabel;
    column->addWidget(mTitle);
    column->addWidget(mPlace);

    auto *form = new QFormLayout;
    mNumber = new QLineEdit;
    mNumber->setObjectName(QStringLiteral("PanelNumber"));
    connect(mNumber, &QLineEdit::editingFinished, this, [this] {
        mWalk.SetNumber(mNumber->text());
    });
    form->addRow(Keyed(QStringLiteral("Номер на стене"), QStringLiteral("0…9")), mNumber);
    column->addLayout(form);

    mUnexplored = new QCheckBox(Keyed(QStringLiteral("Неисследованная"), ContentKey(RoomContent::Unexplored)));
    mUnexplored->setObjectName(QStringLiteral("PanelUnexplored"));
    connect(mUnexplored, &QCheckBox::clicked, this, [this](bool on) {
        mWalk.SetContent(RoomContent::Unexplored, on ? 1 : 0);
        BackToMap();
    });
    column->addWidget(mUnexplored);

    auto *corridors = new QLabel(Keyed(QStringLiteral("Коридоры"), QStringLiteral("Ctrl + цифровой блок")));
    column->addWidget(corridors);
    auto *rose = new QGridLayout;
    rose->setSpacing(2);
    // Row and column for each direction, clockwise from the top middle: 1 is {0, 1}, 3 is {1, 2}
    // on the right, 8 is {0, 0}. Entry 0 only fills the unused index, and the centre cell stays
    // empty.
    const int cells[9][2] = {{1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {1, 0}, {0, 0}};
    for (int d = 1; d <= 8; ++d) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("PanelDirection%1").arg(d));
        button->setText(DirectionName(d));
        button->setCheckable(true);
        button->setFixedSize(34, 26);
        button->setFocusPolicy(Qt::NoFocus);
        // The click has already flipped the checkable button when this runs, so pressing a
        // recorded corridor would otherwise show it as missing until the next Refresh.
        connect(button, &QToolButton::clicked, this, [this, d, button] {
            // A corridor recorded stays: the button only adds.
            button->setChecked(true);
            mWalk.Look(d);
            BackToMap();
        });
        rose->addWidget(button, cells[d][0], cells[d][1]);
        mDirections[size_t(d)] = button;
    }
    auto *roseRow = new QHBoxLayout;
    roseRow->addLayout(rose);
    roseRow->addStretch();
    column->addLayout(roseRow);

    auto *contents = new QFormLayout;
    // The position in a list is the room's value: choosing the third item calls SetContent with 2,
    // and Refresh selects item 2 for that value. A choice added here also needs the upper limit in
    // Refresh raised, or it shows as blank.
    mGolems = Choices({QStringLiteral("Нет"), QStringLiteral("Слабые"), QStringLiteral("Сильные"),
                       QStringLiteral("Большая группа")});
    mTreasure = Choices({QStringLiteral("Нет"), QStringLiteral("Ценные"), QStringLiteral("Не очень ценные")});
    mFountain = Choices({QStringLiteral("Нет"), QStringLiteral("Релаксация"), QStringLiteral("Выздоровление"),
                         QStringLiteral("Удача"), QStringLiteral("Возбуждение"), QStringLiteral("Внимание")});
    const std::array<std::pair<QComboBox *, RoomContent>, 3> boxes = {
        {{mGolems, RoomContent::Golems}, {mTreasure, RoomContent::Treasure}, {mFountain, RoomContent::Fountain}}};
    const QStringList names = {QStringLiteral("Големы"), QStringLiteral("Сокровища"), QStringLiteral("Фонтан")};
    for (size_t i = 0; i < boxes.size(); ++i) {
        QComboBox *box = boxes[i].first;
        const RoomContent what = boxes[i].second;
        box->setObjectName(QStringLiteral("Panel") + names[int(i)]);
        connect(box, QOverload<int>::of(&QComboBox::activated), this, [this, what](int index) {
            mWalk.SetContent(what, index);
            BackToMap();
        });
        contents->addRow(Keyed(names[int(i)], ContentKey(what)), box);
    }
    column->addLayout(contents);

    mExit = new QCheckBox(Keyed(QStringLiteral("Выход из лабиринта"), ContentKey(RoomContent::Exit)));
    mExit->setObjectName(QStringLiteral("PanelExit"));
    connect(mExit, &QCheckBox::clicked, this, [this](bool on) {
        mWalk.SetContent(RoomContent::Exit, on ? 1 : 0);
        BackToMap();
    });
    column->addWidget(mExit);

    auto *marks = new QHBoxLayout;
    marks->addWidget(new QLabel(QStringLiteral("Пометки:")));
    for (int k = 1; k <= 4; ++k) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("PanelMark%1").arg(k));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(QIcon(QStringLiteral(":/artwork/mark%1.png").arg(k)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setText(ContentKey(RoomContent::Mark, k).left(1));
        button->setToolTip(ContentKey(RoomContent::Mark, k));
        connect(button, &QToolButton::clicked, this, [this, k] {
            mWalk.CycleContent(RoomContent::Mark, k);
            BackToMap();
        });
        marks->addWidget(button);
        mMarks[size_t(k)] = button;
    }
    marks->addStretch();
    column->addLayout(marks);

    column->addWidget(new QLabel(Keyed(QStringLiteral("Комментарий"), QStringLiteral("C/С"))));
    mComment = new QPlainTextEdit;
    mComment->setObjectName(QStringLiteral("PanelComment"));
    // Tab then moves on to the next control, and the focus lost that way stores the comment.
    mComment->setTabChangesFocus(true);
    mComment->setMaximumHeight(70);
    mComment->installEventFilter(this);
    column->addWidget(mComment);

    column->addWidget(new QLabel(Keyed(QStringLiteral("Ингредиенты"), QStringLiteral("I/Ш, V/М"))));
    mIngredients = new QLabel;
    mIngredients->setObjectName(QStringLiteral("PanelIngredients"));
    mIngredients->setWordWrap(true);
    column->addWidget(mIngredients);
    mCost = new QLabel;
    mCost->setObjectName(QStringLiteral("PanelCost"));
    column->addWidget(mCost);
    auto *buttons = new QHBoxLayout;
    auto *list = new QPushButton(QStringLiteral("Список…"));
    auto *cost = new QPushButton(QStringLiteral("Стоимость…"));
    list->setFocusPolicy(Qt::NoFocus);
    cost->setFocusPolicy(Qt::NoFocus);
    connect(list, &QPushButton::clicked, &mWalk, &WalkController::OpenIngredients);
    connect(cost, &QPushButton::clicked, &mWalk, &WalkController::OpenIngredientCost);
    buttons->addWidget(list);
    buttons->addWidget(cost);
    buttons->addStretch();
    column->addLayout(buttons);

    auto *hint = new QLabel(QStringLiteral("Шаг: цифровой блок. Все клавиши: F1."));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: navy"));
    column->addWidget(hint);
    column->addStretch();
    setWidget(mBody);
}

// Callers hand their change to the walk controller first. If the comment field had the focus,
// moving it away also sends the FocusOut that stores the comment.
void RoomPanel::BackToMap()
{
    if (mMapArea)
        mMapArea->setFocus(Qt::OtherFocusReason);
}

// Only watches: the events still reach the window and the comment field. The filter runs before
// the window's own close handling, while the docks are still shown, so the saved state has the
// panel as the user left it. Line breaks go to the controller as CR LF, and Refresh turns them
// back.
bool RoomPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mWindow && event->type() == QEvent::Close)
        SaveWindowLayout(mWindow->saveState());
    // The comment is stored when the field is left.
    if (watched == mComment && event->type() == QEvent::FocusOut)
        mWalk.SetComment(mComment->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
    return QDockWidget::eventFilter(watched, event);
}

// Without a current room the body is greyed and just the two top labels change; the other controls
// keep what they last showed.
void RoomPanel::Refresh()
{
    if (!isVisible())
        return;
    const int index = mWalk.CurrentRoom();
    mBody->setEnabled(index >= 0);
    if (index < 0) {
        mTitle->setText(QStringLiteral("Нет карты"));
        mPlace->clear();
        return;
    }
    // The pointer is not tested: a room index of zero or more has to mean that there is a map.
    const TMap &map = *mState.CurrentMap;
    const RoomBody &room = map.Rooms[size_t(index)];
    const RoomGrid::Position at = map.PositionOf(index);
    mTitle->setText(QStringLiteral("Комната %1").arg(room.Id));
    // Cells from the centre point: east and south count up.
    const auto cell = [](qint32 value, int centre) { return qRound(double(value - centre) / GridStep); };
    // A room two grid steps east and one step north of the centre point shows as cell 2, -1. The
    // division is done in double and rounded, so a room slightly off the grid gets the nearest
    // cell.
    mPlace->setText(QStringLiteral("Клетка %1, %2 · точка (%3, %4)")
                        .arg(cell(at.x, CentreX)).arg(cell(at.y, CentreY)).arg(at.x).arg(at.y));
    if (!mNumber->hasFocus())
        mNumber->setText(room.Number);
    {
        const QSignalBlocker b1(mUnexplored), b2(mExit), b3(mGolems), b4(mTreasure), b5(mFountain);
        mUnexplored->setChecked(room.Unexplored);
        mExit->setChecked(room.HasExit);
        // A value outside the list selects nothing (-1) rather than the first item, so a value
        // such as 7 does not pass for "Нет".
        mGolems->setCurrentIndex(room.Golems >= 0 && room.Golems <= 3 ? room.Golems : -1);
        mTreasure->setCurrentIndex(room.Treasure >= 0 && room.Treasure <= 2 ? room.Treasure : -1);
        mFountain->setCurrentIndex(room.Fountain >= 0 && room.Fountain <= 5 ? room.Fountain : -1);
    }
    for (int d = 1; d <= 8; ++d) {
        mDirections[size_t(d)]->setChecked(map.Link(index, d) >= 0);
        mDirections[size_t(d)]->setToolTip(map.Link(index, d) >= 0
                                               ? QStringLiteral("Коридор в комнату %1").arg(map.Link(index, d))
                                               : QStringLiteral("Записать коридор (Ctrl + цифровой блок)"));
    }
    for (int k = 1; k <= 4; ++k)
        mMarks[size_t(k)]->setChecked(room.Mark == k);
    // A focused field is left alone, since setPlainText would discard unfinished typing. replace
    // works in place, so it is given a copy and the room's own text stays as it is.
    if (!mComment->hasFocus())
        mComment->setPlainText(QString(room.Comment).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QString names = room.Ingredients;
    names.replace(QLatin1Char('\r'), QStringLiteral(", "));
    mIngredients->setText(names.isEmpty() ? QStringLiteral("нет") : names);
    mCost->setText(QStringLiteral("Стоимость: %1").arg(room.IngredientsCost));
}
