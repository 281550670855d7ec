#pragma once

#include "model/room.h"
#include "picturecache.h"
#include "roomlook.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QString>

#include <functional>
#include <vector>

// The pictures of the map, read from the data folder: the room pictures,
// the corridor pictures cut to their box, the icons and the frame. A file
// that cannot be read is reported through the given function, once for
// each failing file in a row: a redraw or a growth that meets the same
// missing file a thousand times tells it once (EndBurst starts the count
// again). A room keeps a grey square for a picture that cannot be read, so
// that it can still be clicked; a corridor or an icon then shows nothing.
class MapPictures
{
public:
    using ErrorReport = std::function<void(const QString &error)>;
    // The side of a room picture, in pixels.
    static constexpr int RoomSize = RoomLook::RoomSize;
    // The side of the box a corridor picture is centred in and cut to.
    static constexpr int CorridorBoxSize = RoomLook::CorridorBoxSize;

    MapPictures(const QString &dataDir, ErrorReport report);

    const QString &DataDir() const { return mDataDir; }

    // Which room picture a room shows: 0 loaded from an archive,
    // 1 unexplored, 2 known.
    static int RoomPictureKind(const RoomBody &room) { return room.FromArchive ? 0 : room.Unexplored ? 1 : 2; }
    // The room picture of a kind, scaled to RoomSize, read once until
    // ForgetRoomPictures; a grey square when the file cannot be read.
    const QPixmap &RoomPicture(int kind) { return mRoomRead[kind] ? mRoom[kind] : ReadRoomPicture(kind); }
    // Lets the next RoomPicture read each file again (after a redraw).
    void ForgetRoomPictures();

    // The picture of corridors of a direction pair (0..3) cut to their box,
    // as its place in CorridorPixmaps(); -1 when its file cannot be read.
    // Between looks at the disk the picture cache would hand back the same
    // picture: a map of many corridors asks for it once in a while, not
    // once per corridor. Within a burst (until EndBurst) even the clock is
    // read only at every 64th ask: a load asks hundreds of thousands of
    // times within a few milliseconds.
    qint32 CorridorCut(int pair)
    {
        if (mCut[pair] >= 0 && (mAskedInBurst++ & 63) != 0)
            return mCut[pair];
        if (!mClock.isValid())
            mClock.start();
        const qint64 now = mClock.elapsed();
        if (mCut[pair] >= 0 && now - mCheckedAt[pair] < PictureCache::RecheckMs)
            return mCut[pair];
        return CutAgain(pair, now);
    }
    // Every corridor picture cut so far (one per direction pair and version
    // of its file); corridor tiles paint from it.
    const std::vector<QPixmap> &CorridorPixmaps() const { return mCorridorPixmaps; }

    // A picture file of the data folder at its natural size, the colour of
    // its bottom-left pixel made transparent; null when it cannot be read.
    QPixmap Transparent(const QString &file);

    // Reads every picture a map shows (rooms, corridors, icons, the frame)
    // into the cache, telling nothing: a file that cannot be read is told
    // when a map first shows it, as before.
    void ReadAhead();

    // The next failing file is reported even if it was the last one.
    void EndBurst()
    {
        mLastError.clear();
        mAskedInBurst = 0;
    }

private:
    const QPixmap &ReadRoomPicture(int kind);
    qint32 CutAgain(int pair, qint64 now);
    void Report(const QString &error);

    QString mDataDir;
    ErrorReport mReport;
    PictureCache mCache;
    QString mLastError;
    // Room pictures of the redraw under way (loaded, unexplored, known).
    QPixmap mRoom[3];
    bool mRoomRead[3] = {false, false, false};
    // The cut picture of each direction pair that new corridor pictures
    // get (-1: none), with the cache key of the picture it was cut from.
    std::vector<QPixmap> mCorridorPixmaps;
    qint32 mCut[4] = {-1, -1, -1, -1};
    qint64 mCutSource[4] = {0, 0, 0, 0};
    qint64 mCheckedAt[4] = {0, 0, 0, 0}; // by mClock
    quint32 mAskedInBurst = 0;
    QElapsedTimer mClock;
};
