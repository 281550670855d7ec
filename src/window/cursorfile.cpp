/*
 * Loads the file whole, lets Qt decode the picture and takes the hotspot from the same bytes by
 * hand.
 */
#include "cursorfile.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

QCursor ReadCursor(const QString &path, bool *ok)
{
    *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QCursor();
    const QByteArray bytes = file.readAll();
    // The last hotspot byte is at offset 13, so the reads below need 14 bytes.
    if (bytes.size() < 14)
        return QCursor();
    QImage image;
    if (!image.loadFromData(bytes, "CUR") && !image.loadFromData(bytes, "ICO"))
        return QCursor();
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const int hotX = qFromLittleEndian<quint16>(data + 10);
    const int hotY = qFromLittleEndian<quint16>(data + 12);
    *ok = true;
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}
