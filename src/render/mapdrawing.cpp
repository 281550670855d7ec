#include "mapdrawing.h"

#include "iconplacement.h"
#include "model/growth.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

struct MapDrawing::LaidOutNumber
{
    QTextLayout layout;
    QRectF box;
};

namespace {

constexpr qint64 CellSide = 256;
// How far a room's picture, icons or a label of a few lines may reach from
// its centre, and a corridor picture from the centre of its box.
constexpr qreal RoomReach = RoomLook::Reach;
// A corridor picture is indexed in the cell of its first room, whose
// centre lies at most a step and a half from the picture's far corner.
constexpr qreal CorridorReach = RoomLook::Reach;

qint64 FloorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

template <class Each>
void MapDrawing::PlaceByCell(std::vector<Entry> &entries, Each each)
{
    // `each(put)` calls put(cell, index) for every entry, in index order.
    // When the cells span a grid not much larger than the entries (a map's
    // rooms lie close together) the entries are counted into their cells
    // and then written straight to their places, which keeps index order
    // within a cell; otherwise they are sorted.
    quint64 top = ~quint64(0), bottom = 0, left = ~quint64(0), right = 0;
    size_t count = 0;
    each([&](quint64 cell, quint32) {
        const quint64 row = cell >> 32, column = cell & 0xFFFFFFFFu;
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        left = std::min(left, column);
        right = std::max(right, column);
        ++count;
    });
    entries.clear();
    if (count == 0) {
        entries.shrink_to_fit();
        return;
    }
    const quint64 columns = right - left + 1;
    const quint64 cells = (bottom - top + 1) * columns;
    if (cells > count + 65536) {
        entries.reserve(count);
        each([&](quint64 cell, quint32 index) { entries.push_back({cell, index}); });
        std::sort(entries.begin(), entries.end());
        return;
    }
    auto slot = [&](quint64 cell) {
        return size_t(((cell >> 32) - top) * columns + ((cell & 0xFFFFFFFFu) - left));
    };
    std::vector<quint32> next(size_t(cells) + 1, 0);
    each([&](quint64 cell, quint32) { ++next[slot(cell) + 1]; });
    for (size_t k = 1; k < next.size(); ++k)
        next[k] += next[k - 1];
    // Exactly as many entries as there are: grown by doubling, the index
    // of a big map would keep up to twice the memory it uses.
    std::vector<Entry>().swap(entries);
    entries.resize(count);
    each([&](quint64 cell, quint32 index) { entries[next[slot(cell)]++] = {cell, index}; });
}

MapDrawing::MapDrawing(const TMap &map, MapPictures &pictures, const QFont &windowFont,
                       const QColor &text)
    : mMap(map), mPictures(pictures), mFonts(windowFont), mText(text)
{
    const int lengths[3] = {1, 3, 6};
    for (int k = 0; k < 3; ++k) {
        const QFontMetricsF metrics(mFonts.For(lengths[k]));
        mNumberCell[k] = QSizeF(metrics.maxWidth(), metrics.lineSpacing());
    }
    Build();
}


void MapDrawing::Build()
{
    mBounds = QRectF();
    mHasBounds = false;
    mRoomCell.assign(size_t(mMap.RoomCount()), NoCell);
    mSketchMade = false;
    ForEachRoom([&](int i) {
        const RoomGrid::Position at = mMap.PositionOf(i);
        IncludeInBounds(at);
        mRoomCell[size_t(i)] = CellOf(at.x, at.y);
    });
    PlaceByCell(mRooms, [&](auto put) {
        for (size_t i = 0; i < mRoomCell.size(); ++i)
            if (mRoomCell[i] != NoCell)
                put(mRoomCell[i], quint32(i));
    });
    IndexCorridors();
}

void MapDrawing::IncludeInBounds(RoomGrid::Position at)
{
    const qint64 half = MapPictures::RoomSize / 2;
    const QRectF square(qreal(qint64(at.x) - half), qreal(qint64(at.y) - half), qreal(2 * half), qreal(2 * half));
    mBounds = mHasBounds ? mBounds.united(square) : square;
    mHasBounds = true;
}

qint8 MapDrawing::CorridorPairOf(int p) const
{
    const TPerexod &perexod = mMap.Perexod;
    const qint32 a = perexod.RoomA[size_t(p)], b = perexod.RoomB[size_t(p)];
    if (a < 0 || b < 0 || a >= mMap.RoomCount() || b >= mMap.RoomCount())
        return -1;
    if (!RoomIsPresent(mMap, a) || !RoomIsPresent(mMap, b))
        return -1;
    // The picture of the direction the corridor leaves room a in.
    for (int d = 1; d <= DirectionCount; ++d)
        if (mMap.Link(a, d) == b)
            return qint8((d - 1) % 4);
    return -1;
}

void MapDrawing::IndexCorridors()
{
    const int count = mMap.Perexod.size();
    mCorridorPairs.assign(size_t(count), -1);
    for (int p = 0; p < count; ++p)
        mCorridorPairs[size_t(p)] = CorridorPairOf(p);
    PlaceByCell(mCorridors, [&](auto put) {
        for (int p = 0; p < count; ++p)
            if (mCorridorPairs[size_t(p)] >= 0)
                put(CorridorCell(quint32(p)), quint32(p));
    });
}

void MapDrawing::IndexCorridorsFrom(int first)
{
    const int count = mMap.Perexod.size();
    mCorridorPairs.resize(size_t(count), -1);
    const size_t sorted = mCorridors.size();
    for (int p = first; p < count; ++p) {
        mCorridorPairs[size_t(p)] = CorridorPairOf(p);
        if (mCorridorPairs[size_t(p)] >= 0)
            mCorridors.push_back({CorridorCell(quint32(p)), quint32(p)});
    }
    std::sort(mCorridors.begin() + qsizetype(sorted), mCorridors.end());
    std::inplace_merge(mCorridors.begin(), mCorridors.begin() + qsizetype(sorted), mCorridors.end());
}

void MapDrawing::PlaceRoom(int i)
{
    quint64 &cell = mRoomCell[size_t(i)];
    if (cell != NoCell) {
        const auto at = std::lower_bound(mRooms.begin(), mRooms.end(), Entry{cell, quint32(i)});
        if (at != mRooms.end() && at->cell == cell && at->index == quint32(i))
            mRooms.erase(at);
        cell = NoCell;
    }
    if (!RoomIsPresent(mMap, i))
        return;
    const RoomGrid::Position at = mMap.PositionOf(i);
    IncludeInBounds(at);
    cell = CellOf(at.x, at.y);
    const Entry entry{cell, quint32(i)};
    mRooms.insert(std::lower_bound(mRooms.begin(), mRooms.end(), entry), entry);
}

void MapDrawing::UpdateRooms(const QVector<int> &rooms)
{
    const int count = mMap.RoomCount();
    // Rooms taken off the end, or so many changed that one pass over the
    // map costs less than placing each.
    if (size_t(count) < mRoomCell.size() || size_t(rooms.size()) > mRooms.size() / 16 + 64) {
        Build();
        return;
    }
    const size_t known = mRoomCell.size();
    mRoomCell.resize(size_t(count), NoCell);
    mSketchMade = false;
    bool corridorsMoved = false;
    for (const int i : rooms) {
        if (i < 0 || i >= count)
            continue;
        const quint64 before = mRoomCell[size_t(i)];
        PlaceRoom(i);
        // A room that was there before and moved, went or came back takes
        // its corridor pictures along.
        if (size_t(i) < known && (before != mRoomCell[size_t(i)] || before == NoCell))
            corridorsMoved = true;
    }
    if (corridorsMoved || size_t(mMap.Perexod.size()) < mCorridorPairs.size())
        IndexCorridors();
    else
        IndexCorridorsFrom(int(mCorridorPairs.size()));
}

void MapDrawing::Move(qint64 dx, qint64 dy)
{
    // The cells' grid moves with the rooms, so every room keeps its cell.
    mLeft += dx;
    mTop += dy;
    if (mHasBounds)
        mBounds.translate(qreal(dx), qreal(dy));
    mSketchOrigin += QPoint(int(dx), int(dy));
}

quint64 MapDrawing::CellOf(qint64 x, qint64 y) const
{
    // Cells counted from the grid's corner either way, biased to stay
    // unsigned: places lie within 32 bits, cells within 25.
    constexpr qint64 Bias = qint64(1) << 31;
    const qint64 cx = FloorDiv(x - mLeft, CellSide) + Bias;
    const qint64 cy = FloorDiv(y - mTop, CellSide) + Bias;
    return (quint64(cy) << 32) | (quint64(cx) & 0xFFFFFFFFu);
}

MapDrawing::Corridor MapDrawing::CorridorOf(quint32 p) const
{
    const RoomGrid::Position a = mMap.PositionOf(mMap.Perexod.RoomA[p]);
    const RoomGrid::Position b = mMap.PositionOf(mMap.Perexod.RoomB[p]);
    // Truncating halves, as the screen places them.
    const qint64 mx = (qint64(a.x) + b.x) / 2;
    const qint64 my = (qint64(a.y) + b.y) / 2;
    const qint64 half = MapPictures::CorridorBoxSize / 2;
    return {mx - half, my - half, mCorridorPairs[p]};
}

template <class Visit>
void MapDrawing::ForEachNear(const std::vector<Entry> &entries, const QRectF &area, Visit visit) const
{
    if (entries.empty() || !mHasBounds
        || !area.intersects(mBounds.adjusted(-RoomReach, -RoomReach, RoomReach, RoomReach)))
        return;
    const QRectF shown = area.intersected(mBounds.adjusted(-RoomReach, -RoomReach, RoomReach, RoomReach));
    const quint64 first = CellOf(qint64(std::floor(shown.left())), qint64(std::floor(shown.top())));
    const quint64 last = CellOf(qint64(std::floor(shown.right())), qint64(std::floor(shown.bottom())));
    const quint64 cx0 = first & 0xFFFFFFFFu, cx1 = last & 0xFFFFFFFFu;
    for (quint64 cy = first >> 32; cy <= last >> 32; ++cy) {
        auto it = std::lower_bound(entries.begin(), entries.end(), (cy << 32) | cx0,
                                   [](const Entry &e, quint64 key) { return e.cell < key; });
        for (; it != entries.end() && it->cell <= ((cy << 32) | cx1); ++it)
            visit(it->index);
    }
}

void MapDrawing::ForEachIcon(int room, const std::function<void(const IconPicture &)> &visit)
{
    const RoomGrid::Position at = mMap.PositionOf(room);
    for (const int code : RoomLook::IconCodes(mMap.Rooms[size_t(room)])) {
        const IconPlacement *placement = code > 0 ? IconPlacement::ForCode(code) : nullptr;
        if (!placement)
            continue;
        if (!mIconRead[code]) {
            mIcons[code] = mPictures.Transparent(QString::fromLatin1(placement->file));
            mIconRead[code] = true;
        }
        const QPixmap &picture = mIcons[code];
        if (picture.isNull())
            continue;
        const IconPlacement::Corner corner = placement->TopLeft(at.x, at.y, picture.width(), picture.height());
        visit({placement->file, &picture, corner.left, corner.top});
    }
}

void MapDrawing::ReadPictures()
{
    bool kinds[3] = {false, false, false};
    ForEachRoom([&](int i) {
        kinds[MapPictures::RoomPictureKind(mMap.Rooms[size_t(i)])] = true;
        ForEachIcon(i, [](const IconPicture &) {});
    });
    for (int kind = 0; kind < 3; ++kind)
        if (kinds[kind])
            mPictures.RoomPicture(kind);
    bool pairs[4] = {false, false, false, false};
    for (const qint8 pair : mCorridorPairs)
        if (pair >= 0 && !pairs[pair]) {
            pairs[pair] = true;
            mPictures.CorridorCut(pair);
        }
}

void MapDrawing::ForEachCorridor(const std::function<void(const Corridor &)> &visit) const
{
    for (size_t p = mCorridorPairs.size(); p-- > 0;)
        if (mCorridorPairs[p] >= 0)
            visit(CorridorOf(quint32(p)));
}

void MapDrawing::Paint(QPainter &painter, const QRect &target, QPointF topLeft, qreal scale,
                       const Layer &overRooms)
{
    if (scale < DetailScale)
        PaintPlain(painter, target, topLeft, scale);
    else
        PaintDetail(painter, target, topLeft, scale, overRooms);
}

void MapDrawing::PaintPlain(QPainter &painter, const QRect &target, QPointF topLeft, qreal scale)
{
    if (mRooms.empty())
        return;
    if (!mSketchMade) {
        // The sketch counts from a room's centre, which lies within 32 bits.
        mSketchOrigin = QPoint(int(mBounds.left()) + MapPictures::RoomSize / 2,
                               int(mBounds.top()) + MapPictures::RoomSize / 2);
        mSketch = MapSketch(mMap, mSketchOrigin);
        mSketchMade = true;
    }
    mPlain.Paint(painter, mSketch, target, topLeft - QPointF(mSketchOrigin), scale);
}

void MapDrawing::PaintDetail(QPainter &painter, const QRect &target, QPointF topLeft, qreal scale,
                             const Layer &overRooms)
{
    const QRectF area(topLeft, QSizeF(target.width() / scale, target.height() / scale));
    // Map points are drawn as their distance from the area's corner, so the
    // painter never sees the map's large coordinates.
    const qint64 ox = qint64(std::floor(topLeft.x())), oy = qint64(std::floor(topLeft.y()));
    painter.save();
    painter.setClipRect(target);
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.translate(-(topLeft.x() - qreal(ox)), -(topLeft.y() - qreal(oy)));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1);
    painter.setRenderHint(QPainter::TextAntialiasing);
    auto at = [&](qint64 x, qint64 y) { return QPointF(qreal(x - ox), qreal(y - oy)); };

    const std::vector<QPixmap> &cuts = mPictures.CorridorPixmaps();
    const QRectF corridorArea = area.adjusted(-CorridorReach, -CorridorReach, CorridorReach, CorridorReach);
    std::vector<quint32> order;
    ForEachNear(mCorridors, corridorArea, [&](quint32 p) { order.push_back(p); });
    // The later a picture was made, the further back it is painted.
    std::sort(order.begin(), order.end(), std::greater<quint32>());
    for (const quint32 p : order) {
        const Corridor c = CorridorOf(p);
        const qint32 cut = mPictures.CorridorCut(c.pair);
        if (cut < 0)
            continue;
        const QPixmap &pixmap = cuts[size_t(cut)];
        const int box = MapPictures::CorridorBoxSize;
        painter.drawPixmap(at(c.left + (box - pixmap.width()) / 2, c.top + (box - pixmap.height()) / 2), pixmap);
    }

    const QRectF roomArea = area.adjusted(-RoomReach, -RoomReach, RoomReach, RoomReach);
    order.clear();
    ForEachNear(mRooms, roomArea, [&](quint32 i) { order.push_back(i); });
    std::sort(order.begin(), order.end());
    const qint64 half = MapPictures::RoomSize / 2;
    // Room pictures with the first room in front, then the icons, then
    // every number in front of all, the later ones in front.
    for (size_t k = order.size(); k-- > 0;) {
        const RoomGrid::Position place = mMap.PositionOf(int(order[k]));
        painter.drawPixmap(at(place.x - half, place.y - half),
                           mPictures.RoomPicture(MapPictures::RoomPictureKind(mMap.Rooms[order[k]])));
    }
    if (overRooms)
        overRooms(painter, QPointF(-qreal(ox), -qreal(oy)));
    for (const quint32 i : order) {
        ForEachIcon(int(i), [&](const IconPicture &icon) {
            painter.drawPixmap(at(icon.left, icon.top), *icon.pixmap);
        });
    }
    QPen pen;
    pen.setBrush(QBrush(mText));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const quint32 i : order) {
        const RoomBody &r = mMap.Rooms[i];
        if (r.Number.isEmpty() || !NumberMayMeet(int(i), area))
            continue;
        const LaidOutNumber *number = NumberOf(r);
        if (!number)
            continue;
        const RoomGrid::Position place = mMap.PositionOf(int(i));
        painter.setFont(number->layout.font());
        number->layout.draw(&painter, at(place.x, place.y) + number->box.topLeft());
    }
    painter.restore();
}

MapDrawing::~MapDrawing() = default;

int MapDrawing::NumberFontIndex(const RoomBody &room) const
{
    const QFont &font = LabelFont(int(room.Number.size()));
    return &font == &LabelFont(1) ? 0 : &font == &LabelFont(3) ? 1 : 2;
}

bool MapDrawing::NumberMayMeet(int i, const QRectF &area) const
{
    const RoomBody &room = mMap.Rooms[size_t(i)];
    // The box is centred on the room. A character is taken as twice the
    // font's widest advance and a line as twice its spacing, for what other
    // fonts stand in for; the text is the first ten characters.
    const QStringView text = QStringView(room.Number).left(10);
    const QSizeF &cell = mNumberCell[NumberFontIndex(room)];
    const qreal halfWidth = qreal(text.size()) * cell.width() + 2;
    const qreal halfHeight = qreal(text.count(u'\n') + 1) * cell.height() + 2;
    const RoomGrid::Position at = mMap.PositionOf(i);
    const qreal x = qreal(at.x), y = qreal(at.y);
    return x + halfWidth >= area.left() && x - halfWidth <= area.right() && y + halfHeight >= area.top()
        && y - halfHeight <= area.bottom();
}

const MapDrawing::LaidOutNumber *MapDrawing::NumberOf(const RoomBody &room) const
{
    QString text = LabelText(room);
    if (text.isEmpty())
        return nullptr;
    // The font follows the number's length, which the text may not show:
    // the key is the text and which of the three fonts it is painted in.
    const int fontIndex = NumberFontIndex(room);
    QString key = text;
    key += QChar(u'1' + fontIndex);
    auto found = mNumbers.find(key);
    if (found != mNumbers.end())
        return found->second.get();
    constexpr size_t Kept = 1024;
    if (mNumbers.size() >= Kept)
        mNumbers.clear();
    auto number = std::make_unique<LaidOutNumber>();
    text.replace(u'\n', QChar::LineSeparator);
    number->layout.setText(text);
    number->layout.setFont(LabelFont(int(room.Number.size())));
    number->box = RoomLook::LayOutLabel(number->layout);
    return mNumbers.emplace(std::move(key), std::move(number)).first->second.get();
}

// --- What a point meets ------------------------------------------------------------

namespace {

// Whether the pixel at `point` is one a picture with its corner at `corner`
// paints: inside its box and, for a picture with a transparent colour, not
// transparent there.
bool Covers(const QImage &picture, QPointF corner, QPointF point)
{
    const QPointF local = point - corner;
    const qint64 x = qint64(std::floor(local.x())), y = qint64(std::floor(local.y()));
    if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height())
        return false;
    return !picture.hasAlphaChannel() || qAlpha(picture.pixel(int(x), int(y))) != 0;
}

// Whether `point` lies in `box`, its left and top edges included: a pixel
// the box covers.
bool InBox(const QRectF &box, QPointF point)
{
    return point.x() >= box.left() && point.y() >= box.top() && point.x() < box.right()
        && point.y() < box.bottom();
}

QRectF Box(qint64 left, qint64 top, QSize size)
{
    return QRectF(qreal(left), qreal(top), size.width(), size.height());
}

} // namespace

MapDrawing::Hit MapDrawing::HitAt(QPointF point, const FrameMark &frame)
{
    std::vector<quint32> near;
    const QRectF around(point - QPointF(RoomReach, RoomReach), QSizeF(2 * RoomReach, 2 * RoomReach));
    ForEachNear(mRooms, around, [&](quint32 i) { near.push_back(i); });
    std::sort(near.begin(), near.end());

    for (size_t k = near.size(); k-- > 0;) {
        const LaidOutNumber *number = NumberOf(mMap.Rooms[near[k]]);
        const RoomGrid::Position at = mMap.PositionOf(int(near[k]));
        if (number && InBox(number->box.translated(qreal(at.x), qreal(at.y)), point))
            return {int(near[k]), Part::Label, -1};
    }
    for (size_t k = near.size(); k-- > 0;) {
        int found = -1, place = 0;
        ForEachIcon(int(near[k]), [&](const IconPicture &icon) {
            if (InBox(Box(icon.left, icon.top, icon.pixmap->size()), point))
                found = place;
            ++place;
        });
        if (found >= 0)
            return {int(near[k]), Part::Icon, found};
    }
    const bool onFrame = frame.shown && Covers(frame.picture, frame.corner, point);
    if (onFrame && !frame.behindAll)
        return {frame.room, Part::Frame, -1};
    const qint64 half = MapPictures::RoomSize / 2;
    for (const quint32 i : near) {
        const QPixmap &picture = mPictures.RoomPicture(MapPictures::RoomPictureKind(mMap.Rooms[i]));
        const RoomGrid::Position at = mMap.PositionOf(int(i));
        if (picture.isNull() || !InBox(Box(qint64(at.x) - half, qint64(at.y) - half, picture.size()), point))
            continue;
        if (!picture.hasAlphaChannel()
            || Covers(picture.toImage(), QPointF(qreal(qint64(at.x) - half), qreal(qint64(at.y) - half)), point))
            return {int(i), Part::Picture, -1};
    }
    if (onFrame)
        return {frame.room, Part::Frame, -1};
    return {};
}
