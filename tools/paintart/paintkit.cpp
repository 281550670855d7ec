/*
 * Gives the painters a transparent canvas, two ways to save a picture and fonts sized in pixels. A
 * picture meant for a key-coloured bitmap can go from canvas through keyed to saveBmp, while one
 * that keeps its soft edges goes straight to savePng. Both savers turn a failed write into an
 * exception.
 */
#include "paintkit.h"

#include <stdexcept>

namespace paintkit {

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage keyed(const QImage &argb, const QColor &matte)
{
    // ARGB32 is not premultiplied, so mix gets the full colour values and applies the coverage
    // just once.
    const QImage src = argb.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            if (a < 128) {
                line[x] = KeyColour.rgb();
                continue;
            }
            // The 127 makes the division round to nearest: a = 128, c = 0 and m = 244 give 31115 /
            // 255 = 122.
            auto mix = [a](int c, int m) { return (c * a + m * (255 - a) + 127) / 255; };
            int r = mix(qRed(in[x]), matte.red());
            int g = mix(qGreen(in[x]), matte.green());
            int b = mix(qBlue(in[x]), matte.blue());
            if (r > 230 && b > 230 && g < 40)
                g = 40; // never let a painted pixel pass for the key colour
            line[x] = qRgb(r, g, b);
        }
    }
    return out;
}

void saveBmp(const QImage &image, const QString &path)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (!rgb.save(path, "BMP"))
        throw std::runtime_error("cannot write " + path.toStdString());
}

void savePng(const QImage &image, const QString &path)
{
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // 3780 dots per metre is about 96 dots per inch (3780 × 0.0254 = 96.01).
    argb.setDotsPerMeterX(3780);
    argb.setDotsPerMeterY(3780);
    if (!argb.save(path, "PNG"))
        throw std::runtime_error("cannot write " + path.toStdString());
}

static QFont makeFont(const char *family, int pixelSize, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont sansFont(int pixelSize, bool bold)
{
    return makeFont("Liberation Sans", pixelSize, bold);
}

QFont serifFont(int pixelSize, bool bold)
{
    return makeFont("Liberation Serif", pixelSize, bold);
}

} // namespace paintkit
