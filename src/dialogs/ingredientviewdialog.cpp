/*
 * Shows one room's ingredients with prices and a total, and writes deletions, clearing and the
 * final cost back to that room. The refill method remembers the room in mRoom and copies its list
 * into mRows; showRows then draws the table from mRows and computes mTotal. The buttons change
 * mRows first and the room afterwards, asking room() whether it can still be written. On closing,
 * done stores mTotal, so the saved cost is that of the rows last drawn.
 */
#include "ingredientviewdialog.h"

#include "dialogstyle.h"
#include "placement.h"
#include "ingredients/catalogue.h"
#include "model/appstate.h"
#include "model/growth.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

IngredientViewDialog::IngredientViewDialog(AppState &state, MapView &view,
                                           const Catalogue &catalogue, QWidget *parent)
    : QDialog(parent, CloseOnlyFlags()), mState(state), mView(view), mCatalogue(catalogue)
{
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Список ингридиентов в комнате"));
    setFont(DialogFont());
    setFixedSize(337, 446);
    move(205, 166);

    mTable = new QTableWidget(0, 2, this);
    mTable->setObjectName(QStringLiteral("ValueListEditor1"));
    mTable->setGeometry(8, 8, 321, 361);
    mTable->setHorizontalHeaderLabels({QStringLiteral("Ингридиент"), QStringLiteral("Стоимость")});
    mTable->verticalHeader()->hide();
    mTable->verticalHeader()->setDefaultSectionSize(18);
    mTable->setColumnWidth(0, 201);
    mTable->setColumnWidth(1, 90);
    mTable->horizontalHeader()->setHighlightSections(false);
    mTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells cannot be edited, so the table stays a plain picture of mRows and row numbers
    // match its indexes.
    mTable->setEditTriggers(QAbstractItemView::NoEditTriggers);

    MakeLabel(this, "Label1", QStringLiteral("Общая стоимость ингридиентов в комнате:"), 9, 384);
    mTotalLabel = MakeLabel(this, "Label2", QStringLiteral("0"), 262, 382);
    mTotalLabel->setFont(ProgramFont(16));
    mTotalLabel->setMinimumWidth(70);
    mTotalLabel->adjustSize();

    auto *remove = new QPushButton(QStringLiteral("&Удалить"), this);
    remove->setObjectName(QStringLiteral("Button3"));
    remove->setGeometry(8, 408, 75, 25);
    connect(remove, &QPushButton::clicked, this, &IngredientViewDialog::deleteRow);
    auto *clear = new QPushButton(QStringLiteral("&Очистить"), this);
    clear->setObjectName(QStringLiteral("Button2"));
    clear->setGeometry(96, 408, 75, 25);
    connect(clear, &QPushButton::clicked, this, &IngredientViewDialog::clearList);
    auto *close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setObjectName(QStringLiteral("Button1"));
    close->setGeometry(256, 408, 75, 25);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Otherwise Enter in the table could press one of these buttons, and the first of them deletes
    // a row.
    for (QPushButton *b : {remove, clear, close})
        b->setAutoDefault(false);
}

// The wanted row is clamped to the rows that exist: after removing row 2 of three, current is 2
// but row 1 gets selected. With no rows, nothing is selected.
void IngredientViewDialog::showRows(int current)
{
    mTable->setRowCount(int(mRows.size()));
    for (int row = 0; row < mRows.size(); ++row) {
        mTable->setItem(row, 0, new QTableWidgetItem(mRows[row].Name));
        mTable->setItem(row, 1, new QTableWidgetItem(mRows[row].Price));
    }
    mTotal = IngredientListTotal(mRows);
    mTotalLabel->setText(QString::number(mTotal));
    mTotalLabel->adjustSize();
    if (!mRows.isEmpty())
        mTable->setCurrentCell(qBound(0, current, int(mRows.size()) - 1), 0);
}

// Checks mRoom again on each call, since the map may have been replaced, have fewer rooms or have
// this room forgotten since the last refill.
int IngredientViewDialog::room() const
{
    const TMap *map = mState.CurrentMap.get();
    if (!map || mRoom < 0 || mRoom >= map->RoomCount() || map->IsForgotten(mRoom))
        return -1;
    return mRoom;
}

void IngredientViewDialog::refill()
{
    // Cleared before the lookup, so that with no selected room the table ends up empty.
    mRows.clear();
    const int index = mState.SelectedRoom();
    mRoom = index;
    if (index >= 0) {
        const QStringList names = SplitIngredientList(mState.CurrentMap->Rooms[index].Ingredients);
        for (const QString &name : names)
            mRows.append({name, mCatalogue.PriceOf(name)});
    }
    showRows(0);
}

void IngredientViewDialog::showNonModal()
{
    // A hidden dialog is refilled by showEvent, so only one already open needs it here.
    if (isVisible())
        refill();
    show();
    raise();
    activateWindow();
}

void IngredientViewDialog::showEvent(QShowEvent *event)
{
    refill();
    QDialog::showEvent(event);
    FocusFirstField(this);
}

void IngredientViewDialog::deleteRow()
{
    if (mRows.isEmpty())
        return;
    // The table reports -1 when no row is current; the first row is then removed.
    const int current = qMax(0, mTable->currentRow());
    mRows.removeAt(current);
    // The table and total are updated even when room() finds no room to write to.
    showRows(current);
    const int index = room();
    if (index >= 0) {
        // Deleting B from A, B, C gives "A\rC\r".
        QString list;
        for (const IngredientRow &row : mRows)
            list += row.Name + QLatin1Char('\r');
        // A lone CR keeps the list from being empty. The test in done therefore still passes, and
        // closing marks the room with Treasure 1 and the total of no rows. After clearList the
        // list is really empty.
        if (mRows.isEmpty())
            list = QStringLiteral("\r");
        mState.CurrentMap->NoteRoom(index);
        mState.CurrentMap->Rooms[index].Ingredients = list;
        emit mapEdited(QStringLiteral("Удаление ингридиента"));
    }
}

void IngredientViewDialog::clearList()
{
    mRows.clear();
    showRows(0);
    // Must be read before mRoom is reset below, after which room() returns -1.
    const int index = room();
    if (index < 0)
        return;
    // With no room left, closing the dialog later will not undo the clearing by setting Treasure
    // again.
    mRoom = -1;
    mState.CurrentMap->NoteRoom(index);
    RoomBody &room = mState.CurrentMap->Rooms[index];
    room.Ingredients.clear();
    room.IngredientsCost = 0;
    room.Treasure = 0;
    room.Selected = false;
    // Reset before the call, because ApplyCorridors receives mState and would otherwise get the
    // earlier value with it.
    mState.PendingCorridors = 0;
    ApplyCorridors(mState, mView, index);
    emit mapEdited(QStringLiteral("Очистка списка ингридиентов"));
}

void IngredientViewDialog::done(int result)
{
    const int i = room();
    // Dropped before the signals go out, so a slot that asks for room() gets -1; the local i
    // carries the index on.
    mRoom = -1;
    // A room whose list is empty is left untouched, keeping its mark, cost and treasure.
    if (i >= 0 && !mState.CurrentMap->Rooms[size_t(i)].Ingredients.isEmpty()) {
        mState.CurrentMap->NoteRoom(i);
        RoomBody &room = mState.CurrentMap->Rooms[size_t(i)];
        room.IngredientsCost = mTotal;
        room.Treasure = 1;
        room.Golems = 0;
        room.Selected = false;
        room.Unexplored = false;
        // Set before roomChanged is emitted, so a slot can already see that a redraw is due.
        mState.NeedsRedraw = true;
        mState.PendingCorridors = 0;
        ApplyCorridors(mState, mView, i);
        emit mapEdited(QStringLiteral("Стоимость ингридиентов"));
        emit roomChanged();
    }
    // Reached with or without a room, so the dialog can close in either case; the slots above have
    // run by then.
    QDialog::done(result);
}
