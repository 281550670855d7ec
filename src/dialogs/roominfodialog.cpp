/*
 * Edits the selected room of the current map. The constructor builds the fixed layout once; each
 * showing refills the controls from the room, and the map stays unchanged until the "Готово"
 * button runs writeBack(). That stores the controls in the room, asks for a redraw, emits
 * reapplyRequested and accepts. The selection is looked up separately on filling and on writing,
 * so it should not change while the dialog is open. With no room selected only the numbering hints
 * and the unexplored tick are refreshed, and the button just closes the dialog.
 */
#include "roominfodialog.h"

#include "dialogstyle.h"
#include "placement.h"
#include "model/appstate.h"
#include "model/roomrules.h"
#include "settings/settings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>


namespace {

// Object name, caption and top-left corner within the panel of one direction button.
struct DirectionPlace
{
    const char *name;
    const char *caption;
    int x;
    int y;
};

// Entry 0 is a blank, so that directions 1 to 8, clockwise from north, index the table directly.
// The same numbers go to Link() and DirectionBit(), so the order must not change.
const DirectionPlace Directions[9] = {
    {nullptr, nullptr, 0, 0},
    {"ButtonN", "С", 88, 16},
    {"ButtonNE", "СВ", 144, 32},
    {"ButtonE", "В", 160, 88},
    {"ButtonSE", "ЮВ", 144, 144},
    {"ButtonS", "Ю", 88, 160},
    {"ButtonSW", "ЮЗ", 32, 144},
    {"ButtonW", "З", 16, 88},
    {"ButtonNW", "СЗ", 32, 32},
};

// Text shown on a mark button when its picture is missing.
const char *const MarkFallback[5] = {nullptr, "✓", "✗", "!", "+"};

} // namespace

RoomInfoDialog::RoomInfoDialog(AppState &state, Settings &settings, QWidget *parent)
    : QDialog(parent, CloseOnlyFlags()), mState(state), mSettings(settings)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Информация о комнате"));
    setFont(DialogFont());
    setFixedSize(474, 430);
    move(194, 188);

    MakeLabel(this, "Label1", QStringLiteral("Конфигурация корридоров"), 40, 16);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(8, 40, 209, 209);

    auto *compass = new QLabel(panel);
    compass->setObjectName(QStringLiteral("Image1"));
    compass->setGeometry(72, 77, 65, 60);
    compass->setAlignment(Qt::AlignCenter);
    const QPixmap rose(QStringLiteral(":/artwork/compass_rose.png"));
    // A missing picture leaves the label empty. A larger one is scaled down in proportion to 65 x
    // 60; a smaller one is shown as it is.
    if (!rose.isNull())
        compass->setPixmap(rose.width() > 65 || rose.height() > 60
                               ? rose.scaled(65, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               : rose);

    for (int d = 1; d <= 8; ++d) {
        auto *button = new QToolButton(panel);
        button->setObjectName(QLatin1String(Directions[d].name));
        button->setText(QString::fromUtf8(Directions[d].caption));
        button->setCheckable(true);
        button->setGeometry(Directions[d].x, Directions[d].y, 33, 33);
        MarkPressedClearly(button);
        mDirections[size_t(d)] = button;
    }

    auto *marksBox = new QGroupBox(QStringLiteral("Надписи и пометки"), this);
    marksBox->setObjectName(QStringLiteral("GroupBox1"));
    marksBox->setGeometry(8, 264, 209, 153);
    MakeLabel(marksBox, "Label2", QStringLiteral("Номер комнаты (надпись на стене):"), 8, 16);
    mNumber = new QLineEdit(marksBox);
    mNumber->setObjectName(QStringLiteral("Edit1"));
    mNumber->setGeometry(8, 32, 185, 23);
    mNextNumber = new QLabel(marksBox);
    mNextNumber->setObjectName(QStringLiteral("Label5"));
    mNextNumber->setGeometry(8, 58, 185, 16);
    MakeNavy(mNextNumber);
    mNumberingOn = new QLabel(QStringLiteral("Включена автонумерация комнат."), marksBox);
    mNumberingOn->setObjectName(QStringLiteral("Label4"));
    mNumberingOn->setWordWrap(true);
    mNumberingOn->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mNumberingOn->setGeometry(8, 75, 195, 28);
    MakeNavy(mNumberingOn);
    // Both numbering labels stay hidden until fillFromSelectedRoom() shows them according to the
    // setting.
    mNextNumber->hide();
    mNumberingOn->hide();
    MakeLabel(marksBox, "Label3", QStringLiteral("Другие пометки:"), 8, 104);
    for (int k = 1; k <= 4; ++k) {
        auto *button = new QToolButton(marksBox);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(k));
        button->setCheckable(true);
        // Buttons stand 32 pixels apart: the third is at x 8 + 2 * 32 = 72.
        button->setGeometry(8 + (k - 1) * 32, 123, 23, 22);
        MarkPressedClearly(button);
        const QPixmap picture(QStringLiteral(":/artwork/mark%1.png").arg(k));
        if (picture.isNull()) {
            button->setText(QString::fromUtf8(MarkFallback[k]));
        } else {
            button->setIcon(QIcon(picture));
            button->setIconSize(QSize(16, 16));
        }
        // At most one mark may be down, but none is allowed too, so markToggled() releases the
        // others instead of an exclusive group, which would not let the last one be released.
        connect(button, &QToolButton::toggled, this, [this, k](bool down) { markToggled(k, down); });
        mMarks[size_t(k)] = button;
    }

    auto *roomBox = new QGroupBox(QStringLiteral("Сведения о комнате"), this);
    roomBox->setObjectName(QStringLiteral("GroupBox2"));
    roomBox->setGeometry(224, 16, 241, 401);
    mUnexplored = new QCheckBox(QStringLiteral("Отметить комнату как неисследованную"), roomBox);
    mUnexplored->setObjectName(QStringLiteral("CheckBox1"));
    // The caption would fill the frame: its letters are set closer, as
    // little as it takes, until it stays clear of the frame's right side
    // (the frame's line and a pixel of air).
    constexpr int Clear = 241 - 4 - 5;
    // Clear comes to 232: the box is 241 wide, the caption starts at 4, and 5 are left at the
    // right.
    QFont tight = DialogFont();
    // Spacing goes from 0 down to about -1.2 pixels in steps of 0.1 and stops at the first that
    // fits; if none does, the tightest one tried remains.
    for (qreal spacing = 0; spacing >= -1.2; spacing -= 0.1) {
        tight.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        mUnexplored->setFont(tight);
        if (mUnexplored->sizeHint().width() <= Clear)
            break;
    }
    mUnexplored->move(4, 16);
    mUnexplored->adjustSize();

    mPages = new QTabWidget(roomBox);
    mPages->setObjectName(QStringLiteral("PageControl1"));
    mPages->setGeometry(8, 40, 225, 121);
    auto *golemsPage = new QWidget;
    golemsPage->setObjectName(QStringLiteral("TabSheet1"));
    auto *treasurePage = new QWidget;
    treasurePage->setObjectName(QStringLiteral("TabSheet2"));
    // The page order matters: fillFromSelectedRoom() opens page 0 for golems and page 1 for
    // treasure.
    mPages->addTab(golemsPage, QStringLiteral("Големы"));
    mPages->addTab(treasurePage, QStringLiteral("Сокровища"));
    // The button ids of the three groups are the very values kept in the room, with 0 for none.
    mGolems = MakeRadioGroup(golemsPage, "RadioGroup1", QString(),
                             {QStringLiteral("Нет"), QStringLiteral("Слабые"),
                              QStringLiteral("Сильные"), QStringLiteral("Большая группа")},
                             QRect(0, 0, 217, 89));
    mTreasure = MakeRadioGroup(treasurePage, "RadioGroup3", QString(),
                               {QStringLiteral("Нет"), QStringLiteral("Ценные"),
                                QStringLiteral("Не очень ценные")},
                               QRect(0, 0, 217, 89));
    mFountain = MakeRadioGroup(roomBox, "RadioGroup2", QStringLiteral("Фонтаны"),
                               {QStringLiteral("Нет"), QStringLiteral("Релаксация"),
                                QStringLiteral("Выздоровление"), QStringLiteral("Удача"),
                                QStringLiteral("Возбуждение"), QStringLiteral("Внимание")},
                               QRect(8, 165, 225, 161));
    // Golems and treasure exclude each other: choosing something in one group sets the other to
    // none. Reacting only to ids other than 0 keeps the two handlers from calling each other in
    // turn.
    connect(mGolems, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && id != 0)
            mTreasure->button(0)->setChecked(true);
    });
    connect(mTreasure, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on && id != 0)
            mGolems->button(0)->setChecked(true);
    });

    mExit = new QCheckBox(QStringLiteral("В комнате есть выход из лабиринта"), roomBox);
    mExit->setObjectName(QStringLiteral("CheckBox2"));
    mExit->move(8, 330);
    mExit->adjustSize();

    auto *done = new QPushButton(QStringLiteral("&Готово"), roomBox);
    done->setObjectName(QStringLiteral("Button15"));
    done->setGeometry(8, 352, 225, 41);
    // Return confirms, as a click on it does; Escape cancels.
    done->setAutoDefault(false);
    done->setDefault(true);
    // Connected to writeBack() and not to accept(), which writeBack() calls itself once the room
    // is stored.
    connect(done, &QPushButton::clicked, this, &RoomInfoDialog::writeBack);
}

// A disabled field is passed over by FocusFirstField(), yet writeBack() still stores its text and
// may fill in an automatic number.
void RoomInfoDialog::setNumberFieldEnabled(bool enabled)
{
    mNumber->setEnabled(enabled);
}

// The controls are filled before the base class handles the showing; the focus is set last, when
// it is settled which controls are enabled and visible.
void RoomInfoDialog::showEvent(QShowEvent *event)
{
    fillFromSelectedRoom();
    QDialog::showEvent(event);
    FocusFirstField(this);
}

void RoomInfoDialog::markToggled(int mark, bool down)
{
    // Releasing the other buttons below calls this again for each of them with down false;
    // returning here ends that. It also lets a pressed mark be clicked off, leaving none.
    if (!down)
        return;
    for (int k = 1; k <= 4; ++k)
        if (k != mark)
            mMarks[size_t(k)]->setChecked(false);
}

void RoomInfoDialog::fillFromSelectedRoom()
{
    // Without a map the hint shows 1.
    const int n = mState.CurrentMap ? NextRoomNumber(*mState.CurrentMap) : 1;
    mNextNumber->setVisible(mSettings.autonumeration);
    mNumberingOn->setVisible(mSettings.autonumeration);
    mNextNumber->setText(QStringLiteral("Следующий № комнаты: ") + QString::number(n));
    // The tick is not read from the room but starts off at each showing, so confirming makes the
    // room explored unless the player ticks the box.
    mUnexplored->setChecked(false);

    const int index = mState.SelectedRoom();
    // A negative index means no room is selected. The map pointer is dereferenced only past this
    // check.
    if (index < 0)
        return;
    const TMap &map = *mState.CurrentMap;
    const RoomBody &room = map.Rooms[index];
    mPages->setCurrentIndex(room.Treasure != 0 ? 1 : 0);
    // All marks are released first, because a room with mark 0 presses no button that would
    // release the old one.
    for (int k = 1; k <= 4; ++k)
        mMarks[size_t(k)]->setChecked(false);
    // A mark outside 1 to 4 has no button; none is pressed then, and confirming stores 0.
    if (room.Mark >= 1 && room.Mark <= 4)
        mMarks[size_t(room.Mark)]->setChecked(true);
    // Directions are read from the map's links, not from the room's Corridors mask; a negative
    // link means nothing is joined that way.
    for (int d = 1; d <= 8; ++d)
        mDirections[size_t(d)]->setChecked(map.Link(index, d) >= 0);
    mNumber->setText(room.Number);
    // A value outside a group's choices leaves that group as it was.
    if (QAbstractButton *b = mGolems->button(room.Golems))
        b->setChecked(true);
    if (QAbstractButton *b = mFountain->button(room.Fountain))
        b->setChecked(true);
    // Treasure is set after golems, so its handler has the last word: a room holding golems 2 and
    // treasure 1 shows treasure 1 and golems none, and confirming stores that.
    if (QAbstractButton *b = mTreasure->button(room.Treasure))
        b->setChecked(true);
    mExit->setChecked(room.HasExit);
}

void RoomInfoDialog::writeBack()
{
    const int index = mState.SelectedRoom();
    if (index >= 0) {
        // The next number is worked out before the room is touched, so that it matches the one
        // shown in the hint.
        const int n = NextRoomNumber(*mState.CurrentMap);
        // The map is told of the room before its first field changes; keep this call ahead of the
        // assignments.
        mState.CurrentMap->NoteRoom(index);
        // This refers to the room inside the map. It is last used before reapplyRequested is
        // emitted, whose receivers may change the map.
        RoomBody &room = mState.CurrentMap->Rooms[index];
        room.Unexplored = mUnexplored->isChecked();
        room.FromArchive = false;
        room.Mark = 0;
        // The loop stops at the first pressed button; with none pressed the mark stays 0.
        for (int k = 1; k <= 4 && room.Mark == 0; ++k)
            if (mMarks[size_t(k)]->isChecked())
                room.Mark = k;
        qint32 mask = 0;
        // Each direction is visited once, so adding its bit works like setting it.
        for (int d = 1; d <= 8; ++d)
            if (mDirections[size_t(d)]->isChecked())
                mask += DirectionBit(d);
        // Only an empty field gets the automatic number; typed text is kept. The number goes into
        // the field itself, from where it is stored with the rest below.
        if (mSettings.autonumeration && mNumber->text().isEmpty())
            mNumber->setText(QString::number(n));
        room.Treasure = mTreasure->checkedId();
        room.Golems = mGolems->checkedId();
        room.Number = mNumber->text();
        room.Fountain = mFountain->checkedId();
        room.HasExit = mExit->isChecked();
        // The mask goes both to the state, as pending corridors, and to the room. Both, and the
        // redraw flag, are set before the signal so that directly connected receivers find them
        // ready.
        mState.PendingCorridors = mask;
        room.Corridors = mask;
        mState.NeedsRedraw = true;
        emit reapplyRequested();
    }
    // Reached without a selected room as well, so the button closes the dialog in either case.
    accept();
}
