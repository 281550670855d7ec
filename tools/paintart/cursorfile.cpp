/*
 * Builds a cursor file byte by byte from a 32 × 32 picture and paints the two cursors stored that
 * way. The whole file is collected in one byte array, in file order, and reaches the disk in a
 * single write. Reading back covers only the fixed start of a file, enough for the hotspot; it
 * says nothing about whether the pixels decode.
 */
#include "cursorfile.h"

#include "paintkit.h"
#include "windowart.h"

#include <QByteArray>
#include <QFile>
#include <QPainter>
#include <QtEndian>
#include <stdexcept>

namespace cursorfile {

namespace {

const int Size = 32;

// Little-endian on any machine, as the file format demands.
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QImage handCursor()
{
    QImage img = paintkit::canvas(Size, Size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.6));
    p.setBrush(Qt::white);
    p.drawPath(windowart::handShape(1.9).translated(1, 1));
    // Knuckle creases between the fingers.
    p.setPen(QPen(QColor(90, 90, 90), 1.0));
    // The x positions use the same factor 1.9 and shift of 1 as the outline above, so they change
    // together: 5.4 lands at 11.26.
    for (qreal x : {5.4, 7.8, 10.2})
        p.drawLine(QPointF(x * 1.9 + 1, 9.5 * 1.9), QPointF(x * 1.9 + 1, 12.2 * 1.9));
    p.end();
    return img;
}

QImage eraseCursor()
{
    QImage img = paintkit::canvas(Size, Size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0, 0.5);
    windowart::paintEraser(p, 1.85, Qt::black);
    p.end();
    return img;
}

} // namespace

void write(const QImage &argb, QPoint hotspot, const QString &path)
{
    // Straight alpha is needed because kept pixels are written as opaque; premultiplied colours
    // would darken the edges. Another size is stretched to 32 × 32, but the hotspot is not scaled
    // with it.
    const QImage img = argb.convertToFormat(QImage::Format_ARGB32).scaled(Size, Size);
    const int xorBytes = Size * Size * 4;
    // Mask rows are padded to 32 bits: 32 pixels take 4 bytes, so the mask has 128 bytes and the
    // image 40 + 4096 + 128 = 4264.
    const int andStride = ((Size + 31) / 32) * 4;
    const int andBytes = andStride * Size;
    const int imageBytes = 40 + xorBytes + andBytes;

    QByteArray out;
    put16(out, 0); // reserved
    put16(out, 2); // type: cursor
    put16(out, 1); // one image
    out.append(char(Size));
    out.append(char(Size));
    out.append(char(0)); // colour count
    out.append(char(0)); // reserved
    put16(out, quint16(hotspot.x()));
    put16(out, quint16(hotspot.y()));
    put32(out, quint32(imageBytes));
    put32(out, 6 + 16);

    put32(out, 40);
    put32(out, Size);
    put32(out, Size * 2); // colour bitmap and mask
    put16(out, 1);
    put16(out, 32);
    put32(out, 0); // uncompressed
    put32(out, quint32(xorBytes + andBytes));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);

    QByteArray mask(andBytes, '\0');
    for (int row = 0; row < Size; ++row) {
        const int y = Size - 1 - row; // bottom-up
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < Size; ++x) {
            const QRgb px = line[x];
            const int a = qAlpha(px);
            if (a < 128) {
                out.append(4, '\0');
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second
                // byte.
                mask[row * andStride + x / 8] = char(mask[row * andStride + x / 8] | (0x80 >> (x % 8)));
            } else {
                out.append(char(qBlue(px)));
                out.append(char(qGreen(px)));
                out.append(char(qRed(px)));
                out.append(char(255));
            }
        }
    }
    out.append(mask);

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QPoint readHotspot(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {-1, -1};
    // The 6-byte header and the first 8 bytes of the entry, which end with the hotspot at offsets
    // 10 and 12.
    const QByteArray head = file.read(14);
    if (head.size() < 14 || qFromLittleEndian<quint16>(head.constData() + 2) != 2)
        return {-1, -1};
    return {qFromLittleEndian<quint16>(head.constData() + 10), qFromLittleEndian<quint16>(head.constData() + 12)};
}

void writeAll(const QString &dir)
{
    const QString d = dir.endsWith('/') ? dir : dir + '/';
    // Hand: the middle of the palm. Eraser: the corner of its rubbing edge.
    write(handCursor(), QPoint(16, 21), d + "HANDCURSOR.cur");
    write(eraseCursor(), QPoint(2, 21), d + "ERASECURSOR.cur");
}

} // namespace cursorfile
