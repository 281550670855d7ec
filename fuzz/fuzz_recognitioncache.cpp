// Feeds arbitrary cache files to the recognition cache's reader. With the
// first byte odd, the rest is wrapped as a cache file is (its eight first
// bytes before, its checksum after) so that the reader gets past the check
// and parses the folder, names, sizes, times and keys; else the rest is the
// file as it is. What was read must survive a write and a second read, and
// a recognition over a small archive must answer as without the cache
// unless the input forged an entry of that archive (a file the cache
// trusts by name, size and time).

#include "fuzzsupport.h"

#include "model/nullmapview.h"
#include "recognition/recognition.h"
#include "recognition/recognitioncache.h"

#include "mapfiles/maprecord.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Room(qint32 x, qint32 y, qint32 corridors)
{
    QByteArray record(MapRecordSize, '\0');
    qToLittleEndian<qint32>(x, record.data());
    qToLittleEndian<qint32>(y, record.data() + 4);
    qToLittleEndian<qint32>(corridors, record.data() + 32);
    return record;
}

// Two archived maps, written once, dated long ago so that the cache may
// keep them.
QString Archive()
{
    static const QString folder = [] {
        const QString path = Folder().filePath(QStringLiteral("archive"));
        QDir().mkpath(path);
        Put(path + QStringLiteral("/1.map"), Room(333, 275, 4) + Room(403, 275, 64) + Room(333, 205, 0));
        Put(path + QStringLiteral("/2.map"), Room(333, 275, 4) + Room(403, 275, 65));
        for (const char *name : {"/1.map", "/2.map"}) {
            QFile f(path + QLatin1String(name));
            f.open(QIODevice::ReadWrite);
            f.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime);
        }
        return path;
    }();
    return folder;
}

QString Answer(const RecognitionResult &r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(int(r.kind)).arg(r.candidates).arg(r.foundName, r.error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString archive = Archive();
    QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] & 1) {
        // The folder the cache is for comes first: the archive's, when the
        // second bit asks, so that entries of it are read.
        if (data[0] & 2) {
            const QByteArray folder = QDir::cleanPath(archive).toUtf8();
            QByteArray length(4, '\0');
            qToLittleEndian<quint32>(quint32(folder.size()), length.data());
            bytes = length + folder + bytes;
        }
        bytes = RecognitionCacheMagic() + bytes;
        QByteArray sum(8, '\0');
        qToLittleEndian<quint64>(RecognitionCacheChecksum(bytes.constData(), bytes.size()), sum.data());
        bytes += sum;
    }
    const QString file = Folder().filePath(QStringLiteral("rooms.cache"));
    Put(file, bytes);

    RecognitionCache cache(file);
    Check(cache.TakeProblem().isEmpty());
    cache.Begin(archive);
    const int kept = cache.Files();
    const bool forged = cache.Find("1.map", QFileInfo(archive + "/1.map").size(),
                                   QFileInfo(archive + "/1.map").lastModified().toMSecsSinceEpoch() * 1000000)
        || cache.Find("2.map", QFileInfo(archive + "/2.map").size(),
                      QFileInfo(archive + "/2.map").lastModified().toMSecsSinceEpoch() * 1000000);
    // Written again whole, and read back the same.
    cache.Finish(false);
    RecognitionCache again(file);
    again.Begin(archive);
    Check(again.Files() == kept);

    AppState state;
    NullMapView view;
    TMap &map = state.CreateMap();
    const qint32 rooms[][3] = {{333, 275, 4}, {403, 275, 64}, {333, 205, 0}};
    for (const auto &room : rooms) {
        const int i = map.AddRoomRecord(false);
        map.SetRoomPosition(i, room[0], room[1]);
        map.Rooms[i].Corridors = room[2];
        map.Rooms[i].Id = i;
    }
    map.NextId = map.RoomCount();
    RecognitionCache third(file);
    const QString cached = Answer(Recognise(state, view, archive, &third));
    const QString plain = Answer(Recognise(state, view, archive));
    Check(forged || cached == plain);
    return 0;
}
