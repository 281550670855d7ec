#include "mapoverview.h"

#include "mapscene.h"
#include "mapwidget.h"

#include "model/mapdocument.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int Border = 1;
constexpr int Inner = 4; // room between the map and the border

} // namespace

MapOverview::MapOverview(MapWidget *view, const MapDocument &document, int top, QWidget *parent)
    : QWidget(parent), mView(view), mTop(top)
{
    setObjectName(QStringLiteral("Overview"));
    setToolTip(QStringLiteral("Обзорная карта: щелчок показывает это место"));
    resize(Width, Height);
    setCursor(Qt::PointingHandCursor);
    // It paints every pixel of its box: nothing under it is painted again
    // when only its frame moves.
    setAttribute(Qt::WA_OpaquePaintEvent);
    view->installEventFilter(this);
    connect(view, &MapWidget::ViewChanged, this, qOverload<>(&QWidget::update));
    // Painted later, from the sketch the map area keeps of the map.
    connect(&document, &MapDocument::RoomsChanged, this, qOverload<>(&QWidget::update));
    connect(&document, &MapDocument::MapMoved, this, qOverload<>(&QWidget::update));
    connect(&document, &MapDocument::MapReplaced, this, qOverload<>(&QWidget::update));
    Place();
    hide();
}

void MapOverview::Place()
{
    const QRect area = mView->geometry();
    move(area.right() + 1 - Width - 8, area.top() + mTop + 8);
    raise();
}

bool MapOverview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mView && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        Place();
    return QWidget::eventFilter(watched, event);
}

void MapOverview::showEvent(QShowEvent *event)
{
    Place();
    QWidget::showEvent(event);
}

bool MapOverview::Fit()
{
    const MapSketch &sketch = mView->Sketch();
    const QRectF bounds = sketch.Bounds();
    if (bounds.isEmpty())
        return false;
    const QRectF room = QRectF(rect()).adjusted(Border + Inner, Border + Inner, -Border - Inner, -Border - Inner);
    // A small map stays small: no larger than the map area would show it
    // at the scale where rooms become squares.
    mScale = std::min({room.width() / bounds.width(), room.height() / bounds.height(), MapWidget::DetailScale});
    mShift = room.center() - bounds.center() * mScale;
    return true;
}

QPointF MapOverview::ClientAt(const QPointF &pos)
{
    if (!Fit())
        return QPointF(qQNaN(), qQNaN());
    const auto *scene = static_cast<const MapScene *>(mView->scene());
    return scene->ClientFromScene((pos - mShift) / mScale);
}

QRectF MapOverview::ShownFrame()
{
    if (!Fit())
        return QRectF();
    const auto *scene = static_cast<const MapScene *>(mView->scene());
    const QRectF shown = mView->VisibleClientRect().translated(-scene->Offset());
    return QRectF(shown.topLeft() * mScale + mShift, shown.size() * mScale);
}

void MapOverview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xfb, 0xf8, 0xf0));
    const bool map = Fit();
    if (map) {
        // The map's picture is painted again only after it changed or the
        // overview changed size.
        if (mPictureVersion != mView->SketchVersion() || mPicture.size() != size()) {
            mPicture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            mPicture.fill(Qt::transparent);
            QPainter picture(&mPicture);
            mView->Renderer().Paint(picture, mView->Sketch(), mPicture.rect(), -mShift / mScale, mScale);
            mPictureVersion = mView->SketchVersion();
        }
        painter.drawImage(0, 0, mPicture);
        painter.setClipRect(rect().adjusted(Border, Border, -Border, -Border));
        painter.setPen(QPen(QColor(0xd0, 0x20, 0x20), 1.5));
        painter.setBrush(QColor(0xd0, 0x20, 0x20, 30));
        // At least a few pixels, so that a view of a single room shows too.
        QRectF frame = ShownFrame();
        if (frame.width() < 4 || frame.height() < 4)
            frame = QRectF(frame.center() - QPointF(2, 2), QSizeF(4, 4));
        painter.drawRect(frame);
        painter.setClipping(false);
    }
    painter.setPen(QPen(QColor(0x60, 0x40, 0x20), Border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void MapOverview::ShowAround(const QPointF &pos)
{
    const QPointF client = ClientAt(pos);
    if (qIsNaN(client.x()))
        return;
    mView->ShowClientAt(client, QRectF(mView->viewport()->rect()).center());
}

void MapOverview::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    mDragging = true;
    ShowAround(event->position());
}

void MapOverview::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (mDragging)
        ShowAround(event->position());
}

void MapOverview::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        mDragging = false;
}
