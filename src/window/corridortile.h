#pragma once

#include "render/mappictures.h"

#include "mapitemtag.h"
#include "model/room.h"

#include <QGraphicsItem>
#include <QPixmap>

#include <vector>

// The corridor pictures of one square region of the map, painted by one
// item instead of an item each: a map has more corridor pictures than all
// its other items together, and each item costs its making, its place
// among its siblings and its removal. A picture is a place and one of the
// cut corridor pictures the tile is given. They are painted in the order
// they were made, each behind those before it, so the first made is in
// front.
class CorridorTile : public QGraphicsItem
{
public:
    enum { Type = MapItemTag::CorridorTileType };
    // The box a corridor picture is centred in.
    static constexpr int BoxSize = MapPictures::CorridorBoxSize;

    struct Picture
    {
        QPointF pos;       // top-left corner of its box
        ViewHandle handle; // NoView: destroyed
        qint32 pixmap;     // index in the tile's table of pixmaps; -1: none
        bool shown;
    };

    explicit CorridorTile(const std::vector<QPixmap> &pixmaps);
    int type() const override { return Type; }
    QRectF boundingRect() const override { return mBox; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override;

    const std::vector<Picture> &pictures() const { return mPictures; }
    const Picture &picture(int index) const { return mPictures[size_t(index)]; }
    const QPixmap &pixmapOf(const Picture &p) const { return mPixmaps[size_t(p.pixmap)]; }
    // Where a picture paints: its natural size centred in its box.
    QRectF box(const Picture &p) const;

    // Adds a picture, painted behind the others; its index.
    int add(const Picture &p);
    void hide(int index);
    void show(int index);
    // Hides a picture for good. True when most of the tile's pictures are
    // destroyed and the rest should close up.
    bool destroy(int index);
    // The pictures left close up, keeping their order; the new index of
    // each is its place in pictures().
    void closeUp();

private:
    // Shows what changed in a picture: the box grows to hold it.
    void repaint(const Picture &p);

    std::vector<Picture> mPictures;
    int mDestroyed = 0;
    const std::vector<QPixmap> &mPixmaps;
    QRectF mBox;
};
