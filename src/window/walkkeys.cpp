/*
 * Turns one key press of the map area into a WalkKey, and builds the texts that name these keys to
 * the player. ReadWalkKey settles the keypad first, then drops presses with Ctrl, Alt and the
 * like, then takes the named keys and digits, and last reduces what is left to a Latin letter. An
 * earlier stage returns at once, so their order decides what a key means. The action letters stand
 * both in that switch and in the key texts, and have to be changed together.
 */
#include "walkkeys.h"

namespace {

// The Russian layout's letters by the Latin letter on the same key.
const char16_t RussianOnLatin[26] = {
    u'Ф', u'И', u'С', u'В', u'У', u'А', u'П', u'Р', u'Ш', u'О', u'Л', u'Д', u'Ь',
    u'Т', u'Щ', u'З', u'Й', u'К', u'Ы', u'Е', u'Г', u'М', u'Ц', u'Ч', u'Н', u'Я'};

// PC keyboard scan codes of the letter keys (set 1, as Windows reports
// them; X11 adds 8), by Latin letter.
const quint8 LetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Directions run clockwise from 1, up, to 8, up and left. Each has two key codes, the digit sent
// with Num Lock on and the navigation key sent with it off. 0 means the key is no direction, so 5
// is left to the caller.
int DirectionOfKeypad(int key)
{
    switch (key) {
    case Qt::Key_8: case Qt::Key_Up: return 1;
    case Qt::Key_9: case Qt::Key_PageUp: return 2;
    case Qt::Key_6: case Qt::Key_Right: return 3;
    case Qt::Key_3: case Qt::Key_PageDown: return 4;
    case Qt::Key_2: case Qt::Key_Down: return 5;
    case Qt::Key_1: case Qt::Key_End: return 6;
    case Qt::Key_4: case Qt::Key_Left: return 7;
    case Qt::Key_7: case Qt::Key_Home: return 8;
    default: return 0;
    }
}

int LatinKeyOfScanCode(quint32 scanCode)
{
    for (quint32 code : {scanCode, scanCode - 8}) {
        for (int i = 0; i < 26; ++i)
            if (LetterScanCodes[i] == code)
                return Qt::Key_A + i;
    }
    return 0;
}

} // namespace

int LatinKeyOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    // Qt gives a Cyrillic key as its Unicode value, so the code can be compared as a character. П
    // is entry 6 of the table, which gives Key_A + 6, Key_G.
    const QChar letter = QChar(char16_t(key)).toUpper();
    for (int i = 0; i < 26; ++i)
        if (letter == QChar(RussianOnLatin[i]))
            return Qt::Key_A + i;
    return 0;
}

WalkKey ReadWalkKey(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode)
{
    WalkKey result;
    // Shift is dropped, so Shift+G means the same as G, and the keypad flag is tested separately
    // below.
    const Qt::KeyboardModifiers held = modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (modifiers & Qt::KeypadModifier) {
        if (const int d = DirectionOfKeypad(key)) {
            if (held == Qt::NoModifier)
                result.action = WalkKey::Step;
            else if (held == Qt::ControlModifier)
                result.action = WalkKey::Look;
            // The direction is filled in even when Alt, say, leaves the action at None, so a
            // reader has to look at the action first.
            result.direction = d;
            return result;
        }
        // Key_Clear is the keypad's 5 with Num Lock off, and Key_Enter is the keypad's own Enter.
        // The main one is Key_Return, handled further down.
        if ((key == Qt::Key_5 || key == Qt::Key_Clear || key == Qt::Key_Enter) && held == Qt::NoModifier)
            result.action = WalkKey::RoomDialog;
        else if (key == Qt::Key_Delete && held == Qt::NoModifier)
            result.action = WalkKey::Delete;
        // Returning here even without an action keeps keypad digits out of the main row's branch:
        // keypad 0 must not type a room number.
        return result;
    }
    // From here on a held Ctrl, Alt or Meta means no action, so Ctrl+C does not open the comment.
    if (held != Qt::NoModifier)
        return result;
    if (key == Qt::Key_Delete) {
        result.action = WalkKey::Delete;
        return result;
    }
    if (key == Qt::Key_Return) {
        result.action = WalkKey::RoomDialog;
        return result;
    }
    if (key == Qt::Key_F1) {
        result.action = WalkKey::Help;
        return result;
    }
    // Key_0 to Key_9 have the character codes of the digits, so the cast gives the digit itself.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        result.action = WalkKey::NumberDigit;
        result.digit = QChar(char16_t(key));
        return result;
    }
    if (key == Qt::Key_Backspace) {
        result.action = WalkKey::NumberErase;
        return result;
    }
    int latin = LatinKeyOf(key);
    // The letter goes first; the scan code is asked only when the key belongs to neither alphabet.
    if (latin == 0 && scanCode != 0)
        latin = LatinKeyOfScanCode(scanCode);
    // A value left at -1 asks for the next one in turn; only the marks pass a number.
    auto content = [&result](RoomContent what, int value = -1) {
        result.action = WalkKey::Content;
        result.content = what;
        result.value = value;
    };
    switch (latin) {
    case Qt::Key_G: content(RoomContent::Golems); break;
    case Qt::Key_T: content(RoomContent::Treasure); break;
    case Qt::Key_F: content(RoomContent::Fountain); break;
    case Qt::Key_X: content(RoomContent::Exit); break;
    case Qt::Key_U: content(RoomContent::Unexplored); break;
    case Qt::Key_Q: content(RoomContent::Mark, 1); break;
    case Qt::Key_W: content(RoomContent::Mark, 2); break;
    case Qt::Key_E: content(RoomContent::Mark, 3); break;
    case Qt::Key_R: content(RoomContent::Mark, 4); break;
    case Qt::Key_C: result.action = WalkKey::Comment; break;
    case Qt::Key_I: result.action = WalkKey::Ingredients; break;
    case Qt::Key_V: result.action = WalkKey::IngredientCost; break;
    default: break;
    }
    return result;
}

namespace {
QString Both(char latin)
{
    // For 'G' the index is 6, the letter П, and the text "G/П".
    return QStringLiteral("%1/%2").arg(QLatin1Char(latin)).arg(QChar(RussianOnLatin[latin - 'A']));
}
} // namespace

QString ContentKey(RoomContent what, int mark)
{
    switch (what) {
    case RoomContent::Golems: return Both('G');
    case RoomContent::Treasure: return Both('T');
    case RoomContent::Fountain: return Both('F');
    case RoomContent::Exit: return Both('X');
    case RoomContent::Unexplored: return Both('U');
    case RoomContent::Mark: return Both("?QWER"[qBound(0, mark, 4)]);
    }
    // Reached only by a value that has no case above.
    return QString();
}

// The rows keep the order in which they are listed here. The mouse wheel is among them although
// ReadWalkKey reads keys only.
QList<KeyLine> MapAreaKeys()
{
    return {
        {QStringLiteral("8 9 6 3 2 1 4 7 (цифровой блок)"),
         QStringLiteral("шаг на С, СВ, В, ЮВ, Ю, ЮЗ, З, СЗ: коридор и комната за ним")},
        {QStringLiteral("Ctrl + цифровой блок"), QStringLiteral("коридор в ту сторону без шага (комната остаётся)")},
        {QStringLiteral("5 (цифровой блок), Enter"), QStringLiteral("окно «Информация о комнате»")},
        {QStringLiteral("Delete"), QStringLiteral("удалить текущую комнату (с вопросом)")},
        {ContentKey(RoomContent::Golems), QStringLiteral("големы: нет, слабые, сильные, большая группа")},
        {ContentKey(RoomContent::Treasure), QStringLiteral("сокровище: нет, ценное, не очень ценное")},
        {ContentKey(RoomContent::Fountain), QStringLiteral("фонтан: нет, релаксация, выздоровление, удача, "
                                                           "возбуждение, внимание")},
        {ContentKey(RoomContent::Exit), QStringLiteral("выход из лабиринта: есть / нет")},
        {ContentKey(RoomContent::Unexplored), QStringLiteral("неисследованная комната: да / нет")},
        {QStringLiteral("%1 %2 %3 %4").arg(ContentKey(RoomContent::Mark, 1), ContentKey(RoomContent::Mark, 2),
                                           ContentKey(RoomContent::Mark, 3), ContentKey(RoomContent::Mark, 4)),
         QStringLiteral("пометки: галочка, крестик, восклицательный знак, плюс (ещё раз: снять)")},
        {QStringLiteral("0 … 9, Backspace"), QStringLiteral("номер комнаты (надпись на стене): цифра, стереть")},
        {Both('C'), QStringLiteral("комментарий к комнате")},
        {Both('I'), QStringLiteral("список ингредиентов комнаты")},
        {Both('V'), QStringLiteral("ингредиенты и их стоимость")},
        {QStringLiteral("Стрелки"), QStringLiteral("сдвинуть видимую часть карты")},
        {QStringLiteral("Ctrl + колесо мыши"), QStringLiteral("масштаб")},
        {QStringLiteral("F1"), QStringLiteral("это окно")},
    };
}
