/*
 * Loads pictures from disk and keeps them by path, together with the keyed and scaled forms made
 * from them on demand. Both getters go through Fresh, which decides whether the kept entry still
 * matches the file and otherwise loads it anew and drops the derived forms. A failed load is kept
 * too, as an error text beside a null pixmap.
 */
#include "picturecache.h"

#include <QBitmap>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

QPixmap KeyedPixmap(const QImage &source)
{
    if (source.isNull())
        return QPixmap();
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to full here and in the comparison, so only red, green and blue decide a
    // match.
    const QRgb key = image.pixel(0, image.height() - 1) | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    return QPixmap::fromImage(image);
}

// The reference points into the hash, so it should be used before another path is looked up, as an
// insertion may move entries.
PictureCache::Entry &PictureCache::Fresh(const QString &path)
{
    if (!mClock.isValid())
        mClock.start();
    const qint64 now = mClock.elapsed();
    Entry &e = mEntries[path];
    // A new entry has checkedAt -1 and is looked at right away. After a look at 1000 ms, calls up
    // to 1299 ms return here.
    if (e.checkedAt >= 0 && now - e.checkedAt < RecheckMs)
        return e;
    e.checkedAt = now;
    const QFileInfo info(path);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    // A missing file has size -1 and no date, just like a new entry; the error text tells one
    // already reported from one not yet tried.
    if (e.size == size && e.modified == modified && (e.size >= 0 || !e.error.isEmpty()))
        return e;
    e = Entry();
    e.checkedAt = now;
    e.modified = modified;
    e.size = size;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) {
        e.error = QStringLiteral("Не удалось загрузить рисунок «%1»: %2")
                      .arg(QFileInfo(path).fileName(),
                           info.exists() ? reader.errorString() : QStringLiteral("файл не найден"));
        return e;
    }
    e.opaque = QPixmap::fromImage(image);
    return e;
}

QPixmap PictureCache::Get(const QString &path, bool transparent, QString *error)
{
    Entry &e = Fresh(path);
    if (error)
        *error = e.error;
    if (e.opaque.isNull() || !transparent)
        return e.opaque;
    if (e.transparent.isNull())
        e.transparent = KeyedPixmap(e.opaque.toImage());
    return e.transparent;
}

QPixmap PictureCache::GetScaled(const QString &path, const QSize &size, QString *error)
{
    Entry &e = Fresh(path);
    if (error)
        *error = e.error;
    if (e.opaque.isNull())
        return e.opaque;
    // Width in the upper 32 bits, height in the lower, so 50 by 25 and 25 by 50 have different
    // keys.
    const quint64 key = (quint64(quint32(size.width())) << 32) | quint32(size.height());
    auto it = e.scaled.find(key);
    if (it == e.scaled.end())
        it = e.scaled.insert(key, e.opaque.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return *it;
}
