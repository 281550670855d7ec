/*
 * Reads the map's pictures through one cache and keeps them ready for painting. Room pictures are
 * held by kind until they are forgotten, while corridor pictures are cut to a box and appended to
 * a list whose places callers keep. Reads made for painting report their errors through one
 * filter; reading ahead passes no error text and so stays silent.
 */
#include "mappictures.h"

#include "iconplacement.h"

#include <utility>

MapPictures::MapPictures(const QString &dataDir, ErrorReport report)
    : mDataDir(dataDir), mReport(std::move(report))
{
}

namespace {

const char *const RoomFiles[] = {"room_loaded.bmp", "room_unknown.bmp", "room_known.bmp"};
const char *const CorridorFiles[] = {"n1.bmp", "n2.bmp", "n3.bmp", "n4.bmp"};

} // namespace

void MapPictures::ReadAhead()
{
    for (const char *file : RoomFiles)
        mCache.GetScaled(mDataDir + QString::fromLatin1(file), QSize(RoomSize, RoomSize), nullptr);
    for (const char *file : CorridorFiles)
        mCache.Get(mDataDir + QString::fromLatin1(file), true, nullptr);
    for (int code = 1; code <= 15; ++code)
        if (const IconPlacement *placement = IconPlacement::ForCode(code))
            mCache.Get(mDataDir + QString::fromLatin1(placement->file), true, nullptr);
    mCache.Get(mDataDir + QStringLiteral("roomselect.bmp"), true, nullptr);
}

const QPixmap &MapPictures::ReadRoomPicture(int kind)
{
    const char *const *files = RoomFiles;
    QString error;
    QPixmap pixmap
        = mCache.GetScaled(mDataDir + QString::fromLatin1(files[kind]), QSize(RoomSize, RoomSize), &error);
    Report(error);
    if (pixmap.isNull()) {
        // A missing picture still leaves a room to click on.
        pixmap = QPixmap(RoomSize, RoomSize);
        pixmap.fill(Qt::lightGray);
    }
    // The grey square is kept and marked as read too, so a missing file is not tried again until
    // ForgetRoomPictures.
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
    const QPixmap picture = Transparent(QString::fromLatin1(CorridorFiles[pair]));
    qint32 &cut = mCut[pair];
    // After a failed read the cut is -1, so CorridorCut comes back here at its next ask instead of
    // waiting for the recheck time.
    if (picture.isNull()) {
        cut = -1;
    } else if (cut < 0 || mCutSource[pair] != picture.cacheKey()) {
        // Natural size, centred in its box and cut off at its edges;
        // every corridor of a direction pair shares one cut picture. The
        // pictures made before keep the cut they were made with.
        const int w = qMin(CorridorBoxSize, picture.width());
        const int h = qMin(CorridorBoxSize, picture.height());
        const QRect box((picture.width() - w) / 2, (picture.height() - h) / 2, w, h);
        // Only ever appended, so places handed out earlier stay valid. A picture 10 pixels wider
        // than the box loses 5 on each side; a smaller one is kept whole.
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
    // Only the last error is remembered: A, A, B, A is reported as A, B, A.
    if (!error.isEmpty() && error != mLastError) {
        mLastError = error;
        if (mReport)
            mReport(error);
    }
}
