/*
 * Drives the ingredient view and the ingredient entry dialog through their own buttons and text
 * field, and checks what they leave in the rooms. Text typed into the entry dialog becomes a list
 * of catalogue names in the selected room; the view shows that list with prices and a total, and
 * writes cost and treasure when it closes. The view keeps to the room it was last filled from,
 * while the entry dialog looks up the selected room on closing. Every test builds its own fixture,
 * so none depends on another having run.
 */
#include "dialogs/ingrediententrydialog.h"
#include "dialogs/ingredientviewdialog.h"
#include "ingredients/catalogue.h"
#include "model/appstate.h"
#include "model/growth.h"
#include "model/nullmapview.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

// Two explored rooms side by side, room 1 selected; a catalogue with two
// whole prices and one that is not a whole number.
struct IngredientFixture
{
    // The dialogs work on these very objects, so a test declares its fixture before its dialogs
    // and the fixture outlives them.
    AppState state;
    NullMapView view;
    Catalogue catalogue;

    IngredientFixture()
    {
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        map.Rooms[0].Unexplored = false;
        // One corridor bit makes growth add one room, at index 1; room(1) may be used only after
        // ApplyCorridors has run.
        state.PendingCorridors = DirectionBit(3);
        ApplyCorridors(state, view, 0);
        room(1).Unexplored = false;
        room(1).Selected = true;
        catalogue.Entries = {{"хмель", "10"}, {"гагат", "25"}, {"аметист", "12.5"}};
    }
    // Looks the record up afresh on each call, since a reference held from before growth might no
    // longer be good.
    RoomBody &room(int i) { return state.CurrentMap->Rooms[i]; }
    // Unmarks all rooms first, so that one alone is selected: the view takes the first selected
    // room it finds, and a leftover mark on room 0 would win over room 1.
    void select(int i)
    {
        for (RoomBody &r : state.CurrentMap->Rooms)
            r.Selected = false;
        room(i).Selected = true;
    }
};

static QStringList Column(QDialog &dialog, int column)
{
    auto *table = dialog.findChild<QTableWidget *>("ValueListEditor1");
    QStringList cells;
    for (int row = 0; row < table->rowCount(); ++row)
        cells << (table->item(row, column) ? table->item(row, column)->text() : QString("<none>"));
    return cells;
}

static QString Total(QDialog &dialog)
{
    return dialog.findChild<QLabel *>("Label2")->text();
}

// Returns once the button's handler has finished. When that handler shows the view modally, this
// means after the view has closed again.
static void Click(QDialog &dialog, const char *button)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
}

class TestIngredientDialogs : public QObject
{
    Q_OBJECT
private slots:
    // The total is 10 + 25 + 10 = 45, a name listed twice being paid for twice. Closing stores it
    // as the cost, sets the treasure, removes the two golems, unmarks the room and asks for a
    // redraw, with one roomChanged for all of it.
    void view_showsRowsAndTotal_closeStoresCostAndTreasure()
    {
        IngredientFixture f;
        f.room(1).Ingredients = "хмель\rгагат\rхмель";
        f.room(1).Golems = 2;
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        QSignalSpy changed(&view, &IngredientViewDialog::roomChanged);
        view.show();
        QCOMPARE(Column(view, 0), (QStringList{"хмель", "гагат", "хмель"}));
        QCOMPARE(Column(view, 1), (QStringList{"10", "25", "10"}));
        QCOMPARE(Total(view), QString("45"));
        Click(view, "Button1");
        QVERIFY(!view.isVisible());
        const RoomBody &r = f.room(1);
        QCOMPARE(r.IngredientsCost, 45);
        QCOMPARE(r.Treasure, 1);
        QCOMPARE(r.Golems, 0);
        QVERIFY(!r.Selected);
        QVERIFY(f.state.NeedsRedraw);
        QVERIFY(r.TreasureIcon != NoView);
        QCOMPARE(changed.count(), 1);
    }

    // A price that is not a whole number is shown as it stands but left out of the sum, and a name
    // outside the catalogue gets a blank price, so only the 25 counts.
    void view_unknownNameAndBadPriceAddNothing()
    {
        IngredientFixture f;
        f.room(1).Ingredients = "аметист\rзолото\rгагат";
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        view.show();
        QCOMPARE(Column(view, 1), (QStringList{"12.5", "", "25"}));
        QCOMPARE(Total(view), QString("25"));
    }

    // A highlight of -1 leaves the row the view picks by itself, which is the first. What is
    // stored after a delete ends each remaining name with a CR, and that last CR makes no extra
    // row when the list is read again.
    void view_deleteHighlightedRow_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("highlight");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("shownAgain");
        QTest::newRow("last row") << "хмель\rгагат" << 1 << "хмель\r" << QStringList{"хмель"};
        QTest::newRow("first row by default") << "хмель\rгагат\rаметист" << -1 << "гагат\rаметист\r"
                                              << QStringList{"гагат", "аметист"};
        // The lone CR is not an empty list: it reads back as one row with a blank name.
        QTest::newRow("single row leaves one CR") << "гагат" << -1 << "\r" << QStringList{""};
    }
    void view_deleteHighlightedRow()
    {
        QFETCH(QString, list);
        QFETCH(int, highlight);
        QFETCH(QString, stored);
        QFETCH(QStringList, shownAgain);
        IngredientFixture f;
        f.room(1).Ingredients = list;
        // No rows of these lists add up to 99, so a cost written too early would show.
        f.room(1).IngredientsCost = 99;
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        view.show();
        if (highlight >= 0)
            view.findChild<QTableWidget *>("ValueListEditor1")->selectRow(highlight);
        Click(view, "Button3");
        QCOMPARE(f.room(1).Ingredients, stored);
        QCOMPARE(f.room(1).IngredientsCost, 99);   // written on close only
        // Reads the room's stored list again; without it the check would see only what the table
        // kept after the delete.
        view.refill();
        QCOMPARE(Column(view, 0), shownAgain);
    }

    void view_deleteAllRows_thenCloseStoresZeroCost()
    {
        IngredientFixture f;
        f.room(1).Ingredients = "хмель\rгагат\rхмель";
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        view.show();
        auto *table = view.findChild<QTableWidget *>("ValueListEditor1");
        Click(view, "Button3");
        QCOMPARE(table->currentRow(), 0);   // the row that took its place
        // The first хмель is gone, which leaves 25 + 10 = 35.
        QCOMPARE(Total(view), QString("35"));
        Click(view, "Button3");
        Click(view, "Button3");
        QCOMPARE(table->rowCount(), 0);
        QCOMPARE(Total(view), QString("0"));
        Click(view, "Button3");   // nothing left: nothing happens
        QCOMPARE(f.room(1).Ingredients, QString("\r"));
        view.close();
        QCOMPARE(f.room(1).IngredientsCost, 0);
        // The list is now a single CR rather than empty, so closing still counts it as treasure,
        // at a cost of 0. Compare the test that clears the list, where no treasure remains.
        QCOMPARE(f.room(1).Treasure, 1);

        // Closing unmarked the room, so it must be selected again before the view can find it.
        f.select(1);
        view.show();
        QCOMPARE(Column(view, 0), QStringList{""});
        QCOMPARE(Total(view), QString("0"));
    }

    void view_clearThenClose_leavesNoListNoTreasure()
    {
        IngredientFixture f;
        f.room(1).Ingredients = "хмель";
        f.room(1).IngredientsCost = 10;
        f.room(1).Treasure = 1;
        // With no corridors pending this adds no room but gives room 1 its treasure icon, so that
        // clearing has an icon to remove.
        f.state.PendingCorridors = 0;
        ApplyCorridors(f.state, f.view, 1);
        QVERIFY(f.room(1).TreasureIcon != NoView);
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        QSignalSpy changed(&view, &IngredientViewDialog::roomChanged);
        view.show();
        // Clearing acts at once and leaves the view open: list, cost, treasure, mark and icon all
        // go, without a redraw being asked for.
        Click(view, "Button2");
        QVERIFY(view.isVisible());
        QCOMPARE(view.findChild<QTableWidget *>("ValueListEditor1")->rowCount(), 0);
        QCOMPARE(Total(view), QString("0"));
        const RoomBody &r = f.room(1);
        QCOMPARE(r.Ingredients, QString());
        QCOMPARE(r.IngredientsCost, 0);
        QCOMPARE(r.Treasure, 0);
        QVERIFY(!r.Selected);
        QCOMPARE(r.TreasureIcon, NoView);
        QVERIFY(!f.state.NeedsRedraw);
        // The list is gone by now, so this close has nothing to store and sends no roomChanged.
        Click(view, "Button1");
        QCOMPARE(r.Treasure, 0);
        QCOMPARE(r.IngredientsCost, 0);
        QVERIFY(!f.state.NeedsRedraw);
        QCOMPARE(changed.count(), 0);
    }

    // The view acts on the room whose list it shows and on no other, even
    // one also marked with a list: a room without a list is left alone.
    void view_closeOnRoomWithoutList_touchesNoOtherRoom()
    {
        IngredientFixture f;
        f.room(0).Selected = true;        // first selected, but no list
        f.room(1).Ingredients = "гагат";
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        view.refill();                    // room 0: one blank row
        QCOMPARE(view.room(), 0);
        view.show();
        view.close();
        // Closing on an empty list writes nothing and even leaves the mark in place, unlike
        // closing on a room with a list.
        QCOMPARE(f.room(0).Treasure, 0);
        QVERIFY(f.room(0).Selected);
        QCOMPARE(f.room(1).Treasure, 0);
        QCOMPARE(f.room(1).IngredientsCost, 0);
        QVERIFY(f.room(1).Selected);
    }

    void view_shownAgainWhileOpen_refillsFromRoomSelectedNow()
    {
        IngredientFixture f;
        f.room(0).Ingredients = "гагат\rгагат";
        f.room(1).Ingredients = "хмель";
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        view.showNonModal();
        QCOMPARE(Total(view), QString("10"));
        f.select(0);
        // The view is already visible, and showing a visible widget brings no new show event, so
        // the refill must come from showNonModal itself.
        view.showNonModal();
        QCOMPARE(Column(view, 0), (QStringList{"гагат", "гагат"}));
        view.close();
        // Only the room shown last is written: 25 + 25 = 50. Room 1 was shown first but left
        // without a close, so its cost stays 0.
        QCOMPARE(f.room(0).IngredientsCost, 50);
        QCOMPARE(f.room(1).IngredientsCost, 0);
    }

    // The view left open while the player marks another room (a right
    // click on it does, through the hit test) still acts on the room whose
    // list it shows: "Удалить", "Очистить" and the close never write into
    // the room marked now.
    void view_selectionMovesWhileOpen_actsOnShownRoomOnly_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shownList");
        QTest::addColumn<int>("shownCost");
        QTest::addColumn<int>("shownTreasure");
        // Deleting takes the first row, хмель, and leaves гагат at 25; clearing leaves nothing to
        // count; a plain close keeps both names, 10 + 25 = 35.
        QTest::newRow("Удалить, then close") << "Button3" << "гагат\r" << 25 << 1;
        QTest::newRow("Очистить, then close") << "Button2" << "" << 0 << 0;
        QTest::newRow("close") << "Button1" << "хмель\rгагат" << 35 << 1;
    }
    void view_selectionMovesWhileOpen_actsOnShownRoomOnly()
    {
        QFETCH(QString, button);
        QFETCH(QString, shownList);
        QFETCH(int, shownCost);
        QFETCH(int, shownTreasure);
        IngredientFixture f;
        f.room(0).Ingredients = "хмель\rгагат";
        f.room(1).Ingredients = "аметист";
        // A cost and golems that closing on this room would overwrite, so that a write into the
        // wrong room shows up below.
        f.room(1).IngredientsCost = 7;
        f.room(1).Golems = 2;
        f.select(0);
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        QSignalSpy edits(&view, &IngredientViewDialog::mapEdited);
        view.showNonModal();
        QVERIFY(!view.isModal());
        f.select(1); // the player marks room 1 on the map
        Click(view, qPrintable(button));
        // Deleting and clearing leave the view open, while Button1 has closed it already.
        if (view.isVisible())
            Click(view, "Button1");
        QCOMPARE(f.room(0).Ingredients, shownList);
        QCOMPARE(f.room(0).IngredientsCost, shownCost);
        QCOMPARE(f.room(0).Treasure, shownTreasure);
        QVERIFY(edits.count() >= 1);
        const RoomBody &other = f.room(1);
        QCOMPARE(other.Ingredients, QString("аметист"));
        QCOMPARE(other.IngredientsCost, 7);
        QCOMPARE(other.Treasure, 0);
        QCOMPARE(other.Golems, 2);
        QVERIFY(other.Selected);
    }

    // Shown from the popup menu the view never blocks the window, also
    // after the entry dialog has shown it modally once.
    void view_fromPopupAfterModalShowing_isNotModal()
    {
        IngredientFixture f;
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        IngredientEntryDialog entry(f.state, f.catalogue, view);
        entry.show();
        entry.findChild<QPlainTextEdit *>("Memo1")->setPlainText("хмель");
        bool modal = false;
        // Queued before the click because the click blocks while the view is modal: the timer
        // fires inside the view's own event loop, notes the modality and closes the view. Without
        // it the click below would not return.
        QTimer::singleShot(0, &view, [&] {
            modal = view.isModal();
            Click(view, "Button1");
        });
        Click(entry, "Button2");
        QVERIFY(modal);
        f.select(1);
        view.showNonModal();
        QVERIFY(view.isVisible());
        QVERIFY(!view.isModal());
        // Modality stays with a widget after it is hidden, so showNonModal has to set it back.
        QCOMPARE(view.windowModality(), Qt::NonModal);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void view_noSelectedRoom_emptyAndChangesNothing()
    {
        IngredientFixture f;
        f.room(1).Selected = false;
        f.room(1).Ingredients = "хмель";
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        view.show();
        // With no room selected there are no rows at all, whereas a selected room without a list
        // gives one blank row.
        QCOMPARE(view.findChild<QTableWidget *>("ValueListEditor1")->rowCount(), 0);
        QCOMPARE(Total(view), QString("0"));
        Click(view, "Button2");
        view.close();
        QCOMPARE(f.room(1).Ingredients, QString("хмель"));
        QCOMPARE(f.room(1).Treasure, 0);
        QVERIFY(!f.state.NeedsRedraw);
    }

    void entry_emptiedOnEveryShowing()
    {
        IngredientFixture f;
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        IngredientEntryDialog entry(f.state, f.catalogue, view);
        auto *memo = entry.findChild<QPlainTextEdit *>("Memo1");
        entry.show();
        memo->setPlainText("что-то");
        // Hidden first, since a second show() on a visible dialog would do nothing and the memo
        // would not be emptied.
        entry.hide();
        entry.show();
        QCOMPARE(memo->toPlainText(), QString());
    }

    // Names are found in the order they are typed, whatever their case; repeats are kept and the
    // other words dropped. The result is joined with CRs, with none at the end, and costs 10 + 10
    // + 25 = 45.
    void entry_process_storesListAndShowsViewModally()
    {
        IngredientFixture f;
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        IngredientEntryDialog entry(f.state, f.catalogue, view);
        entry.show();
        entry.findChild<QPlainTextEdit *>("Memo1")->setPlainText("Хмель у стены,\nхмель и гагат.");
        QStringList rowsSeen;
        bool modal = false;
        QTimer::singleShot(0, &view, [&] {
            modal = view.isVisible() && view.isModal();
            // Kept for checking after the click: a failed QCOMPARE in here would return from the
            // lambda only and leave the view open.
            rowsSeen = Column(view, 0);
            Click(view, "Button1");
        });
        Click(entry, "Button2");
        QVERIFY(!entry.isVisible());
        QVERIFY(modal);
        QCOMPARE(rowsSeen, (QStringList{"хмель", "хмель", "гагат"}));
        const RoomBody &r = f.room(1);
        QCOMPARE(r.Ingredients, QString("хмель\rхмель\rгагат"));
        QCOMPARE(r.IngredientsCost, 45);
        QCOMPARE(r.Treasure, 1);
        // The memo shows the same names, one to a line, where the room's list has CRs between
        // them.
        QCOMPARE(entry.findChild<QPlainTextEdit *>("Memo1")->toPlainText(),
                 QString("хмель\nхмель\nгагат"));
    }

    // The view is open on room 0 when room 1's text is processed. It has to move to room 1 in
    // place, without being shown modally.
    void entry_processWhileViewOpen_refillsViewWithoutBlocking()
    {
        IngredientFixture f;
        f.room(0).Ingredients = "гагат";
        f.select(0);
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        view.showNonModal();
        f.select(1);
        IngredientEntryDialog entry(f.state, f.catalogue, view);
        entry.show();
        entry.findChild<QPlainTextEdit *>("Memo1")->setPlainText("хмель");
        bool blocked = false;
        QTimer guard;
        guard.setSingleShot(true);
        // Ends the wait should the click block: after three seconds it closes the view, which lets
        // the click return and the test fail instead of hanging.
        connect(&guard, &QTimer::timeout, &view, [&] { blocked = true; view.close(); });
        guard.start(3000);
        Click(entry, "Button2");
        guard.stop();
        QVERIFY(!blocked);
        QVERIFY(view.isVisible());
        QCOMPARE(Column(view, 0), QStringList{"хмель"});
        QCOMPARE(f.room(1).Ingredients, QString("хмель"));
    }

    void entry_closeWithoutProcessing_storesTextAsTyped_data()
    {
        QTest::addColumn<bool>("byIcon");
        QTest::newRow("Закрыть") << false;
        QTest::newRow("close icon") << true;
    }
    void entry_closeWithoutProcessing_storesTextAsTyped()
    {
        QFETCH(bool, byIcon);
        IngredientFixture f;
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        IngredientEntryDialog entry(f.state, f.catalogue, view);
        entry.show();
        // Room 1 was selected when the dialog was shown, yet the text must land in room 0.
        f.select(0);   // the room is looked up when closing
        entry.findChild<QPlainTextEdit *>("Memo1")->setPlainText("хмель\nгагат");
        if (byIcon)
            entry.close();
        else
            Click(entry, "Button1");
        // Stored without looking names up in the catalogue; only the line break changes, from LF
        // in the memo to CR LF in the room.
        QCOMPARE(f.room(0).Ingredients, QString("хмель\r\nгагат"));
        QCOMPARE(f.room(1).Ingredients, QString());
        QVERIFY(!view.isVisible());
    }

    void entry_noSelectedRoom_stillShowsView()
    {
        IngredientFixture f;
        f.room(1).Selected = false;
        IngredientViewDialog view(f.state, f.view, f.catalogue);
        IngredientEntryDialog entry(f.state, f.catalogue, view);
        entry.show();
        entry.findChild<QPlainTextEdit *>("Memo1")->setPlainText("гагат");
        // No row count is negative, so -1 left at the end would mean the view was not shown and
        // the timer's code did not run in time.
        int rows = -1;
        QTimer::singleShot(0, &view, [&] {
            rows = view.findChild<QTableWidget *>("ValueListEditor1")->rowCount();
            view.close();
        });
        Click(entry, "Button2");
        // The view comes up even with nowhere to store the list, and it is empty: гагат was typed
        // but reaches neither the table nor a room.
        QCOMPARE(rows, 0);
        QCOMPARE(f.room(0).Ingredients, QString());
        QCOMPARE(f.room(1).Ingredients, QString());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc include after it is there
// because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestIngredientDialogs)
#include "tst_ingredientdialogs.moc"
