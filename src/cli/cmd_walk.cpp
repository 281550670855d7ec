/*
 * Records a walk through a labyrinth as a player would and saves the resulting map. RunWalk first
 * checks the options and parses the steps, then creates a new map or loads one, applies the steps
 * in order and saves once at the end. The state holds the map, while current holds the index of
 * the room the walk stands in; WalkStep returns the next value for it.
 */
#include "command.h"
#include "queryargs.h"

#include "mapfiles/mapfile.h"
#include "model/growth.h"
#include "model/walk.h"

#include <QFile>
#include <QTextStream>

#include <climits>

namespace {

const char *const WalkUsage = "walk OUT (--new | --map IN --from ID) ШАГ...";
const char *const WalkListing = "walk OUT (--new | --map IN --from ID) ШАГ...   (записывает путь, сохраняет OUT)";

// Errors of a walk are the player's, in the program's language; the map is
// not written after any of them.
int WalkError(const QString &message)
{
    // Returns 1, not the 2 of CliUsageError, even when the options contradict each other; mistakes
    // that Parse finds itself still give 2.
    QTextStream(stderr) << QStringLiteral("velmar-cli walk: ") << message << '\n';
    return 1;
}

int RunWalk(const QStringList &args)
{
    // Steps such as "+E" do not start with '-', so they pass as files.
    QStringList files;
    bool fresh = false;
    QString mapPath, fromText;
    Settings settings;
    const int status =
        CliArgs("walk", WalkUsage,
                "Проходит лабиринт, как игрок его записывает, и сохраняет карту как OUT.\n"
                "--new начинает с новой карты (одна комната в центре); --map IN --from ID — с\n"
                "комнаты ID карты IN. ШАГ — направление N NE E SE S SW W NW или\n"
                "С СВ В ЮВ Ю ЮЗ З СЗ: у текущей комнаты появляется этот коридор, и путь\n"
                "продолжается из комнаты на его конце. С + впереди это взгляд: коридор\n"
                "записывается, а путь остаётся на месте. Выводит {\"Room\":ID}, комнату, где путь\n"
                "кончился. При ошибке выход с кодом 1, и OUT не пишется.\n")
            .Switch("--new", &fresh)
            .Option("--map", &mapPath, "файл карты")
            .Option("--from", &fromText, "номер комнаты")
            .Switch("--load-ingredients", &settings.loadinfoingrs)
            .Switch("--load-comments", &settings.loadkomments)
            .Switch("--save-ingredients", &settings.saveinfoingrs)
            .Switch("--save-comments", &settings.savekomments)
            .Parse(args, 1, INT_MAX, &files);
    if (status >= 0)
        return status;
    // Parse has made sure of at least one argument. The first is OUT and the rest are steps; with
    // no steps the starting map goes straight to saving.
    const QString out = files.takeFirst();

    // True when both or neither of --new and --map were given: with both it compares true with
    // true, with neither false with false.
    if (fresh == !mapPath.isNull())
        return WalkError(QStringLiteral("укажите либо --new, либо --map ФАЙЛ --from НОМЕР"));
    if (fresh && !fromText.isNull())
        return WalkError(QStringLiteral("--from нужен только вместе с --map"));
    if (!fresh && fromText.isNull())
        return WalkError(QStringLiteral("укажите комнату, с которой начинается путь: --from НОМЕР"));

    struct Step { int direction; bool look; };
    std::vector<Step> steps;
    // The steps are parsed before a map is created or loaded, so one bad step in a long list stops
    // the command before any work. Direction 0 marks a text that is no step.
    for (const QString &text : files) {
        Step step{};
        step.direction = ParseWalkStep(text, &step.look);
        if (step.direction == 0)
            return WalkError(QStringLiteral("неверный шаг «%1»: нужно направление N NE E SE S SW W NW "
                                            "или С СВ В ЮВ Ю ЮЗ З СЗ, для взгляда с «+» впереди")
                                 .arg(text));
        steps.push_back(step);
    }

    AppState state;
    NullMapView view;
    int current = 0;
    if (fresh) {
        CreateFirstRoom(state.CreateMap(), view);
    } else {
        const Outcome loaded = LoadMap(state, view, mapPath, LoadMode::Replace, settings);
        if (!loaded.ok())
            return WalkError(loaded.Error);
        qint64 from = 0;
        if (!ParseWholeNumber(fromText, 0, INT_MAX, &from))
            return WalkError(QStringLiteral("номер комнаты должен быть целым числом, а не «%1»").arg(fromText));
        const TMap &map = *state.CurrentMap;
        // The bound comes first, so RoomIsPresent is asked just about indexes inside the table.
        if (from >= map.RoomCount() || !RoomIsPresent(map, from))
            return WalkError(QStringLiteral("в карте %1 нет комнаты %2").arg(mapPath).arg(from));
        current = int(from);
    }

    // A look leaves current alone, a step moves it: for E +N S the walk goes east, notes a
    // corridor north of that room and goes south from the same room.
    for (const Step &step : steps) {
        if (step.look)
            WalkLook(state, view, current, step.direction, false);
        else
            current = WalkStep(state, view, current, step.direction, false);
    }

    const Outcome saved = SaveMap(state, out, settings);
    if (!saved.ok())
        return WalkError(saved.Error);
    // current is an index into Rooms; what is printed is the Id stored there.
    CliPrintOut("{\"Room\":" + QByteArray::number(state.CurrentMap->Rooms[size_t(current)].Id) + "}\n");
    return 0;
}

const CliCommand walkCommand("walk", WalkListing, RunWalk);

} // namespace
