#pragma once

#include "ingredients/ingredientlist.h"

#include <QDialog>
#include <QVector>

class Catalogue;
class MapView;
class QLabel;
class QTableWidget;
struct AppState;

// The room ingredient view ("Список ингридиентов в комнате"): the selected
// room's ingredient list as rows of name and catalogue price, with the total
// (Label2) under the table (ValueListEditor1).
//
//  - refill(): fills the rows from the room selected now; with none, no rows
//    and total 0. Showing the hidden dialog refills it.
//  - "Удалить" (Button3): removes the highlighted row and writes the
//    remaining names, each followed by CR, into the selected room (no rows
//    left: a single CR). The cost is written only on close.
//  - "Очистить" (Button2): empties the table; the selected room gets an empty
//    list, cost 0, no treasure, loses its Selected mark and is re-applied
//    with ApplyCorridors (PendingCorridors 0). NeedsRedraw is not set.
//  - every close ("Закрыть" Button1, close icon, Escape): the first selected
//    room with a non-empty list gets IngredientsCost = the total shown,
//    Treasure 1, Golems 0, Unexplored 0 and loses its mark; NeedsRedraw is
//    set, the room is re-applied with ApplyCorridors and roomChanged() is
//    emitted. No such room: nothing happens.
//
// Wiring for the window:
//  - popup "Список ингр-ов" on a room with a list: call showNonModal() (the
//    main window stays usable). When the view is already open it is refilled
//    from the room selected now and raised, so it never acts on one room with
//    the rows of another.
//  - roomChanged(): if NeedsRedraw is set, redraw the map and clear the flag
//    (a non-modal close may not re-activate the main window).
class IngredientViewDialog : public QDialog
{
    Q_OBJECT
public:
    IngredientViewDialog(AppState &state, MapView &view, const Catalogue &catalogue,
                         QWidget *parent = nullptr);

    void refill();
    // Shows without blocking; refills and raises when already open.
    void showNonModal();

    void done(int result) override;

signals:
    void roomChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void deleteRow();
    void clearList();
    void showRows(int current);

    AppState &mState;
    MapView &mView;
    const Catalogue &mCatalogue;
    QVector<IngredientRow> mRows;
    qint32 mTotal = 0;
    QTableWidget *mTable = nullptr;
    QLabel *mTotalLabel = nullptr;
};
