#include "mappictures.h"

#include <utility>

MapPictures::MapPictures(const QString &dataDir, ErrorReport report)
    : mDataDir(dataDir), mReport(std::move(report))
{
}

const QPixmap &MapPictures::ReadRoomPicture(int kind)
{
    static const char *files[] = {"room_loaded.bmp", "room_unknown.bmp", "room_known.bmp"};
    QString error;
    QPixmap pixmap
        = mCache.GetScaled(mDataDir + QString::fromLatin1(files[kind]), QSize(RoomSize, RoomSize), &error);
    Report(error);
    if (pixmap.isNull()) {
        // A missing picture still leaves a room to click on.
        pixmap = QPixmap(RoomSize, RoomSize);
        pixmap.fill(Qt::lightGray);
    }
    mRoom[kind] = pixmap;
    mRoomRead[kind] = true;
    return mRoom[kind];
}

void MapPictures::ForgetRoomPictures()
{
    for (int kind = 0; kind < 3; ++kind) {
        mRoomRead[kind] = false;
        mRoom[kind] = QPixmap();
    }
}

qint32 MapPictures::CutAgain(int pair, qint64 now)
{
    mCheckedAt[pair] = now;
    static const char *files[] = {"n1.bmp", "n2.bmp", "n3.bmp", "n4.bmp"};
    const QPixmap picture = Transparent(QString::fromLatin1(files[pair]));
    qint32 &cut = mCut[pair];
    if (picture.isNull()) {
        cut = -1;
    } else if (cut < 0 || mCutSource[pair] != picture.cacheKey()) {
        // Natural size, centred in its box and cut off at its edges;
        // every corridor of a direction pair shares one cut picture. The
        // pictures made before keep the cut they were made with.
        const int w = qMin(CorridorBoxSize, picture.width());
        const int h = qMin(CorridorBoxSize, picture.height());
        const QRect box((picture.width() - w) / 2, (picture.height() - h) / 2, w, h);
        mCorridorPixmaps.push_back(picture.copy(box));
        cut = qint32(mCorridorPixmaps.size() - 1);
        mCutSource[pair] = picture.cacheKey();
    }
    return cut;
}

QPixmap MapPictures::Transparent(const QString &file)
{
    QString error;
    QPixmap pixmap = mCache.Get(mDataDir + file, true, &error);
    Report(error);
    return pixmap;
}

void MapPictures::Report(const QString &error)
{
    if (!error.isEmpty() && error != mLastError) {
        mLastError = error;
        if (mReport)
            mReport(error);
    }
}
