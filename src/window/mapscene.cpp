#include "mapscene.h"

#include "render/iconplacement.h"
#include "render/programfont.h"
#include "model/tmap.h"

#include <QTimer>

#include <algorithm>

MapScene::MapScene(const QString &dataDir, QObject *parent)
    : QGraphicsScene(0, 0, ClientWidth, ClientHeight, parent),
      mPictures(dataDir, [this](const QString &error) { emit PictureError(error); })
{
    // The marks of find and routes are few: no index to keep up to date.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    SetWindowFont(ProgramFont(11));
}

void MapScene::SetWindowFont(const QFont &font)
{
    mWindowFont = font;
}

// --- The model's calls ------------------------------------------------------------

void MapScene::AddCorridorPicture(TMap &map, int roomA, int roomB, int direction)
{
    mHandles.AddCorridorPicture(map, roomA, roomB, direction);
    // Told now, once per burst, as the picture is shown.
    if (direction >= 1 && direction <= 8)
        mPictures.CorridorCut((direction - 1) % 4);
    NoteChanged(roomA);
    NoteChanged(roomB);
}

void MapScene::ReadIcon(int code)
{
    // Each icon's file is read once per redraw, so that one that cannot be
    // read is told; a load asks for hundreds of thousands of icons.
    if (code < 1 || code > 15 || (mIconsRead & (1u << code)))
        return;
    mIconsRead |= 1u << code;
    if (const IconPlacement *placement = IconPlacement::ForCode(code))
        mPictures.Transparent(QString::fromLatin1(placement->file));
}

void MapScene::SetRoomIcon(TMap &map, int room, int code)
{
    mHandles.SetRoomIcon(map, room, code);
    ReadIcon(code);
    NoteChanged(room);
}

void MapScene::SetRoomIcons(TMap &map, int room, IconCodes codes)
{
    mHandles.SetRoomIcons(map, room, codes);
    for (const int code : codes)
        ReadIcon(code);
    NoteChanged(room);
}

void MapScene::RedrawMap(TMap &map)
{
    mHandles.RedrawMap(map);
    // The frame goes in front of the room pictures once the map is redrawn.
    if (mFrame.shown && mFrame.behindAll && mFrame.room >= 0 && mFrame.room < map.RoomCount()) {
        mFrame.behindAll = false;
        FrameChanged(mFrame);
    }
    if (mDrawn.size() < size_t(map.RoomCount()))
        mDrawn.resize(size_t(map.RoomCount()));
    bool kinds[3] = {false, false, false};
    for (int i = 0; i < map.RoomCount(); ++i) {
        const RoomBody &r = map.Rooms[size_t(i)];
        DrawnRoom &drawn = mDrawn[size_t(i)];
        const qint8 kind = qint8(MapPictures::RoomPictureKind(r));
        const bool present = RoomIsPresent(map, i);
        kinds[kind] = kinds[kind] || present;
        // Places are kept as they were before every move since, so that a
        // move changes nothing here.
        const RoomGrid::Position at = map.PositionOf(i);
        const qint32 x = qint32(quint32(at.x) - mMovedX), y = qint32(quint32(at.y) - mMovedY);
        if (drawn.kind == kind && drawn.x == x && drawn.y == y && drawn.present == present
            && (drawn.number.isSharedWith(r.Number) || drawn.number == r.Number))
            continue;
        NoteChanged(i);
        drawn.number = r.Number;
        drawn.x = x;
        drawn.y = y;
        drawn.kind = kind;
        drawn.present = present;
    }
    // A picture file changed on disk shows from this redraw on; one that
    // cannot be read is told now.
    mPictures.ForgetRoomPictures();
    for (int kind = 0; kind < 3; ++kind)
        if (kinds[kind])
            mPictures.RoomPicture(kind);
    FlushChanges();
    emit MapRedrawn();
    mPictures.EndBurst();
    mIconsRead = 0;
}

void MapScene::DestroyMapItems(TMap &map)
{
    // The map goes with its handles: the next map's start from the first,
    // and the tables give back their memory. The marks of find and routes
    // go with it.
    clear();
    mHandles = NullMapView();
    mDrawn = {};
    mFrame = MapDrawing::FrameMark();
    mChanged.clear();
    mAllChanged = false;
    emit MapReplaced();
    emit MapItemsDestroyed(map.RoomCount());
    update();
}

// --- Moving and the frame -------------------------------------------------------

void MapScene::MoveMapItems(int dx, int dy)
{
    // The rooms' places moved in the model; the scene looks at another part
    // of itself, so the marks of find and routes move with them. Nothing
    // per room is touched: a drag costs the same on any map.
    FlushChanges();
    mOffset += QPointF(dx, dy);
    if (mFrame.shown)
        mFrame.corner += QPointF(dx, dy);
    mMovedX += quint32(dx);
    mMovedY += quint32(dy);
    emit MapMoved(dx, dy);
    setSceneRect(QRectF(-mOffset, mAreaSize));
}

void MapScene::SetAreaSize(const QSizeF &size)
{
    mAreaSize = size;
    setSceneRect(QRectF(-mOffset, mAreaSize));
}

void MapScene::FrameChanged(const MapDrawing::FrameMark &before)
{
    // The map area paints the frame itself, again only where it was and
    // where it is (with a pixel around for smoothing at other scales).
    auto box = [this](const MapDrawing::FrameMark &frame) {
        return QRectF(frame.corner - mOffset, QSizeF(frame.picture.size())).adjusted(-2, -2, 2, 2);
    };
    for (const MapDrawing::FrameMark *frame : {&before, static_cast<const MapDrawing::FrameMark *>(&mFrame)}) {
        if (frame->shown) {
            update(box(*frame));
            emit FrameRepainted(box(*frame));
        }
    }
}

void MapScene::DestroySelectionMarker()
{
    const MapDrawing::FrameMark before = mFrame;
    mFrame = MapDrawing::FrameMark();
    FrameChanged(before);
}

void MapScene::ShowSelectionMarker(TMap &map, int index)
{
    const MapDrawing::FrameMark before = mFrame;
    if (mFrame.picture.isNull())
        mFrame.picture = mPictures.Transparent(QStringLiteral("roomselect.bmp")).toImage();
    const RoomGrid::Position at = map.PositionOf(index);
    mFrame.shown = true;
    mFrame.room = index;
    mFrame.corner = QPointF(qreal(at.x) - RoomLook::FrameReach, qreal(at.y) - RoomLook::FrameReach);
    // Behind every other picture, corridor pictures included, until the
    // next redraw.
    mFrame.behindAll = true;
    map.Rooms[size_t(index)].Selected = false;
    FrameChanged(before);
}

// --- Announcing what changed ----------------------------------------------------

void MapScene::NoteChanged(int room)
{
    // A load or a merge changes every room, several times over: past a
    // share of the map it is cheaper to say that everything changed than
    // to list and sort the rooms.
    if (mAllChanged)
        return;
    if (mChanged.size() > qsizetype(mDrawn.size() / 16) + 4096) {
        mAllChanged = true;
        mChanged = {};
    } else {
        mChanged.push_back(room);
    }
    if (mFlushQueued)
        return;
    mFlushQueued = true;
    QTimer::singleShot(0, this, [this] { FlushChanges(); });
}

void MapScene::FlushChanges()
{
    mFlushQueued = false;
    if (mAllChanged) {
        mAllChanged = false;
        emit MapReplaced();
        return;
    }
    if (mChanged.isEmpty())
        return;
    QVector<int> changed;
    changed.swap(mChanged);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    emit RoomsChanged(changed);
}
