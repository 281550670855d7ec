#pragma once

#include "render/mapdrawing.h"
#include "render/mappictures.h"
#include "render/mapsketch.h"
#include "render/maprenderer.h"
#include "keptpicture.h"

#include <QGraphicsView>
#include <QImage>
#include <QMargins>
#include <functional>
#include <memory>

class MapScene;
class TMap;

// Shows the map at a scale (zoom) from a chosen client point at its
// top-left corner (panning), and turns mouse input into the editor's map
// events: a press and a release anywhere, a click (press and release on the
// same picture, icon, number or frame of a room), a double click on one,
// its context menu, and hover hints for the room under the pointer. Every event
// carries client coordinates, whatever the scale and the part shown.
//
// Zooming and panning change only what is shown: no room moves, nothing of
// the map changes. The wheel scrolls (Shift+wheel sideways), Ctrl+wheel
// zooms around the pointer, a middle-button drag and the arrow keys pan.
//
// The map itself is painted from the model by MapDrawing, the painter of
// the exported pictures, at every scale: in detail from DetailScale up,
// plainly below it. Clicks, hints and the context menu ask the same
// drawing what is painted topmost under the pointer. The drawing's index
// of rooms by place follows the map through OnRoomsChanged, OnMapMoved and
// OnMapReplaced. The scene's own items painted over it are the marks of
// find and routes.
class MapWidget : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr qreal MinScale = 0.02;
    static constexpr qreal MaxScale = 4.0;
    // From this scale up pictures, labels and icons are painted; below it
    // squares and lines.
    static constexpr qreal DetailScale = MapDrawing::DetailScale;

    explicit MapWidget(MapScene *scene, QWidget *parent = nullptr);

    // Supplies the hint text of a room (empty: no hint).
    void SetHintProvider(std::function<QString(int room)> provider) { mHint = std::move(provider); }
    // Supplies the current map (null: none), for the plain paint and the
    // whole-map view.
    void SetMapProvider(std::function<const TMap *()> provider);
    // While `when` says so, the area keeps a picture of itself at 100 %,
    // so that moving the map paints only what the move uncovers; it costs
    // a picture of the area's size.
    void SetKeepPictureWhen(std::function<bool()> when) { mKeepPicture = std::move(when); }
    // The parts of the map area that other controls cover (the toolbar at
    // the top, the legend at the bottom): the whole-map view fits the map
    // between them, and a drag in hand mode paints only between them.
    void SetCoveredMargins(const QMargins &margins) { mCovered = margins; }
    // The part of the map area those controls leave free, in its own
    // coordinates.
    QRect UncoveredRect() const { return viewport()->rect().marginsRemoved(mCovered); }

    qreal Scale() const { return mScale; }
    // The client point shown at a point of the map area (viewport
    // coordinates), and the other way round.
    QPointF ClientAt(const QPointF &areaPos) const;
    QPointF AreaPosOf(const QPointF &clientPos) const;
    // The client rectangle the map area shows.
    QRectF VisibleClientRect() const;

    // Zooms to `scale` (bounded to MinScale..MaxScale), keeping the client
    // point under `areaPos` where it is.
    void ZoomTo(qreal scale, const QPointF &areaPos);
    // Steps of the zoom ladder (positive: in), around `areaPos`.
    void ZoomSteps(int steps, const QPointF &areaPos);
    // The same around the middle of the map area.
    void ZoomIn();
    void ZoomOut();
    void ZoomToActualSize();
    // Moves what is shown by `areaPixels` (positive: the view goes right
    // and down, the map seems to move left and up).
    void ScrollBy(const QPointF &areaPixels);
    // Shows client point `clientPos` at `areaPos`.
    void ShowClientAt(const QPointF &clientPos, const QPointF &areaPos);
    // Fits every room of the map between the covered margins, at 100 % at
    // most, centred. Nothing without rooms.
    void ShowWholeMap();
    // Shows the centre point the map is centred on where it is at the
    // opening size, moved by half of what the map area has grown: in the
    // middle of the map area, at any size and scale.
    void ShowCentrePoint();
    // 100 %, client point (0, 0) at the top-left corner: the view at start.
    void ResetView();
    // Moves the view (never the rooms) the least that shows every room of
    // the map clear of the covered margins, with a margin, in each
    // direction in which the rooms fit. In a direction in which they do not
    // fit, the rooms' start (top or left) is shown clear when it lies less
    // than the free part's size beyond it, and no empty band is left at one
    // side while rooms are cut at the other; a map reaching further keeps
    // the view. Runs by itself once a map that replaced another is drawn.
    void KeepMapClear();
    // The drawing of the current map the area paints with, made when
    // first needed; null without a map.
    MapDrawing *Drawing();
    // What is painted topmost at a client point: the room and which of
    // its picture, icons, number or frame, as a click there finds it.
    MapDrawing::Hit HitAt(const QPointF &clientPos);
    // The rooms' extent in client coordinates: every room that is not
    // deleted, its whole picture. Empty without rooms.
    QRectF RoomBounds() const;

    // A sketch of the current map in scene coordinates (a client point is
    // a scene point plus the scene's offset), made again if the map was
    // redrawn or replaced since. SketchVersion() changes with it.
    const MapSketch &Sketch();
    int SketchVersion() const { return mSketchVersion; }
    const MapRenderer &Renderer() const { return mRenderer; }

public slots:
    // Rooms (indices) changed or were appended to the current map.
    void OnRoomsChanged(const QVector<int> &rooms);
    // Every room of the current map moved by (dx, dy).
    void OnMapMoved(int dx, int dy);
    // The current map is another one, or everything in it may have changed.
    void OnMapReplaced();

signals:
    void Pressed(const QPoint &clientPos);
    void Released(const QPoint &clientPos);
    void Clicked(const QPoint &clientPos);
    // `onFrame` is true when the item was the selection frame.
    void DoubleClicked(const QPoint &clientPos, bool onFrame);
    void ContextMenuRequested(const QPoint &clientPos, const QPoint &globalPos);
    // The scale or the part shown changed.
    void ViewChanged();
    // The map was redrawn or replaced: the sketch is out of date.
    void MapChanged();
    // The pointer moved over the map area: the room under it (-1: none, or
    // the pointer left the area).
    void PointerOverRoom(int room);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    bool viewportEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Client point of a point of the map area.
    QPointF ClientOf(const QPoint &areaPos) const;
    // Sets the view's transform and the part of the scene it shows from
    // mScale and mTopLeft.
    void ApplyView();
    // Paints the map with squares and lines (below DetailScale).
    void PaintPlain();
    // Paints the map's pixels of `target` (area pixels) with `painter`,
    // which maps area pixels where they belong: the frame and the drawing.
    void PaintMapPart(QPainter &painter, MapDrawing &drawing, const QRect &target);
    void SketchIsStale();
    void DrawingChanged();
    // Reads the pictures and readies the fonts of the numbers, so that the
    // first map opened does not wait for them.
    void PrepareToDraw();
    // Whether a part of the area painted alone is exactly that part of the
    // whole painted at once (at 100 %, from a whole client point), so that
    // painting only what changed shows what a full paint would.
    bool PaintsInParts() const;

    MapScene *mScene;
    qreal mScale = 1;
    // The client point at the top-left corner of the map area.
    QPointF mTopLeft;
    QMargins mCovered;

    // What the left button was pressed on.
    MapDrawing::Hit mPressed;
    bool mSwallowRelease = false;
    // The left-button press: where on the map area and the client point
    // there. A release reports the client point the pointer's way from the
    // press leads to, the way divided by the scale, so a hand-mode drag
    // moves the map exactly so far.
    QPoint mPressArea;
    QPointF mPressClient;
    bool mLeftDown = false;
    // A middle-button drag pans from here.
    QPoint mPanFrom;
    bool mPanning = false;
    int mWheelZoom = 0; // wheel angle towards the next zoom step
    // A map replaced its predecessor: its view is placed at the next redraw.
    bool mPlaceAfterRedraw = false;
    const TMap *mPlacedMap = nullptr;
    int mPointerRoom = -1;

    std::function<QString(int)> mHint;
    std::function<const TMap *()> mMap;
    MapSketch mSketch;
    bool mSketchStale = true;
    int mSketchVersion = 0;
    MapRenderer mRenderer;
    MapPictures mPictures;
    std::unique_ptr<MapDrawing> mDrawing;
    QFont mDrawingFont; // the window font the drawing was made with
    // Changes with every change of what the drawing shows.
    int mDrawingVersion = 0;
    // The last plain picture and what it showed: painted again only when
    // the part shown, the map or the frame changed.
    QImage mPlain;
    struct PlainKey
    {
        QPointF topLeft;
        qreal scale = 0;
        int drawingVersion = -1;
        QRectF frame;
        bool operator==(const PlainKey &o) const
        {
            return topLeft == o.topLeft && scale == o.scale && drawingVersion == o.drawingVersion && frame == o.frame;
        }
    } mPlainKey;
    // The picture of the area kept while mKeepPicture says so (hand mode).
    KeptPicture mKept;
    std::function<bool()> mKeepPicture;
};
