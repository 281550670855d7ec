#pragma once

// What the rooms of a player's map carry, for the benchmark maps: drawn in
// the shares the random labyrinths of the tests use, every room explored.
//   fountain   5 rooms in 6 (kinds 1..5)
//   exit       1 room in 10
//   golems     3 rooms in 4 (weak, strong, a large group)
//   treasure   2 rooms in 9
//   mark       4 rooms in 5 (marks 1..4)
//   number     3 rooms in 4 (the room's place in the file)
//   comment    1 room in 5 ("комната N")
//   ingredients 1 room in 3 (two of them)
// So most rooms show a fountain or an exit icon, and a room shows 2.7
// icons on average, as on a player's map; a plain map (numbers,
// ingredients and comments on every room, no icon) is kept for comparison.

#include <QByteArrayView>
#include <QRandomGenerator>
#include <QString>

enum class RoomContents
{
    Player, // what a player's rooms carry, in the shares above
    Plain,  // a number, two ingredients and a comment on every room, no icon
};

// Fills the contents of room `index` (a TRoom or a file record: both name
// their fields alike). `rng` draws the same contents for the same sequence
// of rooms, whatever the map's size.
template<typename Room>
void FurnishRoom(Room &r, QRandomGenerator &rng, int index, RoomContents contents = RoomContents::Player)
{
    if (contents == RoomContents::Plain) {
        r.Number = QString::number(index);
        r.Ingredients = QStringLiteral("Мандрагора\rЖабья икра");
        r.Comment = QStringLiteral("комната %1").arg(index);
        return;
    }
    r.Fountain = int(rng.bounded(6));
    r.HasExit = rng.bounded(10) == 0;
    r.Golems = int(rng.bounded(4));
    r.Treasure = rng.bounded(3) == 0 ? int(rng.bounded(3)) : 0;
    r.Mark = int(rng.bounded(5));
    r.Number = rng.bounded(4) == 0 ? QString() : QString::number(index);
    r.Comment = rng.bounded(5) == 0 ? QStringLiteral("комната %1").arg(index) : QString();
    r.Ingredients = rng.bounded(3) == 0 ? QStringLiteral("Мандрагора\rЖабья икра") : QString();
}

// Takes "--plain" out of the arguments: the plain map instead of a player's.
inline RoomContents TakeContentsOption(int &argc, char *argv[])
{
    RoomContents contents = RoomContents::Player;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]) == "--plain")
            contents = RoomContents::Plain;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return contents;
}

inline const char *ContentsName(RoomContents contents)
{
    return contents == RoomContents::Plain ? "plain mesh (numbers, ingredients, comments; no icons)"
                                           : "player's mesh (fountains, exits, golems, treasure, marks, numbers, comments)";
}
