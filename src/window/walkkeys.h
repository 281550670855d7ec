#pragma once

#include "model/roomcontent.h"

#include <QList>
#include <QString>
#include <Qt>

// The keys of recording by walking, read from a key press of the map area.
//
// Directions are the numeric keypad's, with Num Lock on (digits) or off
// (arrows, Home, PgUp, ...). Letters are read by the key's place on the
// keyboard, not by the letter it types: on the Russian layout the key of
// Latin G types П and means the same. Digits of the main row type the
// number on the wall.
struct WalkKey
{
    enum Action {
        None,
        Step,          // direction
        Look,          // direction
        RoomDialog,
        Delete,
        Content,       // content; value -1 cycles, a mark gives its number
        NumberDigit,   // digit
        NumberErase,
        Comment,
        Ingredients,
        IngredientCost,
        Help,
    };
    Action action = None;
    int direction = 0;
    RoomContent content = RoomContent::Golems;
    int value = -1;
    QChar digit;
};

// `key` and `modifiers` as a QKeyEvent gives them; `scanCode` is the
// native scan code (0 when unknown), used when the key is neither a Latin
// nor a Russian letter.
WalkKey ReadWalkKey(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0);

// The Latin letter (Qt::Key_A..Key_Z) on the key that types `key` on the
// Russian layout (Й is Q, П is G, ...); a Latin letter is returned as it
// is; 0 for anything else.
int LatinKeyOf(int key);

// One line of the key list: the keys as the player presses them, and what
// they do.
struct KeyLine
{
    QString keys;
    QString what;
};
// The keys of the map area: walking, the contents and the map itself.
QList<KeyLine> MapAreaKeys();
// The key of a content, as the room panel shows it: "G/П".
QString ContentKey(RoomContent what, int mark = 0);
