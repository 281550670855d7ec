#include "roomrules.h"

#include "platforminteger.h"

#include <limits>

int HitTestRooms(TMap &map, qint64 x, qint64 y)
{
    constexpr qint64 Half = 25; // half a room picture
    int hit = -1;
    for (int i = 0; i < map.RoomCount(); ++i) {
        TRoom &r = map.Rooms[size_t(i)];
        r.Selected = false;
        if (hit == -1 && RoomIsPresent(map, i) && r.X - Half < x && x < r.X + Half && r.Y - Half < y
            && y < r.Y + Half) {
            hit = i;
            r.Selected = true;
        }
    }
    return hit;
}

QString RoomHint(const TRoom &room, int roomhelp)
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
    for (const TRoom &room : map.Rooms) {
        qint32 value = 0;
        if (!room.Number.isEmpty() && ReadPlatformInteger(room.Number, &value) && value > best)
            best = value;
    }
    // A room numbered 2147483647 leaves no next number; stay on the largest.
    return best == std::numeric_limits<qint32>::max() ? best : best + 1;
}
