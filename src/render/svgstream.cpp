/*
 * Writes part of a map as one SVG document in which each picture is embedded once and then
 * referred to by its id. Write goes over the rooms and corridors twice: first to find the pictures
 * the part needs, then to place them. Both passes use the same tests for what is shown, so that
 * each reference has its definition. Text gathers in a buffer that Put passes on to the device in
 * blocks, and Flush writes what is left at the end.
 */
#include "svgstream.h"

#include "iconplacement.h"

#include <QBuffer>
#include <QIODevice>
#include <QMap>

#include <cmath>

namespace {

constexpr int FlushAt = 1 << 16;
// Indexed by MapPictures::RoomPictureKind, both where the pictures are defined and where rooms
// refer to them.
const char *const RoomIds[3] = {"room-loaded", "room-unexplored", "room-known"};

QByteArray Number(qint64 v)
{
    return QByteArray::number(v);
}

// These numbers have a point as decimal sign whatever the locale, as SVG needs. Whole coordinates
// take the other overload and keep all their digits.
QByteArray Number(qreal v)
{
    return QByteArray::number(v, 'g', 12);
}

// Text as XML character data; characters XML cannot hold are left out.
QByteArray Escaped(const QString &text)
{
    // Characters outside the basic plane come as two surrogate units, which both pass the test
    // below and stay together.
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || u == u'\t')
            kept += QLatin1Char(' ');
        else if (u >= 0x20 && u != 0xFFFE && u != 0xFFFF)
            kept += c;
    }
    return kept.toHtmlEscaped().toUtf8();
}

// Definitions and references both build the id here, so they agree: a file exit.bmp becomes
// icon-exit.
QByteArray IconId(const char *file)
{
    QByteArray id("icon-");
    id += QByteArray(file).replace(".bmp", "");
    return id;
}

} // namespace

SvgStream::SvgStream(QIODevice &out, MapDrawing &drawing, const QColor &background)
    : mOut(out), mDrawing(drawing), mBackground(background)
{
}

void SvgStream::Put(const QByteArray &text)
{
    mBuffer += text;
    if (mBuffer.size() >= FlushAt)
        Flush();
}

// The buffer is emptied after a failed write as well, so it does not grow while the rest of the
// map is still being put.
void SvgStream::Flush()
{
    if (!mBuffer.isEmpty() && !mFailed && mOut.write(mBuffer) != mBuffer.size())
        mFailed = true;
    mBuffer.clear();
}

// Stores the image as PNG in base64 inside the document, which then needs no files beside it.
void SvgStream::Picture(const QByteArray &id, const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    Put("<image id=\"" + id + "\" width=\"" + Number(qint64(image.width())) + "\" height=\""
        + Number(qint64(image.height())) + "\" xlink:href=\"data:image/png;base64," + png.toBase64() + "\"/>\n");
}

bool SvgStream::Write(const QRectF &area, qreal scale, qint64 mapWidth, qint64 mapHeight, qint64 width,
                      const QImage &legend, const std::function<bool(double)> &progress)
{
    const TMap &map = mDrawing.Map();
    MapPictures &pictures = mDrawing.Pictures();
    // Coordinates are written relative to this whole-number corner, which keeps them short and
    // exact; the fraction left over goes into the translate below. For a left edge of 1000.25, ox
    // is 1000, the shift is -0.25 and a room centre at 1100 is written as 100.
    const qint64 ox = qint64(std::floor(area.left())), oy = qint64(std::floor(area.top()));
    const qint64 height = mapHeight + (legend.isNull() ? 0 : legend.height());
    const qint64 half = MapPictures::RoomSize / 2;
    // What lies in the part: a room by its square, a corridor by its box.
    auto roomShown = [&](RoomGrid::Position at) {
        return area.intersects(QRectF(qreal(qint64(at.x) - half), qreal(qint64(at.y) - half), 2 * half, 2 * half));
    };
    const qreal box = MapPictures::CorridorBoxSize;
    auto corridorShown = [&](const MapDrawing::Corridor &c) {
        return area.intersects(QRectF(qreal(c.left), qreal(c.top), box, box));
    };

    // First the pictures the part shows, each once.
    bool roomKinds[3] = {false, false, false};
    bool pairs[4] = {false, false, false, false};
    // Keyed by file name, so an icon shown by thousands of rooms is converted and embedded once.
    QMap<QByteArray, QImage> iconFiles;
    mDrawing.ForEachRoom([&](int i) {
        if (!roomShown(map.PositionOf(i)))
            return;
        roomKinds[MapPictures::RoomPictureKind(map.Rooms[size_t(i)])] = true;
        mDrawing.ForEachIcon(i, [&](const MapDrawing::IconPicture &icon) {
            if (!iconFiles.contains(icon.file))
                iconFiles.insert(icon.file, icon.pixmap->toImage());
        });
    });
    mDrawing.ForEachCorridor([&](const MapDrawing::Corridor &c) {
        if (corridorShown(c))
            pairs[c.pair] = true;
    });

    Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\""
        " width=\"" + Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) + " "
        + Number(height) + "\">\n");
    Put("<rect width=\"" + Number(width) + "\" height=\"" + Number(height) + "\" fill=\""
        + mBackground.name().toLatin1() + "\"/>\n<defs>\n");
    for (int kind = 0; kind < 3; ++kind)
        if (roomKinds[kind])
            Picture(RoomIds[kind], pictures.RoomPicture(kind).toImage());
    for (int pair = 0; pair < 4; ++pair) {
        // A negative cut means there is no picture for the pair. The second pass skips such
        // corridors by the same test.
        const qint32 cut = pairs[pair] ? pictures.CorridorCut(pair) : -1;
        if (cut >= 0)
            Picture("corridor-" + Number(qint64(pair + 1)), pictures.CorridorPixmaps()[size_t(cut)].toImage());
    }
    for (auto it = iconFiles.cbegin(); it != iconFiles.cend(); ++it)
        Picture(IconId(it.key().constData()), it.value());
    // The clip sits on an outer group without the transform, so its size is in picture units and
    // the map cannot run into the legend below. In the inner group the translate acts on
    // coordinates first and the scale after it.
    Put("</defs>\n");

    // The map, clipped to its part and shifted so that the part's corner is
    // the picture's.
    Put("<clipPath id=\"map-area\"><rect width=\"" + Number(mapWidth) + "\" height=\"" + Number(mapHeight)
        + "\"/></clipPath>\n<g clip-path=\"url(#map-area)\">\n<g transform=\"scale(" + Number(scale)
        + ") translate(" + Number(-(area.left() - qreal(ox))) + " " + Number(-(area.top() - qreal(oy))) + ")\">\n");
    // Corridors come before the rooms because SVG paints in document order and the rooms must lie
    // on top.
    Put("<g id=\"corridors\">\n");
    mDrawing.ForEachCorridor([&](const MapDrawing::Corridor &c) {
        if (!corridorShown(c))
            return;
        const qint32 cut = pictures.CorridorCut(c.pair);
        if (cut < 0)
            return;
        const QPixmap &pixmap = pictures.CorridorPixmaps()[size_t(cut)];
        const int side = MapPictures::CorridorBoxSize;
        // Centres the picture in the corridor's box: with a side of 50 and a picture 20 wide it
        // starts 15 to the right of the box's left edge.
        Put("<use xlink:href=\"#corridor-" + Number(qint64(c.pair + 1)) + "\" x=\""
            + Number(c.left + (side - pixmap.width()) / 2 - ox) + "\" y=\""
            + Number(c.top + (side - pixmap.height()) / 2 - oy) + "\"/>\n");
    });
    Put("</g>\n<g id=\"rooms\" font-family=\"Times New Roman, serif\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\""
        + mDrawing.TextColour().name().toLatin1() + "\">\n");
    const double rooms = std::max(1, mDrawing.RoomCount());
    int written = 0;
    // ForEachRoom is not broken off from inside, so once progress asks to stop, this flag makes
    // the remaining visits return at once.
    bool going = true;
    mDrawing.ForEachRoom([&](int i) {
        const RoomBody &r = map.Rooms[size_t(i)];
        const RoomGrid::Position at = map.PositionOf(i);
        if (!going || !roomShown(at))
            return;
        Put("<use xlink:href=\"#" + QByteArray(RoomIds[MapPictures::RoomPictureKind(r)]) + "\" x=\""
            + Number(qint64(at.x) - half - ox) + "\" y=\"" + Number(qint64(at.y) - half - oy) + "\"/>\n");
        // Icons follow their room's picture in the order they are given, and each lies over the
        // ones before.
        mDrawing.ForEachIcon(i, [&](const MapDrawing::IconPicture &icon) {
            Put("<use xlink:href=\"#" + IconId(icon.file) + "\" x=\"" + Number(icon.left - ox) + "\" y=\""
                + Number(icon.top - oy) + "\"/>\n");
        });
        const QString text = MapDrawing::LabelText(r);
        if (!text.isEmpty()) {
            // The font is chosen by the length of the whole number, not of the label text made
            // from it.
            const QFont &font = mDrawing.LabelFont(int(r.Number.size()));
            // Qt gives a pixel size of -1 for a font set in points, so the unit follows how the
            // font was set.
            const QByteArray size = font.pixelSize() > 0 ? Number(qint64(font.pixelSize())) + "px"
                                                         : Number(font.pointSizeF()) + "pt";
            Put("<text x=\"" + Number(qint64(at.x) - ox) + "\" y=\"" + Number(qint64(at.y) - oy)
                + "\" font-size=\"" + size + "\">" + Escaped(text) + "</text>\n");
        }
        // Asked once every 4096 rooms written; of 40960 rooms the first call reports 0.1. Rooms
        // outside the part count in the total but not in written, so the last step to 1 is
        // reported separately at the end.
        if (++written % 4096 == 0 && progress && !progress(written / rooms))
            going = false;
    });
    // A stopped run leaves the document without its closing tags, and what is still in the buffer
    // is not written.
    if (!going)
        return false;
    Put("</g>\n</g>\n</g>\n");
    if (!legend.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        legend.save(&buffer, "PNG");
        // The legend stands directly under the map at its own size, outside the clipped and scaled
        // groups.
        Put("<image x=\"0\" y=\"" + Number(mapHeight) + "\" width=\"" + Number(qint64(legend.width()))
            + "\" height=\"" + Number(qint64(legend.height())) + "\" xlink:href=\"data:image/png;base64,"
            + png.toBase64() + "\"/>\n");
    }
    Put("</svg>\n");
    Flush();
    if (progress)
        progress(1);
    return true;
}
