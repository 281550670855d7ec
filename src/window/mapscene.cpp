#include "mapscene.h"

#include "model/tmap.h"

#include <QGraphicsPixmapItem>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QPalette>
#include <QStyleOptionGraphicsItem>
#include <QApplication>

#include <array>
#include <cmath>
#include <utility>

namespace {

// An item that only holds others and paints nothing: the root of every map
// item (deleting it deletes the whole map at once) and the frame's holder.
class RootItem : public QGraphicsItem
{
public:
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
};

// A square region of the map whose room items hang from it. It paints
// nothing; its box grows to hold every visible child, which lets the scene
// skip the whole tile when the box is off the screen.
class TileItem : public QGraphicsItem
{
public:
    // Not ItemHasNoContents: the scene skips the children of a tile only
    // after it has tested the tile's own box against what is exposed.
    TileItem(int cx, int cy) : cx(cx), cy(cy)
    {
        setFlag(QGraphicsItem::ItemContainsChildrenInShape);
    }
    QRectF boundingRect() const override { return mBox; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    void Include(const QRectF &box)
    {
        if (box.isEmpty() || mBox.contains(box))
            return;
        prepareGeometryChange();
        mBox = mBox.isEmpty() ? box : mBox.united(box);
    }

    const int cx, cy; // its square, in tiles
    // Some child joined the tile or changed its place in the stacking
    // order since the last redraw.
    bool restack = false;
    // The children a click can find (all but the frame), each with its
    // bounding rectangle in the scene; made again, when the tile is next
    // searched, after any child joined, left, moved or changed its size.
    struct Hit
    {
        QRectF box;
        QGraphicsItem *item;
    };
    std::vector<Hit> hits;
    bool hitsStale = true;

private:
    QRectF mBox;
};

constexpr int TileSize = 1024;

// Corridor pictures have handles of their own, numbered from this one in
// the order they are made: their table then holds only them, and the
// tables of items and empty icons only the others.
constexpr ViewHandle FirstCorridorHandle = 0x80000000u;

quint64 CellKey(int cx, int cy)
{
    return (quint64(quint32(cx)) << 32) | quint32(cy);
}

int CellOf(qreal v, int size)
{
    return int(std::floor(v / size));
}

// 0 loaded from an archive, 1 unexplored, 2 known.
int RoomPictureKind(const TRoom &room)
{
    if (room.FromArchive)
        return 0;
    if (room.Unexplored)
        return 1;
    return 2;
}

struct IconSpec
{
    const char *file;
    int slot; // 0 golem, 1 fountain, 2 exit, 3 mark, 4 treasure
    int place; // 0 fountain/mark column, 1 golems/treasure/exit column
    int vertical; // 0 lower (bottom at Y+25 or Y+22), 1 upper (bottom at Y-7)
    bool toFront;
};

const IconSpec *IconFor(int code)
{
    static const IconSpec specs[] = {
        {"relax.bmp", 1, 0, 0, true},       {"vost.bmp", 1, 0, 0, true},
        {"luck.bmp", 1, 0, 0, true},        {"vozb.bmp", 1, 0, 0, true},
        {"vnim.bmp", 1, 0, 0, true},        {"weakgolem.bmp", 0, 1, 0, true},
        {"stronggolem.bmp", 0, 1, 0, true}, {"bggolem.bmp", 0, 1, 0, true},
        {"exit.bmp", 2, 1, 1, false},       {"spec1.bmp", 3, 0, 1, false},
        {"spec2.bmp", 3, 0, 1, false},      {"spec3.bmp", 3, 0, 1, false},
        {"spec4.bmp", 3, 0, 1, false},      {"ingrs_good.bmp", 4, 1, 0, true},
        {"ingrs_bad.bmp", 4, 1, 0, true},
    };
    return code >= 1 && code <= 15 ? &specs[code - 1] : nullptr;
}

// The bounding rectangle of an item in its parent, widened a hair where it
// has no width or height, so that its edges count as inside.
QRectF HitBox(const QGraphicsItem *item)
{
    QRectF box = item->mapRectToParent(item->boundingRect());
    if (box.width() == 0)
        box.adjust(-0.00001, 0, 0.00001, 0);
    if (box.height() == 0)
        box.adjust(0, -0.00001, 0, 0.00001);
    return box;
}

// Lays a text out one line under the other, a line per line break; the
// width of the widest line and the height of all.
QSizeF LayOutLines(QTextLayout &layout)
{
    layout.setCacheEnabled(true);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    qreal width = 0;
    qreal height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        width = qMax(width, line.naturalTextWidth());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    return {width, height};
}

// QFontMetricsF(font).height(), remembered for the last few fonts asked
// about: the labels of a map share three fonts. The copies are kept on the
// heap and never freed, as a static font would be destroyed after the
// application it belongs to.
qreal LineHeight(const QFont &font)
{
    struct Known
    {
        QFont *font = nullptr;
        qreal height = 0;
    };
    static std::array<Known, 4> known;
    static size_t next = 0;
    for (const Known &k : known)
        if (k.font && k.font->isCopyOf(font))
            return k.height;
    Known &k = known[next];
    next = (next + 1) % known.size();
    delete k.font;
    k.font = new QFont(font);
    k.height = QFontMetricsF(font).height();
    return k.height;
}

QString WithLineBreaks(const QString &text)
{
    QString lines = text;
    lines.replace(u'\n', QChar::LineSeparator);
    return lines;
}

ViewHandle *IconSlot(TRoom &r, int slot)
{
    ViewHandle *iconSlots[] = {&r.GolemIcon, &r.FountainIcon, &r.ExitIcon, &r.MarkIcon, &r.TreasureIcon};
    return iconSlots[slot];
}

} // namespace

void MapTextItem::setText(const QString &text)
{
    if (text == mText)
        return;
    mText = text;
    Changed();
}

void MapTextItem::setFont(const QFont &font)
{
    if (font == mFont)
        return;
    mFont = font;
    Changed();
}

void MapTextItem::setBrush(const QBrush &brush)
{
    if (brush == mBrush)
        return;
    mBrush = brush;
    update();
}

void MapTextItem::Changed()
{
    prepareGeometryChange();
    mLaidOut = false;
    if (mText.isEmpty()) {
        mGuess = QRectF();
        return;
    }
    // Letters, digits and signs of the Latin, Greek and Cyrillic scripts
    // are narrower than two lines are high, and no fallback font for them
    // has lines twice as high. Anything else (a tab, a control character,
    // a wide ligature) is laid out at once and boxed exactly.
    for (const QChar c : std::as_const(mText)) {
        const char16_t u = c.unicode();
        if (u != u'\n' && (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0x4FF)) {
            mGuess = TextRect();
            return;
        }
    }
    const qreal line = LineHeight(mFont);
    const qreal width = 2 * line * qreal(mText.size()) + 2;
    const qreal height = 2 * line * qreal(1 + mText.count(u'\n')) + 2;
    mGuess = QRectF(-width / 2, -height / 2, width, height);
}

void MapTextItem::Remember(const QSizeF &size) const
{
    mSize = size;
    mLaidOut = true;
}

QRectF MapTextItem::TextRect() const
{
    if (mText.isEmpty())
        return QRectF();
    if (!mLaidOut) {
        QTextLayout layout(WithLineBreaks(mText), mFont);
        Remember(LayOutLines(layout));
    }
    return QRectF(-qreal(int(mSize.width()) / 2), -qreal(int(mSize.height()) / 2), mSize.width(),
                  mSize.height());
}

QPainterPath MapTextItem::shape() const
{
    QPainterPath path;
    path.addRect(TextRect());
    return path;
}

bool MapTextItem::contains(const QPointF &point) const
{
    return TextRect().contains(point);
}

void MapTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (mText.isEmpty())
        return;
    QTextLayout layout(WithLineBreaks(mText), mFont);
    Remember(LayOutLines(layout));
    painter->setFont(mFont);
    QPen pen;
    pen.setBrush(mBrush);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    layout.draw(painter, TextRect().topLeft());
}

// The corridor pictures of one square region of the map, painted by one
// item instead of an item each: a map has more corridor pictures than all
// its other items together, and each item costs its making, its place
// among its siblings and its removal. A picture is a place and one of the
// scene's cut corridor pictures. They are painted in the order they were
// made, each behind those before it, so the first made is in front.
class MapScene::CorridorTile : public QGraphicsItem
{
public:
    struct Picture
    {
        QPointF pos;         // top-left corner of its 50 x 50 box
        ViewHandle handle;   // NoView: destroyed
        qint32 pixmap;       // index in the scene's table; -1: none
        bool shown;
    };

    explicit CorridorTile(const std::vector<QPixmap> &pixmaps) : mPixmaps(pixmaps)
    {
        setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    QRectF boundingRect() const override { return mBox; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override
    {
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (size_t i = pictures.size(); i-- > 0;) {
            const Picture &p = pictures[i];
            if (p.handle == NoView || !p.shown || p.pixmap < 0)
                continue;
            const QRectF box = Box(p);
            if (box.intersects(option->exposedRect))
                painter->drawPixmap(box.topLeft(), mPixmaps[size_t(p.pixmap)]);
        }
    }

    // Where a picture paints: its natural size centred in its box.
    QRectF Box(const Picture &p) const
    {
        if (p.pixmap < 0)
            return QRectF(p.pos, QSizeF(0, 0));
        const QPixmap &pixmap = mPixmaps[size_t(p.pixmap)];
        const int w = pixmap.width();
        const int h = pixmap.height();
        return QRectF(p.pos + QPointF((50 - w) / 2, (50 - h) / 2), QSizeF(w, h));
    }
    int Add(const Picture &p)
    {
        pictures.push_back(p);
        Repaint(p);
        return int(pictures.size() - 1);
    }
    void Hide(Picture &p)
    {
        if (p.shown) {
            p.shown = false;
            Repaint(p);
        }
    }
    // Shows what changed in a picture: the box grows to hold it.
    void Repaint(const Picture &p)
    {
        const QRectF box = Box(p);
        if (box.isEmpty())
            return;
        if (!mBox.contains(box)) {
            prepareGeometryChange();
            mBox = mBox.isEmpty() ? box : mBox.united(box);
        }
        update(box);
    }

    std::vector<Picture> pictures;
    int destroyed = 0;

private:
    const std::vector<QPixmap> &mPixmaps;
    QRectF mBox;
};

MapScene::MapScene(const AppState &state, const QString &dataDir, QObject *parent)
    : QGraphicsScene(0, 0, ClientWidth, ClientHeight, parent), mState(state), mDataDir(dataDir)
{
    // Tiles let painting skip what is off the screen and a grid of our own
    // finds the item at a point, so the scene keeps no index of its own to
    // update at every change.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    NewRoot();
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(11);
    SetWindowFont(font);
}

void MapScene::SetWindowFont(const QFont &font)
{
    mWindowFont = font;
    mFont8 = font;
    mFont8.setPointSize(8);
    mFont7 = font;
    mFont7.setPointSize(7);
    // Every label takes its font again at the next redraw.
    mDrawn.clear();
}

QGraphicsItem *MapScene::TileAt(QPointF clientPoint)
{
    const QPointF local = clientPoint - mOffset;
    const int cx = CellOf(local.x(), TileSize);
    const int cy = CellOf(local.y(), TileSize);
    QGraphicsItem *&tile = mRoomTiles[CellKey(cx, cy)];
    if (!tile) {
        tile = new TileItem(cx, cy);
        tile->setParentItem(mRoot);
    }
    return tile;
}

MapScene::CorridorTile *MapScene::CorridorTileAt(QPointF clientPoint)
{
    const QPointF local = clientPoint - mOffset;
    CorridorTile *&tile = mCorridorTiles[CellKey(CellOf(local.x(), TileSize), CellOf(local.y(), TileSize))];
    if (!tile) {
        tile = new CorridorTile(mCorridorPixmaps);
        tile->setParentItem(mRoot);
        tile->setZValue(-1); // under every room tile
    }
    return tile;
}

MapScene::CorridorRef *MapScene::CorridorRefOf(ViewHandle handle)
{
    if (handle < FirstCorridorHandle)
        return nullptr;
    const size_t n = handle - FirstCorridorHandle;
    return n < mCorridorRefs.size() && mCorridorRefs[n].tile ? &mCorridorRefs[n] : nullptr;
}

const MapScene::CorridorRef *MapScene::CorridorRefOf(ViewHandle handle) const
{
    return const_cast<MapScene *>(this)->CorridorRefOf(handle);
}

MapScene::CorridorPictureInfo MapScene::CorridorPicture(ViewHandle handle) const
{
    CorridorPictureInfo info;
    const CorridorRef *ref = CorridorRefOf(handle);
    if (!ref)
        return info;
    const CorridorTile::Picture &p = ref->tile->pictures[size_t(ref->index)];
    info.layer = ref->tile;
    info.clientPos = p.pos + mOffset;
    info.clientBox = ref->tile->Box(p).translated(mOffset);
    if (p.pixmap >= 0)
        info.pixmap = mCorridorPixmaps[size_t(p.pixmap)];
    info.shown = p.shown;
    info.paintOrder = int(ref->tile->pictures.size()) - 1 - ref->index; // painted from the last
    return info;
}

template <class TaggedItem>
void MapScene::Place(TaggedItem *item, ItemKind kind, int room, QPointF anchor)
{
    HitsChanged(item->parentItem()); // a reused item leaves its old tile
    item->setParentItem(TileAt(anchor));
    HitsChanged(item->parentItem());
    NoteStacking(item);
    // A new or reused item starts at its room, so a picture given to it
    // before its final place never stretches a tile's box to where the
    // item stood before (or to the origin): a tile whose box reaches into
    // the screen has all its children tested at every paint.
    item->setPos(anchor - mOffset);
    item->kind = int(kind);
    item->room = room;
}

template <class TaggedItem>
ViewHandle MapScene::Register(TaggedItem *item, ItemKind kind, int room, QPointF anchor)
{
    Place(item, kind, room, anchor);
    mItems.push_back(item);
    ToFront(item);
    Touch(item);
    return ViewHandle(mItems.size() - 1);
}

QGraphicsItem *MapScene::Item(ViewHandle handle) const
{
    return handle < mItems.size() ? mItems[handle] : nullptr;
}

int MapScene::KindOf(const QGraphicsItem *item)
{
    const auto *tag = dynamic_cast<const MapItemTag *>(item);
    return tag ? tag->kind : 0;
}

int MapScene::RoomOf(const QGraphicsItem *item)
{
    const auto *tag = dynamic_cast<const MapItemTag *>(item);
    return tag ? tag->room : -1;
}

QPointF MapScene::ClientPos(const QGraphicsItem *item) const
{
    return item->pos() + mOffset;
}

void MapScene::SetPosClient(QGraphicsItem *item, qreal x, qreal y)
{
    item->setPos(QPointF(x, y) - mOffset);
    Touch(item);
}

void MapScene::HitsChanged(QGraphicsItem *parent)
{
    if (parent && parent != mRoot && parent != mFrameHolder)
        static_cast<TileItem *>(parent)->hitsStale = true;
}

void MapScene::Touch(QGraphicsItem *item)
{
    QGraphicsItem *parent = item->parentItem();
    if (!parent || parent == mRoot || parent == mFrameHolder)
        return;
    auto *tile = static_cast<TileItem *>(parent);
    // A click looks at the frame apart from the tiles' lists.
    if (item != mSelection)
        tile->hitsStale = true;
    if (!item->isVisible())
        return;
    tile->Include(item->mapRectToParent(item->boundingRect()));
    // A click looks for a room tile's children among the tiles around the
    // point, unless some tile holds a child reaching further than that.
    const QRectF box = tile->boundingRect();
    if (box.left() < qreal(tile->cx - 1) * TileSize || box.right() >= qreal(tile->cx + 2) * TileSize
        || box.top() < qreal(tile->cy - 1) * TileSize || box.bottom() >= qreal(tile->cy + 2) * TileSize)
        mFarReachingTile = true;
}

void MapScene::ToFront(QGraphicsItem *item)
{
    item->setZValue(++mFrontZ);
    NoteStacking(item);
}

void MapScene::ToBack(QGraphicsItem *item)
{
    item->setZValue(--mBackZ);
    NoteStacking(item);
}

void MapScene::NoteStacking(QGraphicsItem *item)
{
    QGraphicsItem *parent = item->parentItem();
    if (!parent || parent == mRoot || parent == mFrameHolder)
        return;
    auto *tile = static_cast<TileItem *>(parent);
    if (tile->restack)
        return;
    tile->restack = true;
    mRestackTiles.push_back(tile);
}

bool MapScene::Restacks(const QGraphicsItem *item)
{
    return static_cast<const TileItem *>(item->parentItem())->restack;
}

const QPixmap &MapScene::RoomPictureOfKind(int kind)
{
    if (!mRoomPictureRead[kind]) {
        static const char *files[] = {"room_loaded.bmp", "room_unknown.bmp", "room_known.bmp"};
        QString error;
        QPixmap pixmap = mPictures.GetScaled(mDataDir + QString::fromLatin1(files[kind]), QSize(50, 50), &error);
        ReportPictureError(error);
        if (pixmap.isNull()) {
            // A missing picture still leaves a room to click on.
            pixmap = QPixmap(50, 50);
            pixmap.fill(Qt::lightGray);
        }
        mRoomPictures[kind] = pixmap;
        mRoomPictureRead[kind] = true;
    }
    return mRoomPictures[kind];
}

QPixmap MapScene::Picture(const QString &file, bool transparent)
{
    QString error;
    QPixmap pixmap = mPictures.Get(mDataDir + file, transparent, &error);
    ReportPictureError(error);
    return pixmap;
}

void MapScene::ReportPictureError(const QString &error)
{
    if (!error.isEmpty() && error != mLastError) {
        mLastError = error;
        emit PictureError(error);
    }
}

MapPixmapItem *MapScene::SpareIcon()
{
    if (mSpareIcons.empty())
        return nullptr;
    MapPixmapItem *item = mSpareIcons.back();
    mSpareIcons.pop_back();
    item->show();
    return item;
}

ViewHandle MapScene::NewEmptyIcon(bool hidden)
{
    mItems.push_back(nullptr);
    const ViewHandle handle = ViewHandle(mItems.size() - 1);
    // Stacked as a new item would be: in front of everything so far.
    if (mEmptyIcons.size() <= handle)
        mEmptyIcons.resize(mItems.capacity());
    mEmptyIcons[handle] = EmptyIcon{++mFrontZ, hidden};
    return handle;
}

const MapScene::EmptyIcon *MapScene::EmptyIconOf(ViewHandle handle) const
{
    return handle < mEmptyIcons.size() && mEmptyIcons[handle].z != 0 ? &mEmptyIcons[handle] : nullptr;
}

MapScene::EmptyIcon *MapScene::EmptyIconOf(ViewHandle handle)
{
    return const_cast<EmptyIcon *>(std::as_const(*this).EmptyIconOf(handle));
}

QGraphicsPixmapItem *MapScene::IconItem(ViewHandle handle, int room, QPointF anchor)
{
    if (QGraphicsItem *item = Item(handle))
        return static_cast<QGraphicsPixmapItem *>(item);
    EmptyIcon *empty = EmptyIconOf(handle);
    if (!empty)
        return nullptr;
    const EmptyIcon was = *empty;
    *empty = EmptyIcon();
    MapPixmapItem *icon = SpareIcon();
    if (!icon) {
        icon = new MapPixmapItem;
        icon->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    }
    Place(icon, Icon, room, anchor);
    icon->setZValue(was.z);
    if (was.hidden)
        icon->hide();
    mItems[handle] = icon;
    return icon;
}

qint32 MapScene::CorridorCut(int pair)
{
    // Between looks at the disk the picture cache would hand back the same
    // picture: a map of many corridors asks for it once in a while, not
    // once per corridor.
    if (!mPictureClock.isValid())
        mPictureClock.start();
    const qint64 now = mPictureClock.elapsed();
    qint32 &cut = mCorridorCut[pair];
    if (cut >= 0 && now - mCorridorCheckedAt[pair] < PictureCache::RecheckMs)
        return cut;
    mCorridorCheckedAt[pair] = now;
    static const char *files[] = {"n1.bmp", "n2.bmp", "n3.bmp", "n4.bmp"};
    const QPixmap picture = Picture(QString::fromLatin1(files[pair]), true);
    if (picture.isNull()) {
        cut = -1;
    } else if (cut < 0 || mCorridorSource[pair] != picture.cacheKey()) {
        // Natural size, centred in a 50 x 50 box and cut off at its edges;
        // every corridor of a direction pair shares one cut picture. The
        // pictures made before keep the cut they were made with.
        const int w = qMin(50, picture.width());
        const int h = qMin(50, picture.height());
        const QRect box((picture.width() - w) / 2, (picture.height() - h) / 2, w, h);
        mCorridorPixmaps.push_back(picture.copy(box));
        cut = qint32(mCorridorPixmaps.size() - 1);
        mCorridorSource[pair] = picture.cacheKey();
    }
    return cut;
}

void MapScene::AddCorridorPicture(TMap &map, int roomA, int roomB, int direction)
{
    const TRoom &a = map.Rooms[roomA];
    const TRoom &b = map.Rooms[roomB];
    const ViewHandle handle = FirstCorridorHandle + ViewHandle(mCorridorRefs.size());
    map.Perexod.append(handle, a.Id, b.Id);
    // Truncating halves, as in integer division toward zero; summed in 64
    // bits, as a file may place rooms anywhere in 32.
    const qint64 mx = (qint64(a.X) + b.X) / 2;
    const qint64 my = (qint64(a.Y) + b.Y) / 2;
    const qint32 pixmap = direction >= 1 && direction <= 8 ? CorridorCut((direction - 1) % 4) : -1;
    CorridorTile *tile = CorridorTileAt(QPointF(mx, my));
    const int index = tile->Add({QPointF(mx - 25, my - 25) - mOffset, handle, pixmap, true});
    mCorridorRefs.push_back(CorridorRef{tile, index});
}

void MapScene::SetRoomIcon(TMap &map, int room, int code)
{
    TRoom &r = map.Rooms[room];
    // The icons of a deleted room stay hidden, also those made afresh.
    const bool deleted = !RoomIsPresent(r, *this);
    for (int slot = 0; slot < 5; ++slot)
        if (*IconSlot(r, slot) == NoView)
            *IconSlot(r, slot) = NewEmptyIcon(deleted);
    if (code >= -5 && code <= -1) {
        static const int removedSlot[] = {1, 0, 2, 3, 4}; // -1 fountain .. -5 treasure
        ViewHandle *slot = IconSlot(r, removedSlot[-code - 1]);
        DestroyItem(*slot);
        *slot = NoView;
        return;
    }
    const IconSpec *spec = IconFor(code);
    if (!spec)
        return;
    const QPixmap picture = Picture(QString::fromLatin1(spec->file), true);
    const ViewHandle handle = *IconSlot(r, spec->slot);
    // An empty icon whose picture could not be read stays empty.
    QGraphicsPixmapItem *icon
        = picture.isNull() && !Item(handle) ? nullptr : IconItem(handle, room, QPointF(r.X, r.Y));
    if (!icon)
        return;
    icon->setPixmap(picture);
    if (picture.isNull()) {
        Touch(icon);
        return;
    }
    const int w = picture.width();
    const int h = picture.height();
    const qint64 x = r.X, y = r.Y; // places near the ends of 32 bits stay exact
    const qint64 left = spec->place == 0 ? x - w - 5 : x - w + 22;
    qint64 top;
    if (spec->vertical == 1)
        top = y - h - 7;
    else
        top = spec->slot == 1 ? y + 25 - h : y + 22 - h;
    SetPosClient(icon, qreal(left), qreal(top));
    if (spec->toFront)
        ToFront(icon);
}

void MapScene::CreateRoomVisuals(TMap &map, int index)
{
    TRoom &r = map.Rooms[index];
    if (size_t(index) < mDrawn.size())
        mDrawn[size_t(index)] = DrawnRoom();
    auto *picture = new MapPixmapItem;
    r.RoomImage = Register(picture, RoomPicture, index, QPointF(r.X, r.Y));
    auto *label = new MapTextItem;
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    if (mLabelBrush.color() != text || mLabelBrush.style() != Qt::SolidPattern)
        mLabelBrush = QBrush(text);
    label->setBrush(mLabelBrush); // shared by every label
    r.NumberLabel = Register(label, NumberLabel, index, QPointF(r.X, r.Y));
}

void MapScene::RedrawMap(TMap &map)
{
    // Labels go to the front and room pictures to the back in index order.
    // An item is stacked only among the other children of its tile, so
    // only the tiles where an item joined or moved in the stacking order
    // since the last redraw are stacked again: in every other tile the
    // order is already the one this gives. New rooms' items join their
    // tiles first, and the frame the tile of the room it frames, where it
    // belongs in front of the room pictures and behind the labels.
    for (int i = 0; i < map.RoomCount(); ++i)
        if (map.Rooms[i].RoomImage == NoView)
            CreateRoomVisuals(map, i);
    if (mSelection && mSelection->parentItem() == mFrameHolder) {
        const int framed = mSelection->room;
        if (framed >= 0 && framed < map.RoomCount()) {
            mSelection->setParentItem(TileAt(QPointF(map.Rooms[framed].X, map.Rooms[framed].Y)));
            NoteStacking(mSelection);
            Touch(mSelection);
        }
    }
    // Corridor pictures need no restacking: each is painted behind those
    // made before it, in the order of the map's list of them.
    const bool restack = !mRestackTiles.empty();
    for (bool &read : mRoomPictureRead)
        read = false;
    if (mDrawn.size() < size_t(map.RoomCount()))
        mDrawn.resize(size_t(map.RoomCount()));
    for (int i = 0; i < map.RoomCount(); ++i) {
        TRoom &r = map.Rooms[i];
        auto *label = static_cast<MapTextItem *>(Item(r.NumberLabel));
        auto *picture = static_cast<QGraphicsPixmapItem *>(Item(r.RoomImage));
        // A room drawn from the same number, place and picture as last time
        // needs nothing set, and its items are not even looked at.
        DrawnRoom &drawn = mDrawn[size_t(i)];
        const qint64 x = qint64(r.X) - qint64(mOffset.x());
        const qint64 y = qint64(r.Y) - qint64(mOffset.y());
        const qint8 kind = qint8(RoomPictureKind(r));
        const qint64 pictureKey = RoomPictureOfKind(kind).cacheKey();
        if (drawn.kind == kind && drawn.x == x && drawn.y == y && drawn.pictureKey == pictureKey
            && (drawn.number.isSharedWith(r.Number) || drawn.number == r.Number)
            && !(restack && ((label && Restacks(label)) || (picture && Restacks(picture)))))
            continue;
        drawn = DrawnRoom{r.Number, x, y, pictureKey, kind};
        if (label) {
            if (restack && Restacks(label))
                ToFront(label);
            const int length = int(r.Number.size());
            const QFont &font = length >= 3 && length <= 5 ? mFont8
                : length >= 6 && length <= 200             ? mFont7
                                                           : mWindowFont;
            // Only what changed is set: each change makes the view redo the
            // item's geometry.
            bool changed = false;
            if (label->font() != font) {
                label->setFont(font);
                changed = true;
            }
            const QString text = r.Number.left(10);
            if (label->text() != text) {
                label->setText(text);
                changed = true;
            }
            // The label centres its text on its place itself.
            const QPointF place = QPointF(r.X, r.Y) - mOffset;
            if (changed || label->pos() != place)
                SetPosClient(label, r.X, r.Y);
        }
        if (picture) {
            const QPointF place = QPointF(qreal(r.X) - 25, qreal(r.Y) - 25) - mOffset;
            if (picture->pos() != place)
                SetPosClient(picture, qreal(r.X) - 25, qreal(r.Y) - 25);
            if (restack && Restacks(picture))
                ToBack(picture);
            const QPixmap &pixmap = RoomPictureOfKind(kind);
            if (picture->pixmap().cacheKey() != pixmap.cacheKey()) {
                picture->setPixmap(pixmap);
                Touch(picture);
            }
        }
    }
    for (QGraphicsItem *tile : mRestackTiles)
        static_cast<TileItem *>(tile)->restack = false;
    mRestackTiles.clear();
    for (QPixmap &pixmap : mRoomPictures)
        pixmap = QPixmap();
    emit AnalyseEnabledChanged(map.RoomCount() >= 3 && !mState.ArchiveMerged);
    mLastError.clear();
    update();
}

void MapScene::ClearLabelText(ViewHandle label)
{
    if (auto *item = static_cast<MapTextItem *>(Item(label))) {
        item->setText(QString());
        Touch(item);
        // The next redraw sets the label again from the room's number.
        if (item->room >= 0 && size_t(item->room) < mDrawn.size())
            mDrawn[size_t(item->room)] = DrawnRoom();
    }
}

void MapScene::HideItem(ViewHandle handle)
{
    if (QGraphicsItem *item = Item(handle)) {
        item->hide();
    } else if (EmptyIcon *empty = EmptyIconOf(handle)) {
        empty->hidden = true;
    } else if (CorridorRef *ref = CorridorRefOf(handle)) {
        ref->tile->Hide(ref->tile->pictures[size_t(ref->index)]);
    }
}

void MapScene::DestroyItem(ViewHandle handle)
{
    QGraphicsItem *item = Item(handle);
    if (!item) {
        if (EmptyIcon *empty = EmptyIconOf(handle))
            *empty = EmptyIcon();
        else if (CorridorRef *ref = CorridorRefOf(handle))
            DestroyCorridorPicture(*ref);
        return;
    }
    mItems[handle] = nullptr;
    if (KindOf(item) == Icon) {
        // Emptied and hidden it shows nothing and takes no mouse input,
        // as if it were gone; the next new icon reuses it.
        auto *picture = static_cast<MapPixmapItem *>(item);
        picture->hide();
        picture->setPixmap(QPixmap());
        picture->setOffset(0, 0);
        picture->room = -1;
        Touch(picture);
        mSpareIcons.push_back(picture);
        return;
    }
    HitsChanged(item->parentItem());
    delete item;
}

void MapScene::DestroyCorridorPicture(CorridorRef &ref)
{
    CorridorTile *tile = ref.tile;
    CorridorTile::Picture &p = tile->pictures[size_t(ref.index)];
    tile->Hide(p);
    p.handle = NoView;
    ref = CorridorRef();
    // Once most of a tile's pictures are destroyed (a merging load remakes
    // them all), the rest close up, keeping their order.
    if (++tile->destroyed <= 64 || tile->destroyed * 2 <= int(tile->pictures.size()))
        return;
    size_t kept = 0;
    for (const CorridorTile::Picture &q : tile->pictures) {
        if (q.handle == NoView)
            continue;
        mCorridorRefs[q.handle - FirstCorridorHandle].index = int(kept);
        tile->pictures[kept++] = q;
    }
    tile->pictures.resize(kept);
    tile->destroyed = 0;
}

void MapScene::NewRoot()
{
    mRoot = new RootItem;
    mRoot->setFlag(QGraphicsItem::ItemHasNoContents);
    addItem(mRoot);
    mRoomTiles.clear();
    mCorridorTiles.clear();
    mFrameHolder = new RootItem;
    mFrameHolder->setFlag(QGraphicsItem::ItemHasNoContents);
    mFrameHolder->setParentItem(mRoot);
    mFrameHolder->setZValue(-2);
}

void MapScene::DestroyMapItems(TMap &)
{
    // One map at a time: every item of the scene is an item of this map.
    // The scene empties its own list of items first and then deletes them,
    // each from the front of its parent's list. Deleting the root alone
    // made the scene take every item out of that list one by one, moving
    // the rest of the list each time: 3 s for a map of 50,000 rooms.
    // The tables are emptied with their memory: a big map's tables would
    // otherwise stay as large as they were for the rest of the run.
    mFarReachingTile = false;
    mSpareIcons = {};
    mCorridorRefs = {};
    mEmptyIcons = {};
    mRestackTiles = {};
    mDrawn = {};
    mSelection = nullptr;
    clear();
    // The map goes with its items, so no handle of it is left: the next
    // map's handles start again from the first.
    mItems = {nullptr};
    NewRoot();
}

bool MapScene::IsShown(ViewHandle handle) const
{
    if (const QGraphicsItem *item = Item(handle))
        return item->isVisible();
    if (const CorridorRef *ref = CorridorRefOf(handle))
        return ref->tile->pictures[size_t(ref->index)].shown;
    const EmptyIcon *empty = EmptyIconOf(handle);
    return !empty || !empty->hidden;
}

void MapScene::DestroySelectionMarker()
{
    delete mSelection;
    mSelection = nullptr;
}

void MapScene::MoveMapItems(int dx, int dy)
{
    // The items stay where they are in the scene; the window looks at
    // another part of it. Nothing per item is touched, so a drag costs the
    // same on any map.
    mOffset += QPointF(dx, dy);
    setSceneRect(QRectF(-mOffset, QSizeF(ClientWidth, ClientHeight)));
}

void MapScene::ShowSelectionMarker(TMap &map, int index)
{
    if (!mSelection) {
        mSelection = new MapPixmapItem;
        mSelection->setShapeMode(QGraphicsPixmapItem::MaskShape);
        mSelection->setParentItem(mFrameHolder);
        mSelection->kind = int(SelectionFrame);
        mSelection->setPixmap(Picture(QStringLiteral("roomselect.bmp"), true));
        Touch(mSelection);
    }
    TRoom &r = map.Rooms[index];
    mSelection->room = index;
    // Sent behind every other item, corridor pictures included.
    if (mSelection->parentItem() != mFrameHolder)
        mSelection->setParentItem(mFrameHolder);
    SetPosClient(mSelection, qreal(r.X) - 27, qreal(r.Y) - 27);
    ToBack(mSelection);
    r.Selected = false;
}

QGraphicsItem *MapScene::ClickableItemAt(const QPointF &pos) const
{
    // Every map item has a z-value of its own. Items that can overlap
    // belong to one room and so hang from one tile, where they stack by
    // z-value (the frame, while it waits behind everything, has the lowest
    // of all): the topmost item under the point is the one with the
    // highest z. Only rooms a file places off the grid can overlap across
    // a tile border, and then the tiles' own order is not looked at.
    const QPointF local = pos - mOffset;
    QGraphicsItem *best = nullptr;
    auto consider = [&](QGraphicsItem *item, const QRectF &box) {
        if (!item->isVisible() || (best && item->zValue() < best->zValue()))
            return;
        const int kind = KindOf(item);
        const bool clickable = kind == RoomPicture || kind == NumberLabel || kind == SelectionFrame
            || (kind == Icon && !static_cast<QGraphicsPixmapItem *>(item)->pixmap().isNull());
        if (clickable && box.contains(local) && item->contains(item->mapFromParent(local)))
            best = item;
    };
    // Only the tiles the point lies in are searched, each made ready for
    // it the first time after its children changed: a click after a map
    // was loaded or grown costs the same on any size of map.
    auto search = [&](QGraphicsItem *item) {
        auto *tile = static_cast<TileItem *>(item);
        if (!tile->boundingRect().contains(local))
            return;
        if (tile->hitsStale) {
            tile->hits.clear();
            for (QGraphicsItem *child : tile->childItems())
                if (child != mSelection)
                    tile->hits.push_back({HitBox(child), child});
            tile->hitsStale = false;
        }
        for (const TileItem::Hit &hit : tile->hits)
            if (hit.box.contains(local))
                consider(hit.item, hit.box);
    };
    if (mFarReachingTile) {
        for (QGraphicsItem *tile : mRoomTiles)
            search(tile);
    } else {
        const int cx = CellOf(local.x(), TileSize);
        const int cy = CellOf(local.y(), TileSize);
        for (int x = cx - 1; x <= cx + 1; ++x)
            for (int y = cy - 1; y <= cy + 1; ++y)
                if (QGraphicsItem *tile = mRoomTiles.value(CellKey(x, y)))
                    search(tile);
    }
    if (mSelection)
        consider(mSelection, HitBox(mSelection));
    return best;
}

QGraphicsItem *MapScene::RoomItemAt(const QPointF &pos) const
{
    QGraphicsItem *item = ClickableItemAt(pos);
    return item && RoomOf(item) >= 0 ? item : nullptr;
}
