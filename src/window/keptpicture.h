#pragma once

#include <QImage>
#include <QPointF>
#include <QRegion>
#include <QSize>

#include <functional>

class QPainter;

// A picture of the map area kept from one paint to the next while the map
// is being dragged, so that a move paints only the strips it uncovers and
// copies the rest. The picture's pixels wrap around at its edges: a move
// turns the picture's origin and copies nothing until it is shown.
//
// What it holds is trusted only for the pixels a move carried along: any
// other paint asked for paints its part afresh, so a change told as a
// repaint (a frame, a room) is never hidden by the kept pixels.
class KeptPicture
{
public:
    // Paints `part` of the area (area pixels) with `painter`, which maps
    // area pixels where they belong and is clipped to the part.
    using PaintPart = std::function<void(QPainter &painter, const QRect &part)>;

    bool IsKept() const { return mKept; }
    // Starts keeping the picture, or stops and gives its memory back.
    void Keep(bool keep);

    // The area shows `corner` (a client point) at its top-left corner at
    // `scale`, `size` pixels large. At 100 % a move of the corner by whole
    // pixels moves the kept pixels; anything else leaves nothing to keep.
    void Follow(const QPointF &corner, qreal scale, const QSize &size);
    // The map moved by (dx, dy) pixels of the area.
    void Scroll(int dx, int dy);
    // The kept pixels of the whole area, or of `part`, are out of date.
    void Stale();
    void Stale(const QRect &part);

    // Paints `target` (area pixels) onto `out` at the same place: the
    // pixels a move carried along are copied, the rest painted with `paint`
    // into the picture first.
    void Paint(QPainter &out, const QRect &target, const PaintPart &paint);

private:
    // Calls f(piece, at) for each piece of `area` that lies in one piece of
    // the picture: the area pixels `piece` are kept from picture pixel `at`.
    template <class F> void ForEachPiece(const QRect &area, F f) const;

    bool mKept = false;
    QImage mImage;
    QPoint mOrigin;   // picture pixel of the area's pixel (0, 0)
    QRegion mCurrent; // area pixels the picture holds as they are now
    bool mMoved = false;
    QPointF mCorner;
    qreal mScale = 0;
};
