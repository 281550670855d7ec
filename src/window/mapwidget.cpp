#include "mapwidget.h"

#include "mapmarks.h"
#include "mapscene.h"
#include "model/appstate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The scales the zoom steps through, in per cent.
constexpr int Ladder[] = {2, 3, 4, 5, 7, 10, 15, 20, 25, 33, 50, 67, 100, 150, 200, 300, 400};
// How far a notch of the wheel and a press of an arrow key move the view,
// in pixels of the map area.
constexpr qreal WheelStep = 60;
constexpr qreal ArrowStep = 40;
// Room between the map and the edges of the area in the whole-map view.
constexpr int FitMargin = 10;

} // namespace

MapWidget::MapWidget(MapScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent), mScene(scene),
      // The scene reads the same files and reports those that fail.
      mPictures(scene->DataDir(), [](const QString &) {})
{
    setObjectName(QStringLiteral("MapArea"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setDragMode(QGraphicsView::NoDrag);
    // A click paints again only where the frame was and is.
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState);
    setBackgroundBrush(palette().color(QPalette::Button));
    setMouseTracking(true);
    // Every paint covers its part with the background or the map.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // A drag in hand mode and centring move the scene's offset: the view
    // keeps showing the same client points.
    connect(scene, &QGraphicsScene::sceneRectChanged, this, &MapWidget::ApplyView);
    connect(scene, &MapScene::RoomsChanged, this, &MapWidget::OnRoomsChanged);
    connect(scene, &MapScene::MapMoved, this, &MapWidget::OnMapMoved);
    connect(scene, &MapScene::MapReplaced, this, &MapWidget::OnMapReplaced);
    connect(scene, &MapScene::FrameRepainted, this, [this](const QRectF &sceneRect) {
        mKept.Stale(mapFromScene(sceneRect).boundingRect().adjusted(-1, -1, 1, 1));
    });
    connect(scene, &MapScene::MapRedrawn, this, [this] {
        // A picture file changed on disk shows from the next redraw on: the
        // area is painted again when a room picture is another.
        qint64 before[3], after[3];
        for (int kind = 0; kind < 3; ++kind)
            before[kind] = mPictures.RoomPicture(kind).cacheKey();
        mPictures.ForgetRoomPictures();
        for (int kind = 0; kind < 3; ++kind)
            after[kind] = mPictures.RoomPicture(kind).cacheKey();
        mPictures.EndBurst();
        if (!std::equal(std::begin(before), std::end(before), std::begin(after))) {
            mKept.Stale();
            viewport()->update();
        }
        SketchIsStale();
        // A map drawn for the first time: the first one, or one that took
        // another's place.
        const TMap *map = mMap ? mMap() : nullptr;
        if (mPlaceAfterRedraw || map != mPlacedMap) {
            mPlaceAfterRedraw = false;
            mPlacedMap = map;
            KeepMapClear();
        }
    });
    connect(scene, &MapScene::MapItemsDestroyed, this, [this] {
        SketchIsStale();
        // Another map is shown as at the start, moved where its rooms are
        // clear of the toolbar and the legend once it is drawn.
        ResetView();
        mPlaceAfterRedraw = true;
    });
    ApplyView();
    // Once the window is up and idle.
    QTimer::singleShot(0, this, &MapWidget::PrepareToDraw);
}

void MapWidget::SetMapProvider(std::function<const TMap *()> provider)
{
    mMap = std::move(provider);
    SketchIsStale();
}

MapDrawing *MapWidget::Drawing()
{
    const TMap *map = mMap ? mMap() : nullptr;
    if (mDrawing && (!map || &mDrawing->Map() != map || mDrawingFont != mScene->WindowFont()))
        mDrawing.reset();
    if (!mDrawing && map) {
        mDrawingFont = mScene->WindowFont();
        mDrawing = std::make_unique<MapDrawing>(*map, mPictures, mDrawingFont,
                                                QApplication::palette().color(QPalette::WindowText));
        ++mDrawingVersion;
        mKept.Stale();
    }
    return mDrawing.get();
}

void MapWidget::DrawingChanged()
{
    ++mDrawingVersion;
    mKept.Stale();
    viewport()->update();
}

void MapWidget::OnRoomsChanged(const QVector<int> &rooms)
{
    const TMap *map = mMap ? mMap() : nullptr;
    if (mDrawing && map == &mDrawing->Map())
        mDrawing->UpdateRooms(rooms);
    else
        mDrawing.reset();
    DrawingChanged();
}

void MapWidget::OnMapMoved(int dx, int dy)
{
    if (mDrawing)
        mDrawing->Move(dx, dy);
    // What the area showed moves with the map. With the picture kept, only
    // the part no other control covers is shown again.
    ++mDrawingVersion;
    if (mScale == 1 && mKept.IsKept()) {
        mKept.Scroll(dx, dy);
        viewport()->update(UncoveredRect());
        return;
    }
    mKept.Stale();
    viewport()->update();
}

bool MapWidget::PaintsInParts() const
{
    const QPointF corner = ClientOf(QPoint(0, 0));
    return mScale == 1 && corner == corner.toPoint();
}

void MapWidget::OnMapReplaced()
{
    mDrawing.reset();
    DrawingChanged();
}

void MapWidget::SketchIsStale()
{
    mSketchStale = true;
    emit MapChanged();
}

const MapSketch &MapWidget::Sketch()
{
    if (mSketchStale) {
        const TMap *map = mMap ? mMap() : nullptr;
        mSketch = map ? MapSketch(*map, mScene->Offset().toPoint()) : MapSketch();
        mSketchStale = false;
        ++mSketchVersion;
    }
    return mSketch;
}

// --- Where the view looks ------------------------------------------------------

void MapWidget::ApplyView()
{
    setTransform(QTransform::fromScale(mScale, mScale));
    // The view's own scene rectangle is the part shown, a pixel short of the
    // area so that it never needs scrolling: aligned top-left, its corner is
    // the area's corner.
    const QSizeF area(std::max(0, viewport()->width() - 1), std::max(0, viewport()->height() - 1));
    setSceneRect(QRectF(mTopLeft - mScene->Offset(), area / mScale));
    viewport()->update();
    emit ViewChanged();
}

QPointF MapWidget::ClientOf(const QPoint &areaPos) const
{
    return mScene->ClientFromScene(mapToScene(areaPos));
}

QPointF MapWidget::ClientAt(const QPointF &areaPos) const
{
    return ClientOf(QPoint(0, 0)) + areaPos / mScale;
}

QPointF MapWidget::AreaPosOf(const QPointF &clientPos) const
{
    return (clientPos - ClientOf(QPoint(0, 0))) * mScale;
}

QRectF MapWidget::VisibleClientRect() const
{
    return QRectF(ClientOf(QPoint(0, 0)), QSizeF(viewport()->size()) / mScale);
}

void MapWidget::ShowClientAt(const QPointF &clientPos, const QPointF &areaPos)
{
    mTopLeft = clientPos - areaPos / mScale;
    ApplyView();
}

void MapWidget::ZoomTo(qreal scale, const QPointF &areaPos)
{
    const QPointF anchor = ClientAt(areaPos);
    mScale = std::clamp(scale, MinScale, MaxScale);
    ShowClientAt(anchor, areaPos);
}

void MapWidget::ZoomSteps(int steps, const QPointF &areaPos)
{
    qreal scale = mScale;
    for (; steps > 0; --steps) {
        const int *next = std::find_if(std::begin(Ladder), std::end(Ladder),
                                       [&](int p) { return p / 100.0 > scale * 1.001; });
        scale = next == std::end(Ladder) ? MaxScale : *next / 100.0;
    }
    for (; steps < 0; ++steps) {
        const auto below = std::find_if(std::rbegin(Ladder), std::rend(Ladder),
                                        [&](int p) { return p / 100.0 < scale * 0.999; });
        scale = below == std::rend(Ladder) ? MinScale : *below / 100.0;
    }
    ZoomTo(scale, areaPos);
}

void MapWidget::ZoomIn()
{
    ZoomSteps(1, QRectF(viewport()->rect()).center());
}

void MapWidget::ZoomOut()
{
    ZoomSteps(-1, QRectF(viewport()->rect()).center());
}

void MapWidget::ZoomToActualSize()
{
    ZoomTo(1, QRectF(viewport()->rect()).center());
}

void MapWidget::ScrollBy(const QPointF &areaPixels)
{
    mTopLeft = ClientOf(QPoint(0, 0)) + areaPixels / mScale;
    ApplyView();
}

void MapWidget::ShowWholeMap()
{
    const QRectF bounds = Sketch().Bounds().translated(mScene->Offset());
    if (bounds.isEmpty())
        return;
    const QRectF free = QRectF(UncoveredRect()).adjusted(FitMargin, FitMargin, -FitMargin, -FitMargin);
    const qreal scale = std::min({free.width() / bounds.width(), free.height() / bounds.height(), 1.0});
    mScale = std::clamp(scale, MinScale, MaxScale);
    ShowClientAt(bounds.center(), free.center());
}

void MapWidget::ShowCentrePoint()
{
    const QPointF centre(CentreX, CentreY);
    const QSizeF grown = QSizeF(viewport()->size()) - QSizeF(MapScene::ClientWidth, MapScene::ClientHeight);
    ShowClientAt(centre, centre + QPointF(grown.width(), grown.height()) / 2);
}

void MapWidget::ResetView()
{
    mScale = 1;
    mTopLeft = QPointF(0, 0);
    ApplyView();
}

QRectF MapWidget::RoomBounds() const
{
    const TMap *map = mMap ? mMap() : nullptr;
    if (!map)
        return QRectF();
    constexpr qint64 Half = 25; // half a room picture
    qint64 left = 0, top = 0, right = -1, bottom = -1;
    for (int i = 0; i < map->RoomCount(); ++i) {
        if (map->IsForgotten(i))
            continue;
        const RoomGrid::Position at = map->PositionOf(i);
        if (right < left) {
            left = right = at.x;
            top = bottom = at.y;
        }
        left = std::min<qint64>(left, at.x);
        right = std::max<qint64>(right, at.x);
        top = std::min<qint64>(top, at.y);
        bottom = std::max<qint64>(bottom, at.y);
    }
    if (right < left)
        return QRectF();
    return QRectF(QPointF(left - Half, top - Half), QPointF(right + Half, bottom + Half));
}

void MapWidget::KeepMapClear()
{
    const QRectF rooms = RoomBounds();
    if (rooms.isEmpty())
        return;
    const QRectF free = QRectF(UncoveredRect()).adjusted(FitMargin, FitMargin, -FitMargin, -FitMargin);
    const QRectF shown(AreaPosOf(rooms.topLeft()), rooms.size() * mScale);
    // How far the rooms move on the area along one axis.
    auto along = [](qreal low, qreal high, qreal freeLow, qreal freeHigh) -> qreal {
        if (high - low <= freeHigh - freeLow) {
            if (low < freeLow)
                return freeLow - low;
            if (high > freeHigh)
                return freeHigh - high;
            return 0;
        }
        // Too big: its start shown clear when it lies less than an area
        // away, so that a map a little too tall shows its top row whole;
        // a map reaching further keeps the part around the centre.
        if (low > freeLow || freeLow - low <= freeHigh - freeLow)
            return freeLow - low;
        if (high < freeHigh)
            return freeHigh - high;
        return 0;
    };
    const qreal dx = along(shown.left(), shown.right(), free.left(), free.right());
    const qreal dy = along(shown.top(), shown.bottom(), free.top(), free.bottom());
    if (dx != 0 || dy != 0)
        ScrollBy(QPointF(-dx, -dy));
}

void MapWidget::leaveEvent(QEvent *event)
{
    QGraphicsView::leaveEvent(event);
    if (mPointerRoom != -1) {
        mPointerRoom = -1;
        emit PointerOverRoom(-1);
    }
}

void MapWidget::resizeEvent(QResizeEvent *event)
{
    mScene->SetAreaSize(event->size());
    QGraphicsView::resizeEvent(event);
    ApplyView();
}

// --- The mouse and the keys -------------------------------------------------------

void MapWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::MiddleButton) {
        mPanning = true;
        mPanFrom = event->position().toPoint();
        return;
    }
    const QPointF client = ClientOf(event->position().toPoint());
    const QPoint pos = client.toPoint();
    if (event->button() == Qt::LeftButton) {
        mLeftDown = true;
        mPressArea = event->position().toPoint();
        mPressClient = client;
    }
    mPressed = HitAt(pos);
    mSwallowRelease = false;
    emit Pressed(pos);
}

void MapWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::MiddleButton) {
        mPanning = false;
        return;
    }
    const QPoint pos = ClientOf(event->position().toPoint()).toPoint();
    QPoint reported = pos;
    if (event->button() == Qt::LeftButton && mLeftDown) {
        const QPointF way = QPointF(event->position().toPoint() - mPressArea) / mScale;
        reported = mPressClient.toPoint() + way.toPoint();
    }
    mLeftDown = false;
    const MapDrawing::Hit pressed = mPressed;
    mPressed = MapDrawing::Hit();
    emit Released(reported);
    // A release that ends a double click makes no further click.
    if (mSwallowRelease) {
        mSwallowRelease = false;
    } else if (pressed.part != MapDrawing::Part::Nothing && event->button() == Qt::LeftButton
               && HitAt(pos) == pressed) {
        emit Clicked(pos);
    }
}

void MapWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::MiddleButton)
        return;
    const QPoint pos = ClientOf(event->position().toPoint()).toPoint();
    if (event->button() == Qt::LeftButton) {
        mLeftDown = true;
        mPressArea = event->position().toPoint();
        mPressClient = ClientOf(mPressArea);
    }
    emit Pressed(pos);
    mPressed = MapDrawing::Hit();
    mSwallowRelease = true;
    if (event->button() == Qt::LeftButton) {
        const MapDrawing::Hit hit = HitAt(pos);
        if (hit.part != MapDrawing::Part::Nothing)
            emit DoubleClicked(pos, hit.part == MapDrawing::Part::Frame);
    }
}

void MapWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (mPanning) {
        const QPoint at = event->position().toPoint();
        ScrollBy(QPointF(mPanFrom - at));
        mPanFrom = at;
    }
    const int room = HitAt(ClientOf(event->position().toPoint())).room;
    if (room != mPointerRoom) {
        mPointerRoom = room;
        emit PointerOverRoom(room);
    }
}

void MapWidget::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint pos = ClientOf(event->pos()).toPoint();
    if (HitAt(pos).part != MapDrawing::Part::Nothing)
        emit ContextMenuRequested(pos, event->globalPos());
    event->accept();
}

void MapWidget::wheelEvent(QWheelEvent *event)
{
    event->accept();
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        mWheelZoom += angle.y() ? angle.y() : angle.x();
        const int steps = mWheelZoom / 120;
        mWheelZoom -= steps * 120;
        if (steps)
            ZoomSteps(steps, event->position());
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        // Some systems turn Shift+wheel into a sideways wheel themselves.
        const int sideways = angle.x() ? angle.x() : angle.y();
        ScrollBy(QPointF(-sideways / 120.0 * WheelStep, 0));
        return;
    }
    ScrollBy(QPointF(-angle.x(), -angle.y()) / 120.0 * WheelStep);
}

void MapWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        ScrollBy(QPointF(-ArrowStep, 0));
        break;
    case Qt::Key_Right:
        ScrollBy(QPointF(ArrowStep, 0));
        break;
    case Qt::Key_Up:
        ScrollBy(QPointF(0, -ArrowStep));
        break;
    case Qt::Key_Down:
        ScrollBy(QPointF(0, ArrowStep));
        break;
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool MapWidget::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QPointF pos = ClientOf(help->pos());
        QString text;
        if (const int room = HitAt(pos).room; room >= 0 && mHint)
            text = mHint(room);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QGraphicsView::viewportEvent(event);
}

MapDrawing::Hit MapWidget::HitAt(const QPointF &clientPos)
{
    // What the model changed since the last announcement is in the drawing
    // before it is searched.
    mScene->FlushChanges();
    MapDrawing *drawing = Drawing();
    return drawing ? drawing->HitAt(clientPos, mScene->Frame()) : MapDrawing::Hit();
}
