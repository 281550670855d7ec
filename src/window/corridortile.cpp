/*
 * Paints the corridor pictures of one square of the scene as a single graphics item. Pictures are
 * held by index with positions relative to the tile's corner, and a destroyed one keeps its slot
 * until closeUp, so the other indexes hold until then. Changes in what is visible go through
 * repaint, which also grows the bounding box.
 */
#include "corridortile.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

CorridorTile::CorridorTile(const std::vector<QPixmap> &pixmaps, int cx, int cy)
    : mPixmaps(pixmaps), mCorner(qreal(cx) * Size, qreal(cy) * Size)
{
    // Without this flag exposedRect is the whole bounding box, and paint could not skip pictures
    // outside the exposed part.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
    setAcceptedMouseButtons(Qt::NoButton);
}

void CorridorTile::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Runs from last to first, so where pictures overlap the one added earlier ends on top.
    for (size_t i = mPictures.size(); i-- > 0;) {
        const Picture &p = mPictures[i];
        if (p.handle == NoView || !p.shown || p.pixmap < 0)
            continue;
        const QRectF where = box(p);
        if (where.intersects(option->exposedRect))
            painter->drawPixmap(where.topLeft(), pixmapOf(p));
    }
}

QRectF CorridorTile::box(const Picture &p) const
{
    if (p.pixmap < 0)
        return QRectF(pos(p), QSizeF(0, 0));
    const QPixmap &pixmap = pixmapOf(p);
    const int w = pixmap.width();
    const int h = pixmap.height();
    return QRectF(pos(p) + QPointF((BoxSize - w) / 2, (BoxSize - h) / 2), QSizeF(w, h));
}

int CorridorTile::add(QPointF pos, ViewHandle handle, qint32 pixmap)
{
    Picture p;
    p.x = qint16(qRound(pos.x() - mCorner.x()));
    p.y = qint16(qRound(pos.y() - mCorner.y()));
    p.handle = handle;
    p.pixmap = pixmap;
    p.shown = true;
    mPictures.push_back(p);
    repaint(p);
    return int(mPictures.size() - 1);
}

void CorridorTile::hide(int index)
{
    Picture &p = mPictures[size_t(index)];
    if (p.shown) {
        p.shown = false;
        repaint(p);
    }
}

void CorridorTile::show(int index)
{
    Picture &p = mPictures[size_t(index)];
    // A destroyed picture has no handle and must stay hidden.
    if (!p.shown && p.handle != NoView) {
        p.shown = true;
        repaint(p);
    }
}

bool CorridorTile::destroy(int index)
{
    // Hidden first, while its box is still known, so that its area is repainted. With 65
    // destroyed, a list of 129 asks for closing up and one of 130 does not.
    hide(index);
    mPictures[size_t(index)].handle = NoView;
    // Once most of a tile's pictures are destroyed (a merging load remakes
    // them all), the rest close up.
    return ++mDestroyed > 64 && mDestroyed * 2 > int(mPictures.size());
}

void CorridorTile::closeUp()
{
    // Keeps the order, and so which picture paints on top.
    size_t kept = 0;
    for (size_t i = 0; i < mPictures.size(); ++i)
        if (mPictures[i].handle != NoView)
            mPictures[kept++] = mPictures[i];
    mPictures.shrink(kept);
    mDestroyed = 0;
}

void CorridorTile::repaint(const Picture &p)
{
    const QRectF where = box(p);
    if (where.isEmpty())
        return;
    if (!mBox.contains(where)) {
        // Qt must be told before the bounding box changes, or the scene's index keeps the old one.
        prepareGeometryChange();
        mBox = mBox.isEmpty() ? where : mBox.united(where);
    }
    update(where);
}
