// Writes the pictures of the program shown in the README and docs/:
// main-window.png (a dozen rooms with every kind of icon, one room framed,
// the compass on) and dialog-<name>.png for every dialog with a room filled
// in. Runs offscreen, with a fixed font, so the pictures come out the same
// on every machine that has the program's font packages.

#include "dialogs/aboutdialog.h"
#include "dialogs/cataloguedialog.h"
#include "dialogs/commentdialog.h"
#include "dialogs/ingrediententrydialog.h"
#include "dialogs/ingredientviewdialog.h"
#include "dialogs/roominfodialog.h"
#include "dialogs/settingsdialog.h"
#include "ingredients/catalogue.h"
#include "model/growth.h"
#include "model/nullmapview.h"
#include "model/prompts.h"
#include "settings/settingsmodel.h"
#include "window/editor.h"
#include "window/mainwindow.h"
#include "window/mapscene.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

// Asks nothing and tells nothing: the pictures are made without a player.
class SilentPrompts : public Prompts
{
public:
    void Information(const QString &) override {}
    bool Question(const QString &) override { return false; }
    QString OpenFileName(const QString &, const QString &) override { return {}; }
    QString SaveFileName(const QString &, const QString &) override { return {}; }
    QString Folder(const QString &, const QString &) override { return {}; }
};

class FixedClock : public Clock
{
public:
    QDateTime Now() const override { return QDateTime(QDate(2026, 1, 2), QTime(10, 20, 30)); }
};

bool Save(const QPixmap &picture, const QDir &out, const QString &name)
{
    if (picture.save(out.filePath(name)))
        return true;
    std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(out.filePath(name)));
    return false;
}

bool Shoot(QWidget &window, const QDir &out, const QString &name)
{
    window.show();
    QCoreApplication::processEvents();
    const bool saved = Save(window.grab(), out, name);
    window.hide();
    return saved;
}

// A dozen rooms grown from the first, with every kind of icon, one of them
// merged from the archive; room 3 framed and the compass on.
bool MainWindowPicture(const QDir &out)
{
    SilentPrompts prompts;
    FixedClock clock;
    Editor editor(QCoreApplication::applicationDirPath() + QStringLiteral("/data/"), prompts, clock);
    MainWindow *window = editor.Window();
    // At its opening size, whatever size the player's editor was closed at.
    window->setWindowState(Qt::WindowNoState);
    window->resize(window->minimumSizeHint());
    AppState &state = editor.State;
    window->NewMap();
    TMap &map = *state.CurrentMap;
    struct Step { int room; qint32 mask; int fountain, golems, treasure, mark; bool exit; const char *number; };
    const Step steps[] = {
        {0, 4 + 16 + 64, 1, 0, 0, 0, false, "1"},
        {1, 4 + 2, 0, 1, 0, 1, false, "2"},
        {3, 16 + 8, 2, 0, 1, 0, false, "12a"},
        {2, 16 + 32, 0, 3, 0, 3, false, "4"},
        {4, 1, 3, 0, 2, 0, false, "надпись"},
        {5, 0, 4, 2, 0, 2, false, "6"},
        {6, 0, 5, 0, 0, 4, true, "7"},
    };
    for (const Step &s : steps) {
        RoomBody &r = map.Rooms[size_t(s.room)]; // valid until ApplyCorridors appends
        r.Unexplored = false;
        r.Fountain = s.fountain;
        r.Golems = s.golems;
        r.Treasure = s.treasure;
        r.Mark = s.mark;
        r.HasExit = s.exit;
        r.Number = QString::fromUtf8(s.number);
        r.Corridors = s.mask;
        state.PendingCorridors = s.mask;
        ApplyCorridors(state, *window->Scene(), s.room);
        window->Scene()->RedrawMap(map);
    }
    map.Rooms[size_t(map.RoomCount() - 1)].FromArchive = true;
    window->Scene()->RedrawMap(map);
    window->RoomClick(QPoint(map.PositionOf(3).x, map.PositionOf(3).y));
    window->findChild<QToolButton *>(QStringLiteral("SpeedButton9"))->click();
    QEventLoop settle;
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    return Save(window->grab(), out, QStringLiteral("main-window.png"));
}

bool DialogPictures(const QDir &out)
{
    AppState state;
    NullMapView view;
    SilentPrompts prompts;
    TMap &map = state.CreateMap();
    CreateFirstRoom(map, view);
    map.Rooms[0].Unexplored = false;
    state.PendingCorridors = DirectionBit(1) | DirectionBit(3) | DirectionBit(6);
    ApplyCorridors(state, view, 0);
    RoomBody &room = map.Rooms[0]; // growth has appended records by now
    room.Number = QStringLiteral("12");
    room.Mark = 2;
    room.Fountain = 3;
    room.Treasure = 1;
    room.HasExit = true;
    room.Selected = true;
    room.Comment = QStringLiteral("Фонтан удачи у северной стены.\r\nГолемы ушли на восток.");
    room.Ingredients = QStringLiteral("хмель\rгагат\rхмель\rольха серая");
    map.Rooms[1].Number = QStringLiteral("11");
    Settings settings = DefaultSettings(QStringLiteral("/home/player/velmar/data/"));
    settings.autonumeration = true;
    settings.autosave = true;
    settings.roomhelp = 3;
    Catalogue catalogue;
    catalogue.Entries = {{QStringLiteral("хмель"), QStringLiteral("10")},
                         {QStringLiteral("гагат"), QStringLiteral("25")},
                         {QStringLiteral("аметист"), QStringLiteral("40")},
                         {QStringLiteral("ольха серая"), QStringLiteral("15")},
                         {QStringLiteral("можжевельник"), QStringLiteral("7")}};

    bool ok = true;
    {
        RoomInfoDialog dialog(state, settings);
        dialog.setNumberFieldEnabled(false);
        ok = Shoot(dialog, out, QStringLiteral("dialog-room.png")) && ok;
    }
    {
        CommentDialog dialog(state);
        ok = Shoot(dialog, out, QStringLiteral("dialog-comment.png")) && ok;
    }
    {
        CatalogueDialog dialog(catalogue, QStringLiteral("/nonexistent/"), prompts);
        ok = Shoot(dialog, out, QStringLiteral("dialog-catalogue.png")) && ok;
    }
    {
        IngredientViewDialog dialog(state, view, catalogue);
        ok = Shoot(dialog, out, QStringLiteral("dialog-ingredientview.png")) && ok;
        room.Selected = true; // closing cleared it
    }
    {
        IngredientViewDialog viewDialog(state, view, catalogue);
        IngredientEntryDialog dialog(state, catalogue, viewDialog);
        dialog.show();
        dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))
            ->setPlainText(QStringLiteral("В углу комнаты лежит Хмель, рядом гагат и ещё немного хмеля."));
        ok = Save(dialog.grab(), out, QStringLiteral("dialog-ingrediententry.png")) && ok;
        room.Selected = false; // keep the room's list when it hides
        dialog.hide();
        room.Selected = true;
    }
    {
        SettingsModel model(settings);
        SettingsDialog dialog(model, prompts);
        dialog.showSettings();
        ok = Shoot(dialog, out, QStringLiteral("dialog-settings.png")) && ok;
    }
    {
        AboutDialog dialog;
        ok = Shoot(dialog, out, QStringLiteral("dialog-about.png")) && ok;
    }
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    // The player's own settings and recovery files stay out of the pictures.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_DIR\n");
        return 2;
    }
    Q_INIT_RESOURCE(artwork);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists()) {
        std::fprintf(stderr, "screenshots: no folder %s\n", argv[1]);
        return 1;
    }
    const bool main = MainWindowPicture(out);
    const bool dialogs = DialogPictures(out);
    return main && dialogs ? 0 : 1;
}
