/*
 * Turns the states of rooms before and after an edit into one short Russian line for the history.
 * DescribeRoomEdit looks for a deleted room first, then picks the room the line is about, lets
 * Differences word what changed in it and puts RoomTitle in front. OwnFieldsChanged decides
 * whether a room qualifies and Differences writes the phrases, so the two must cover the same
 * fields: one known only to the first would give a title with nothing after the colon.
 */
#include "stepnames.h"

#include <QStringList>

namespace {

const char *const FountainNames[] = {"Релаксация", "Выздоровление", "Удача", "Возбуждение", "Внимание"};
const char *const GolemNames[] = {"слабые", "сильные", "большая группа"};
const char *const TreasureNames[] = {"ценные", "не очень ценные"};

QString Named(const char *const *names, int count, int value)
{
    return value >= 1 && value <= count ? QString::fromUtf8(names[value - 1]) : QString::number(value);
}

QString Directions(qint32 bits)
{
    QStringList names;
    for (int d = 1; d <= DirectionCount; ++d)
        if (bits & DirectionBit(d))
            names << DirectionName(d);
    return names.join(QStringLiteral(", "));
}

// Whether the room's own fields changed (not only its links or place).
bool OwnFieldsChanged(const RoomBody &a, const RoomBody &b)
{
    return a.Corridors != b.Corridors || a.Unexplored != b.Unexplored || a.HasExit != b.HasExit
        || a.Golems != b.Golems || a.Fountain != b.Fountain || a.Treasure != b.Treasure || a.Mark != b.Mark
        || a.IngredientsCost != b.IngredientsCost || a.Number != b.Number || a.Ingredients != b.Ingredients
        || a.Comment != b.Comment;
}

// Words the change from a to b, naming the new value in b. The order of the tests matters: the
// caller keeps just the first three phrases, so a changed comment, tested last, is the first to
// drop out.
QStringList Differences(const RoomBody &a, const RoomBody &b)
{
    QStringList parts;
    if (a.Unexplored != b.Unexplored)
        parts << (b.Unexplored ? QStringLiteral("неисследованная") : QStringLiteral("исследована"));
    if (a.Number != b.Number)
        parts << (b.Number.isEmpty() ? QStringLiteral("без номера") : QStringLiteral("номер %1").arg(b.Number));
    if (a.Fountain != b.Fountain)
        parts << (b.Fountain == 0 ? QStringLiteral("без фонтана")
                                  : QStringLiteral("фонтан «%1»").arg(Named(FountainNames, 5, b.Fountain)));
    if (a.Golems != b.Golems)
        parts << (b.Golems == 0 ? QStringLiteral("без големов")
                                : QStringLiteral("големы: %1").arg(Named(GolemNames, 3, b.Golems)));
    if (a.Treasure != b.Treasure)
        parts << (b.Treasure == 0 ? QStringLiteral("без сокровищ")
                                  : QStringLiteral("сокровища: %1").arg(Named(TreasureNames, 2, b.Treasure)));
    if (a.HasExit != b.HasExit)
        parts << (b.HasExit ? QStringLiteral("выход") : QStringLiteral("без выхода"));
    if (a.Mark != b.Mark)
        parts << (b.Mark == 0 ? QStringLiteral("без метки") : QStringLiteral("метка %1").arg(b.Mark));
    // Bits set on one side only: going from 5 (101) to 6 (110) gives added 2 and removed 1.
    const qint32 added = b.Corridors & ~a.Corridors;
    const qint32 removed = a.Corridors & ~b.Corridors;
    // added & (added - 1) clears the lowest set bit, so it is non-zero when more than one corridor
    // was added: 6 & 5 is 4, plural; 4 & 3 is 0, singular.
    if (added)
        parts << QStringLiteral("%1 к %2")
                     .arg(added & (added - 1) ? QStringLiteral("коридоры") : QStringLiteral("коридор"),
                          Directions(added));
    if (removed)
        parts << QStringLiteral("без %1 к %2")
                     .arg(removed & (removed - 1) ? QStringLiteral("коридоров") : QStringLiteral("коридора"),
                          Directions(removed));
    // A changed ingredients text hides a changed cost; the cost is worded only when the text
    // stayed the same.
    if (a.Ingredients != b.Ingredients)
        parts << (b.Ingredients.isEmpty() ? QStringLiteral("без ингредиентов") : QStringLiteral("ингредиенты"));
    else if (a.IngredientsCost != b.IngredientsCost)
        parts << QStringLiteral("стоимость ингредиентов %1").arg(b.IngredientsCost);
    if (a.Comment != b.Comment)
        parts << (b.Comment.isEmpty() ? QStringLiteral("без комментария") : QStringLiteral("комментарий"));
    return parts;
}

} // namespace

QString DirectionName(int direction)
{
    static const char *const names[] = {"С", "СВ", "В", "ЮВ", "Ю", "ЮЗ", "З", "СЗ"};
    return direction >= 1 && direction <= DirectionCount ? QString::fromUtf8(names[direction - 1]) : QString();
}

QString RoomTitle(const RoomBody &room)
{
    return room.Number.isEmpty() ? QStringLiteral("Комната без номера")
                                 : QStringLiteral("Комната %1").arg(room.Number);
}

QString DescribeRoomEdit(const RoomEdit &edit, const QString &fallback)
{
    const std::vector<RoomState> &before = edit.Before();
    // The two lists are read in parallel: entry i of both is the same room, so after must be no
    // shorter than before.
    const std::vector<RoomState> &after = edit.After();
    // A deletion names the room that went.
    for (size_t i = 0; i < before.size(); ++i)
        if (!before[i].Forgotten && after[i].Forgotten)
            return before[i].Room.Number.isEmpty()
                ? QStringLiteral("Удаление комнаты без номера")
                : QStringLiteral("Удаление комнаты %1").arg(before[i].Room.Number);
    // The room the player worked on was marked when the edit began; the
    // neighbours an edit links or creates are not.
    size_t main = before.size();
    // before.size() stands for "not found yet", and the loop condition ends the search at the
    // first hit.
    for (size_t i = 0; i < before.size() && main == before.size(); ++i)
        if (before[i].Room.Selected && OwnFieldsChanged(before[i].Room, after[i].Room))
            main = i;
    for (size_t i = 0; i < before.size() && main == before.size(); ++i)
        if (OwnFieldsChanged(before[i].Room, after[i].Room))
            main = i;
    if (main == before.size())
        return fallback;
    const RoomBody &was = before[main].Room;
    const RoomBody &now = after[main].Room;
    QStringList parts = Differences(was, now);
    // Three parts at most, so that the row stays readable.
    if (parts.size() > 3) {
        parts = parts.mid(0, 3);
        parts.last() += QStringLiteral("…");
    }
    // A room that lost its number keeps the old one in the title: 12 cleared gives «Комната 12:
    // без номера».
    const RoomBody &named = now.Number.isEmpty() ? was : now;
    return RoomTitle(named) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}
