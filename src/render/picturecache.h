#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QString>

// The picture with every pixel of the colour of its bottom-left pixel made
// fully transparent.
QPixmap KeyedPixmap(const QImage &image);

// Pictures of the data folder, decoded once and kept while the file on disk
// is unchanged: a file edited while the program runs shows on the next
// assignment. A file is looked at on disk at most every few hundred
// milliseconds, so a redraw of thousands of rooms costs no disk access.
class PictureCache
{
public:
    // How long a file's state on disk is trusted before it is looked at
    // again.
    static constexpr qint64 RecheckMs = 300;

    // The picture at `path`; transparent: every pixel of the colour of the
    // bottom-left pixel left out. A null pixmap and an error text when the
    // file cannot be read as a picture.
    QPixmap Get(const QString &path, bool transparent, QString *error = nullptr);
    // The same, scaled to exactly `size` (proportions not kept).
    QPixmap GetScaled(const QString &path, const QSize &size, QString *error = nullptr);

private:
    struct Entry
    {
        QDateTime modified;
        qint64 size = -1;
        qint64 checkedAt = -1;
        QPixmap opaque;
        QPixmap transparent;
        QHash<quint64, QPixmap> scaled;
        QString error;
    };
    Entry &Fresh(const QString &path);

    QHash<QString, Entry> mEntries;
    QElapsedTimer mClock;
};
