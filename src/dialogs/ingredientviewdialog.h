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
// The view works on the room it was filled from, its room, whatever the
// player selects on the map while it is open: the buttons and the close
// never write one room's list into another. Its room is forgotten (the view
// then changes nothing) when the map is replaced (forgetRoom()), or when the
// room is gone from the map or deleted.
//
//  - refill(): fills the rows from the room selected now, which becomes its
//    room; with none, no rows, total 0 and no room. Showing the hidden
//    dialog refills it.
//  - "Удалить" (Button3): removes the highlighted row and writes the
//    remaining names, each followed by CR, into its room (no rows left: a
//    single CR). The cost is written only on close.
//  - "Очистить" (Button2): empties the table; its room gets an empty list,
//    cost 0, no treasure, loses its Selected mark and is re-applied with
//    ApplyCorridors (PendingCorridors 0), and the view has no room any more.
//    NeedsRedraw is not set.
//  - every close ("Закрыть" Button1, close icon, Escape): its room, when its
//    list is not empty, gets IngredientsCost = the total shown, Treasure 1,
//    Golems 0, Unexplored 0 and loses its mark; NeedsRedraw is set, the
//    room is re-applied with ApplyCorridors and roomChanged() is emitted.
//  - every change of a room is announced by mapEdited() with its name.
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
    // The room the buttons act on; -1 for none.
    int room() const;
    // Acts on no room until the next refill (the map was replaced).
    void forgetRoom() { mRoom = -1; }

    void done(int result) override;

signals:
    void roomChanged();
    void mapEdited(const QString &what);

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
    int mRoom = -1;
    QTableWidget *mTable = nullptr;
    QLabel *mTotalLabel = nullptr;
};
