/*
 * Fills in one explored room once, then shows one dialog after another on it and compares the size
 * of each painted picture with a fixed width and height. The slots share the same map, catalogue
 * and settings and run in the order they are declared. A slot whose dialog changes the room must
 * therefore put the selection back before it ends.
 */
#include "dialogs/aboutdialog.h"
#include "dialogs/cataloguedialog.h"
#include "dialogs/commentdialog.h"
#include "dialogs/ingrediententrydialog.h"
#include "dialogs/ingredientviewdialog.h"
#include "dialogs/roominfodialog.h"
#include "dialogs/settingsdialog.h"
#include "settings/settingsmodel.h"
#include "ingredients/catalogue.h"
#include "model/appstate.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "scriptedprompts.h"
#include "settings/settings.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QtTest>

// Every dialog, shown with a room filled in, paints exactly its fixed size:
// nothing its texts or a style asks for makes it grow. (tools/screenshots
// writes the pictures of them that docs/ shows.)
class TestDialogSizes : public QObject
{
    Q_OBJECT

    AppState state;
    NullMapView view;
    Settings settings;
    Catalogue catalogue;
    ScriptedPrompts prompts;

    // QCOMPARE returns from this helper only: on a mismatch the dialog is not hidden here, but
    // goes when the calling slot ends.
    void shoot(QDialog &dialog, const QString &, QSize size)
    {
        dialog.show();
        QCoreApplication::processEvents();
        // The grabbed pixmap counts device pixels, so the expected sizes hold at a screen scale of
        // 1.
        QCOMPARE(dialog.grab().size(), size);
        dialog.hide();
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(artwork);
        TMap &map = state.CreateMap();
        CreateFirstRoom(map, view);
        map.Rooms[0].Unexplored = false;
        // Growth turns these bits into new rooms around room 0, which is what makes Rooms[1] exist
        // further down.
        state.PendingCorridors = DirectionBit(1) | DirectionBit(3) | DirectionBit(6);
        ApplyCorridors(state, view, 0);
        TRoom &room = map.Rooms[0];   // growth has appended records by now
        room.Number = "12";
        room.Mark = 2;
        room.Fountain = 3;
        room.Treasure = 1;
        room.HasExit = true;
        room.Selected = true;
        room.Comment = "Фонтан удачи у северной стены.\r\nГолемы ушли на восток.";
        room.Ingredients = "хмель\rгагат\rхмель\rольха серая";
        map.Rooms[1].Number = "11";
        settings = DefaultSettings("/home/player/velmar/data/");
        settings.autonumeration = true;
        settings.autosave = true;
        settings.roomhelp = 3;
        // All four names in the room's list have a price here, so the ingredient view has a real
        // total to paint: 10 + 25 + 10 + 15 = 60.
        catalogue.Entries = {{"хмель", "10"}, {"гагат", "25"}, {"аметист", "40"},
                             {"ольха серая", "15"}, {"можжевельник", "7"}};
    }

    void room()
    {
        RoomInfoDialog dialog(state, settings);
        dialog.setNumberFieldEnabled(false);
        shoot(dialog, "room", {474, 430});
    }
    void comment()
    {
        CommentDialog dialog(state);
        shoot(dialog, "comment", {347, 205});
    }
    void catalogueWindow()
    {
        CatalogueDialog dialog(catalogue, "/nonexistent/", prompts);
        shoot(dialog, "catalogue", {338, 488});
    }
    void ingredientView()
    {
        IngredientViewDialog dialog(state, view, catalogue);
        shoot(dialog, "ingredientview", {337, 446});
        state.CurrentMap->Rooms[0].Selected = true;   // closing cleared it
    }
    void ingredientEntry()
    {
        IngredientViewDialog viewDialog(state, view, catalogue);
        IngredientEntryDialog dialog(state, catalogue, viewDialog);
        dialog.show();
        dialog.findChild<QPlainTextEdit *>("Memo1")->setPlainText(
            "В углу комнаты лежит Хмель, рядом гагат и ещё немного хмеля.");
        QCOMPARE(dialog.grab().size(), QSize(353, 400));
        // The entry dialog stores its text in the room selected when it goes away; with none
        // selected, the typed sentence has nowhere to go.
        state.CurrentMap->Rooms[0].Selected = false;   // keep the room's list
        dialog.hide();
        state.CurrentMap->Rooms[0].Selected = true;
    }
    void settingsDialog()
    {
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        dialog.showSettings();
        // With the archive folder row under the hint choices.
        shoot(dialog, "settings", {291, 457});
    }
    void about()
    {
        AboutDialog dialog;
        shoot(dialog, "about", {281, 201});
    }
};

QTEST_MAIN(TestDialogSizes)
#include "tst_dialogsizes.moc"
