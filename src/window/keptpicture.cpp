/*
 * Keeps the map area's pixels in an image used as a ring in both directions. Follow turns a new
 * corner into a Scroll or drops everything; Paint then fills the gaps in mCurrent and copies the
 * result out.
 */
#include "keptpicture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Remainder that is never negative: -3 in 100 gives 97. `size` must not be 0.
int Wrap(int value, int size)
{
    const int r = value % size;
    return r < 0 ? r + size : r;
}

} // namespace

void KeptPicture::Keep(bool keep)
{
    mKept = keep;
    if (!keep)
        mImage = QImage();
    Stale();
}

void KeptPicture::Follow(const QPointF &corner, qreal scale, const QSize &size)
{
    if (!mKept)
        return;
    if (mImage.size() != size) {
        mImage = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
        mOrigin = QPoint();
        Stale();
    }
    const QPointF by = mCorner - corner;
    // A corner going from (0, 0) to (10, 0) gives by = (-10, 0): the map moves left. A fraction of
    // a pixel can't be copied, so it makes the picture stale.
    if (scale != 1 || mScale != scale || std::round(by.x()) != by.x() || std::round(by.y()) != by.y())
        Stale();
    else if (!by.isNull())
        Scroll(int(by.x()), int(by.y()));
    mCorner = corner;
    mScale = scale;
}

void KeptPicture::Scroll(int dx, int dy)
{
    if (mImage.isNull())
        return;
    // With width 100, origin 0 and dx 10 the origin becomes 90, so area pixel 10 now reads picture
    // pixel 0, which pixel 0 showed before.
    mOrigin = QPoint(Wrap(mOrigin.x() - dx, mImage.width()), Wrap(mOrigin.y() - dy, mImage.height()));
    mCurrent = mCurrent.translated(dx, dy) & mImage.rect();
    mMoved = true;
}

void KeptPicture::Stale()
{
    mCurrent = QRegion();
}

void KeptPicture::Stale(const QRect &part)
{
    mCurrent -= part;
}

// Width 100 and origin 90 split at 10: area columns 0 to 9 lie at 90 to 99, columns 10 to 99 at 0
// to 89.
template <class F> void KeptPicture::ForEachPiece(const QRect &area, F f) const
{
    const int w = mImage.width(), h = mImage.height();
    // The columns and rows where the picture wraps around.
    const int splitX = w - mOrigin.x(), splitY = h - mOrigin.y();
    const int xs[3] = {area.left(), std::clamp(splitX, area.left(), area.right() + 1), area.right() + 1};
    const int ys[3] = {area.top(), std::clamp(splitY, area.top(), area.bottom() + 1), area.bottom() + 1};
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
            const QRect piece(QPoint(xs[i], ys[j]), QPoint(xs[i + 1] - 1, ys[j + 1] - 1));
            if (piece.isEmpty())
                continue;
            f(piece, QPoint(Wrap(piece.left() + mOrigin.x(), w), Wrap(piece.top() + mOrigin.y(), h)));
        }
    }
}

void KeptPicture::Paint(QPainter &out, const QRect &target, const PaintPart &paint)
{
    const QRect area = target & mImage.rect();
    if (area.isEmpty())
        return;
    // Only what a move carried along is copied as it is kept.
    const QRegion fresh = mMoved ? QRegion(area) - mCurrent : QRegion(area);
    // One move serves one paint; without another move the next paint draws its whole target
    // afresh.
    mMoved = false;
    if (!fresh.isEmpty()) {
        QPainter painter(&mImage);
        for (const QRect &rect : fresh) {
            ForEachPiece(rect, [&](const QRect &piece, const QPoint &at) {
                painter.save();
                // The caller paints in area pixels; the shift puts them where the ring keeps this
                // piece.
                painter.translate(at - piece.topLeft());
                painter.setClipRect(piece);
                paint(painter, piece);
                painter.restore();
            });
        }
        mCurrent += fresh;
    }
    ForEachPiece(area, [&](const QRect &piece, const QPoint &at) {
        out.drawImage(piece.topLeft(), mImage, QRect(at, piece.size()));
    });
}
