#pragma once

#include "model/mapview.h"
#include "model/nullmapview.h"
#include "render/mapdrawing.h"
#include "render/mappictures.h"

#include <QFont>
#include <QGraphicsScene>
#include <QVector>
#include <vector>

// The map on screen, as the model sees it: one scene in the main window's
// client coordinates (top-left 0,0; 661 x 503 until the window is
// resized) shifted by the distance the map has been moved.
//
// The map itself is painted from the model by the map area (MapDrawing);
// the scene holds no object per room. As the model's MapView it keeps the
// handles' bookkeeping (NullMapView), the selection frame and the offset,
// reads the pictures a redraw shows so that a file that cannot be read is
// told, and announces the rooms a redraw, a new corridor or an icon
// changed, so that the drawing's index follows edits made outside the
// steps the map document announces (a deletion or an undo is one). Its only items are the marks of
// find and routes, painted over the map.
class MapScene : public QGraphicsScene, public MapView
{
    Q_OBJECT

public:
    // The map area's size when the window opens.
    static constexpr int ClientWidth = 661;
    static constexpr int ClientHeight = 503;

    MapScene(const QString &dataDir, QObject *parent = nullptr);

    // The map is moved by looking at another part of the scene: a client
    // point is the scene point plus this offset.
    QPointF Offset() const { return mOffset; }
    QPointF ClientFromScene(const QPointF &scenePoint) const { return scenePoint + mOffset; }
    // The size of the map area that shows the scene: a larger one shows
    // more of the map to the right and below; client points do not change.
    void SetAreaSize(const QSizeF &size);

    // MapView
    void AddCorridorPicture(TMap &map, int roomA, int roomB, int direction) override;
    void SetRoomIcon(TMap &map, int room, int code) override;
    void SetRoomIcons(TMap &map, int room, IconCodes codes) override;
    void RedrawMap(TMap &map) override;
    void ClearLabelText(ViewHandle) override {}
    void HideItem(ViewHandle item) override { mHandles.HideItem(item); }
    void ShowItem(ViewHandle item) override { mHandles.ShowItem(item); }
    void DestroyItem(ViewHandle item) override { mHandles.DestroyItem(item); }
    bool IsShown(ViewHandle item) const override { return mHandles.IsShown(item); }
    void DestroyMapItems(TMap &map) override;
    void DestroySelectionMarker() override;
    void FrameRoom(TMap &map, int room) override { ShowSelectionMarker(map, room); }
    void MoveMapItems(int dx, int dy) override;

    // Puts the frame on the room at `index`, behind everything, and clears
    // the room's Selected mark.
    void ShowSelectionMarker(TMap &map, int index);
    // The room the frame is on; -1 when there is no frame.
    int FramedRoom() const { return mFrame.shown ? mFrame.room : -1; }
    // The frame as it is painted with the map (client coordinates).
    const MapDrawing::FrameMark &Frame() const { return mFrame; }

    // The window's font (labels of 0..2 or more than 200 characters).
    void SetWindowFont(const QFont &font);
    const QFont &WindowFont() const { return mWindowFont; }

    const QString &DataDir() const { return mPictures.DataDir(); }
    // Reads the pictures a map shows ahead of the first map, telling nothing.
    void ReadPicturesAhead() { mPictures.ReadAhead(); }

    // Announces at once the rooms changed since the last announcement
    // (otherwise announced when the event loop next runs).
    void FlushChanges();

signals:
    // Rooms changed their place, presence or looks, or were appended.
    void RoomsChanged(const QVector<int> &rooms);
    // Every room moved by (dx, dy).
    void MapMoved(int dx, int dy);
    // Another map, or the same one afresh: everything may have changed.
    void MapReplaced();
    // A redraw is done.
    void MapRedrawn();
    // The frame changed within `sceneRect`: the map area paints it again.
    void FrameRepainted(const QRectF &sceneRect);
    // The map of `rooms` rooms is gone from the screen with its handles.
    void MapItemsDestroyed(int rooms);
    // A picture file could not be read (each failing file once per burst).
    void PictureError(const QString &error);

private:
    // Asks the map area to paint again where the frame was and is.
    void FrameChanged(const MapDrawing::FrameMark &before);
    // Reads the picture of an icon code, once until the next redraw.
    void ReadIcon(int code);
    // Notes a room for the next RoomsChanged.
    void NoteChanged(int room);

    MapPictures mPictures;
    NullMapView mHandles;
    QFont mWindowFont;
    QPointF mOffset;
    QSizeF mAreaSize{ClientWidth, ClientHeight};
    MapDrawing::FrameMark mFrame;
    // The icon codes whose pictures were read since the last redraw.
    quint32 mIconsRead = 0;

    // What the last redraw found of each room, by index: a room whose
    // place, picture or number differs at the next one is announced. The
    // number is compared first by its storage, which this copy shares.
    struct DrawnRoom
    {
        QString number;
        qint32 x = 0;
        qint32 y = 0;
        qint8 kind = -1; // the room picture's kind; -1: not drawn yet
        bool present = false;
    };
    std::vector<DrawnRoom> mDrawn;
    // How far every room moved since the map came (wrapping as places do).
    quint32 mMovedX = 0;
    quint32 mMovedY = 0;

    // Rooms changed since the last RoomsChanged.
    QVector<int> mChanged;
    // So many rooms changed that all may have.
    bool mAllChanged = false;
    bool mFlushQueued = false;
};
