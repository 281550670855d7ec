/*
 * Works out which icon codes a room shows, which font fits its number's length and where the
 * laid-out label lies around the room's centre.
 */
#include "roomlook.h"

#include "textlines.h"
#include "model/growth.h"

#include <QTextLayout>

namespace RoomLook {

std::array<int, 5> IconCodes(const RoomBody &r)
{
    return {ExitIconCode(r.HasExit), MarkIconCode(r.Mark), FountainIconCode(r.Fountain), GolemIconCode(r.Golems),
            TreasureIconCode(r.Treasure)};
}

LabelFonts::LabelFonts(const QFont &windowFont) : mWindow(windowFont), mFont8(windowFont), mFont7(windowFont)
{
    mFont8.setPointSize(8);
    mFont7.setPointSize(7);
}

const QFont &LabelFonts::For(qsizetype length) const
{
    return length >= 3 && length <= 5 ? mFont8 : length >= 6 && length <= 200 ? mFont7 : mWindow;
}

QRectF LayOutLabel(QTextLayout &layout)
{
    const QSizeF size = LayOutLines(layout);
    // Halves are cut to whole pixels: a width of 37.6 becomes 37, then 18, and the left edge is
    // -18.
    return QRectF(QPointF(-qreal(int(size.width()) / 2), -qreal(int(size.height()) / 2)), size);
}

} // namespace RoomLook
