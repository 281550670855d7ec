#include "roomrules.h"

#include "platforminteger.h"

#include <limits>

int HitTestRooms(TMap &map, qint64 x, qint64 y)
{
    constexpr qint64 Half = 25; // half a room picture
    int hit = -1;
    for (int i = 0; i < map.RoomCount(); ++i) {
        RoomBody &r = map.Rooms[size_t(i)];
        r.Selected = false;
        if (hit != -1 || !RoomIsPresent(map, i))
            continue;
        const RoomGrid::Position at = map.PositionOf(i);
        if (at.x - Half < x && x < at.x + Half && at.y - Half < y && y < at.y + Half) {
            hit = i;
            r.Selected = true;
        }
    }
    return hit;
}

QString RoomHint(const RoomBody &room, int roomhelp)
{
    QString text;
    switch (roomhelp) {
    case 1: text = room.Ingredients; break;
    case 2: text = room.Comment; break;
    case 3: text = QString::number(room.IngredientsCost); break;
    default: return QString();
    }
    // Names of a list are separated by CR; a hint breaks lines at LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

int NextRoomNumber(const TMap &map)
{
    qint32 best = 0;
    for (const RoomBody &room : map.Rooms) {
        qint32 value = 0;
        if (!room.Number.isEmpty() && ReadPlatformInteger(room.Number, &value) && value > best)
            best = value;
    }
    // A room numbered 2147483647 leaves no next number; stay on the largest.
    return best == std::numeric_limits<qint32>::max() ? best : best + 1;
}
