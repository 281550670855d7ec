#pragma once

#include "render/mappictures.h"

#include "mapitemtag.h"
#include "model/room.h"

#include <QGraphicsItem>
#include <QPixmap>

#include <cmath>
#include <memory>
#include <vector>

// The corridor pictures of one square region of the map, painted by one
// item instead of an item each: a map has more corridor pictures than all
// its other items together, and each item costs its making, its place
// among its siblings and its removal. A picture is a place and one of the
// cut corridor pictures the tile is given. They are painted in the order
// they were made, each behind those before it, so the first made is in
// front. A picture is kept in 12 bytes: a map holds a few for each room.
class CorridorTile : public QGraphicsItem
{
public:
    enum { Type = MapItemTag::CorridorTileType };
    // The box a corridor picture is centred in.
    static constexpr int BoxSize = MapPictures::CorridorBoxSize;

    // The side of the square of the map a tile holds the pictures of: a
    // picture belongs to the tile whose square holds its box's centre.
    static constexpr int Size = 1024;

    struct Picture
    {
        // The top-left corner of its box, from the corner of the tile's
        // square (see pos()): between -BoxSize / 2 and Size - BoxSize / 2.
        qint16 x;
        qint16 y;
        ViewHandle handle;    // NoView: destroyed
        qint32 pixmap : 31;   // index in the tile's table of pixmaps; -1: none
        bool shown : 1;
    };
    static_assert(sizeof(Picture) <= 12, "a map holds a few corridor pictures per room");
    static_assert(Size - BoxSize / 2 <= 32767, "a picture's corner must fit its 16 bits");

    // A tile's pictures in blocks of 256: the list grows without copying
    // what it holds, and stands at most one block short of full.
    class PictureList
    {
    public:
        size_t size() const { return mSize; }
        const Picture &operator[](size_t i) const { return mBlocks[i >> Shift][i & Mask]; }
        Picture &operator[](size_t i) { return mBlocks[i >> Shift][i & Mask]; }
        void push_back(const Picture &p)
        {
            if ((mSize >> Shift) == mBlocks.size())
                mBlocks.emplace_back(new Picture[BlockSize]);
            (*this)[mSize++] = p;
        }
        // Keeps the first `count` pictures.
        void shrink(size_t count)
        {
            mSize = count;
            mBlocks.resize((count + Mask) >> Shift);
        }

    private:
        static constexpr size_t Shift = 8;
        static constexpr size_t BlockSize = size_t(1) << Shift;
        static constexpr size_t Mask = BlockSize - 1;
        std::vector<std::unique_ptr<Picture[]>> mBlocks;
        size_t mSize = 0;
    };

    // The tile of the square in column cx and row cy (the square's corner
    // is at cx * Size, cy * Size).
    CorridorTile(const std::vector<QPixmap> &pixmaps, int cx, int cy);
    int type() const override { return Type; }
    QRectF boundingRect() const override { return mBox; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *) override;

    const PictureList &pictures() const { return mPictures; }
    const Picture &picture(int index) const { return mPictures[size_t(index)]; }
    const QPixmap &pixmapOf(const Picture &p) const { return mPixmaps[size_t(p.pixmap)]; }
    // The top-left corner of a picture's box in the scene.
    QPointF pos(const Picture &p) const { return QPointF(mCorner.x() + p.x, mCorner.y() + p.y); }
    // The square's column or row of a scene coordinate.
    static int cellOf(qreal v) { return int(std::floor(v / Size)); }
    // Where a picture paints: its natural size centred in its box.
    QRectF box(const Picture &p) const;

    // Adds a picture whose box has its top-left corner at `pos` (in the
    // scene, whole pixels, its centre in the tile's square), painted behind
    // the others; its index.
    int add(QPointF pos, ViewHandle handle, qint32 pixmap);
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

    PictureList mPictures;
    int mDestroyed = 0;
    const std::vector<QPixmap> &mPixmaps;
    const QPointF mCorner; // of the tile's square, in the scene
    QRectF mBox;
};
