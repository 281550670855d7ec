// What the map area needs to know of the scene: the rooms that changed,
// the frame it paints with the map, and whether the rooms' items are
// painted at all.

#include "mapscene.h"

#include <QTimer>

#include <algorithm>

void MapScene::NoteChanged(int room)
{
    mChanged.push_back(room);
    if (mFlushQueued)
        return;
    mFlushQueued = true;
    QTimer::singleShot(0, this, [this] { FlushChanges(); });
}

void MapScene::FlushChanges()
{
    mFlushQueued = false;
    if (mChanged.isEmpty())
        return;
    QVector<int> changed;
    changed.swap(mChanged);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    emit RoomsChanged(changed);
}

MapScene::FramePicture MapScene::Frame() const
{
    FramePicture frame;
    if (!mSelection || !mSelection->isVisible())
        return frame;
    frame.shown = true;
    frame.clientPos = mSelection->scenePos() + mSelection->offset() + mOffset;
    frame.pixmap = mSelection->pixmap();
    frame.behindAll = mSelection->parentItem() == mFrameHolder;
    return frame;
}

void MapScene::SetItemsPainted(bool painted)
{
    mItemsPainted = painted;
    mRoot->setOpacity(painted ? 1 : 0);
}
