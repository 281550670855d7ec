/*
 * Turns an area of a map at a given scale into a picture file, with an optional legend below it.
 * The size is worked out first, and both the limits and the writers use the same figures. Write
 * refuses what cannot be made, opens the file, hands it to the PNG or SVG writer and commits only
 * if that writer succeeds. PNG rows go out strictly top to bottom, the map before the legend, so
 * one small image serves for every band.
 */
#include "mapexport.h"

#include "pngstream.h"
#include "svgstream.h"

#include "model/filereason.h"

#include <QDir>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

// Rounds up, so a partly covered pixel still counts, and gives at least 1: 300.0000001 becomes
// 300, 300.2 becomes 301 and 0 becomes 1.
qint64 Pixels(qreal mapLength, qreal scale)
{
    // A hair under a whole pixel is a whole pixel: an area of whole map
    // pixels at a scale of a power of two stays exact.
    return std::max<qint64>(1, qint64(std::ceil(mapLength * scale - 1e-6)));
}

QString Stopped()
{
    return QStringLiteral("Экспорт изображения прерван");
}

QString NotWritten(const QString &path, const QString &why)
{
    return QStringLiteral("Не удалось записать рисунок «%1»: %2").arg(QDir::toNativeSeparators(path), why);
}

} // namespace

QRectF MapExport::WholeMap(const MapDrawing &drawing)
{
    const QRectF bounds = drawing.Bounds();
    // With no present rooms the area is a 40 by 40 square centred on the map's origin, so an
    // export still has a size.
    if (bounds.isEmpty())
        return QRectF(-Margin, -Margin, 2 * Margin, 2 * Margin);
    return bounds.adjusted(-Margin, -Margin, Margin, Margin);
}

qint64 MapExport::MapWidth() const
{
    return Pixels(area.width(), scale);
}

qint64 MapExport::MapHeight() const
{
    return Pixels(area.height(), scale);
}

qint64 MapExport::Width() const
{
    return std::max<qint64>(MapWidth(), legend.isNull() ? 0 : legend.width());
}

qint64 MapExport::Height() const
{
    return MapHeight() + (legend.isNull() ? 0 : legend.height());
}

MapExport::Format MapExport::FormatOf(const QString &path)
{
    return path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? Svg : Png;
}

Outcome MapExport::Write(MapDrawing &drawing, const QString &path, Format format) const
{
    if (format == Png && (Width() > PngStream::LargestSide || Height() > PngStream::LargestSide))
        return Outcome::Failure(
            QStringLiteral("Не удалось создать рисунок размером %1 × %2 точек: в PNG сторона не больше %3 точек")
                .arg(Width())
                .arg(Height())
                .arg(PngStream::LargestSide));
    // Checked in floating point: the product of two huge sides does not fit.
    if (format == Png && double(Width()) * double(Height()) > double(LargestPngPixels))
        return Outcome::Failure(
            QStringLiteral("Не удалось создать рисунок размером %1 × %2 точек: в рисунке PNG не больше %3 "
                           "миллиардов точек. Уменьшите масштаб или выберите SVG.")
                .arg(Width())
                .arg(Height())
                .arg(LargestPngPixels / 1000000000));
    if (IsSpecialFile(path))
        return Outcome::Failure(NotWritten(path, SpecialFileReason()));
    // QSaveFile writes to a temporary file and replaces the target only in commit, so an older
    // picture at this path survives a failure or a stop.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Outcome::Failure(NotWritten(path, FileErrorReason(file, path)));
    const Outcome written = format == Png ? WritePng(drawing, file) : WriteSvg(drawing, file);
    if (!written.ok()) {
        file.cancelWriting();
        return written;
    }
    if (!file.commit())
        return Outcome::Failure(NotWritten(path, FileErrorReason(file, path)));
    return Outcome::Success();
}

Outcome MapExport::WritePng(MapDrawing &drawing, QSaveFile &out) const
{
    const qint64 width = Width(), height = Height();
    const qint64 mapHeight = MapHeight();
    const qint64 budget = std::max<qint64>(1, bandPixels);
    // Bands of whole rows; a row wider than a band is drawn in runs.
    const int bandHeight = int(std::clamp<qint64>(budget / width, 1, 512));
    // A run is shorter than the row only when the budget is below the width, and bandHeight is
    // then 1, which is why the branch for runs draws a single row. With the default budget of
    // 4194304, a width of 10000 gives bands of 419 whole rows, while 5000000 gives one row in runs
    // of 4194304 and 805696.
    const int runWidth = int(std::min<qint64>(width, std::max<qint64>(1, budget / bandHeight)));
    PngStream png(out, width, height);
    QImage band(runWidth, bandHeight, QImage::Format_RGB32);
    const quint32 fill = background.rgb();
    auto failed = [&] {
        return Outcome::Failure(NotWritten(out.fileName(), FileErrorReason(out, out.fileName())));
    };
    for (qint64 y0 = 0; y0 < mapHeight; y0 += bandHeight) {
        const int rows = int(std::min<qint64>(bandHeight, mapHeight - y0));
        if (runWidth == width) {
            // Paint lays no background and the band still holds earlier rows, so it is filled
            // anew. The painter must end, with its block, before the pixels are read.
            band.fill(fill);
            {
                QPainter painter(&band);
                drawing.Paint(painter, QRect(0, 0, runWidth, rows),
                              area.topLeft() + QPointF(0, qreal(y0) / scale), scale);
            }
            for (int y = 0; y < rows; ++y) {
                png.BeginRow();
                png.AddPixels(reinterpret_cast<const quint32 *>(band.constScanLine(y)), width);
            }
        } else {
            // One row at a time, run after run.
            png.BeginRow();
            for (qint64 x0 = 0; x0 < width; x0 += runWidth) {
                const int run = int(std::min<qint64>(runWidth, width - x0));
                band.fill(fill);
                {
                    QPainter painter(&band);
                    drawing.Paint(painter, QRect(0, 0, run, 1),
                                  area.topLeft() + QPointF(qreal(x0) / scale, qreal(y0) / scale), scale);
                }
                png.AddPixels(reinterpret_cast<const quint32 *>(band.constScanLine(0)), run);
            }
        }
        if (png.Failed())
            return failed();
        if (progress && !progress(double(y0 + rows) / double(height)))
            return Outcome::Failure(Stopped());
    }
    if (!legend.isNull()) {
        const QImage rgb = legend.convertToFormat(QImage::Format_RGB32);
        // Background for the space right of the legend, handed out in pieces of at most 65536
        // pixels. When the legend fills the width this is empty and the inner loop below never
        // runs.
        std::vector<quint32> rest(size_t(std::min<qint64>(width - rgb.width(), 1 << 16)), fill);
        for (int y = 0; y < rgb.height(); ++y) {
            png.BeginRow();
            png.AddPixels(reinterpret_cast<const quint32 *>(rgb.constScanLine(y)), rgb.width());
            for (qint64 x = rgb.width(); x < width; x += qint64(rest.size()))
                png.AddPixels(rest.data(), std::min<qint64>(qint64(rest.size()), width - x));
        }
    }
    if (!png.Finish())
        return failed();
    if (progress)
        progress(1);
    return Outcome::Success();
}

Outcome MapExport::WriteSvg(MapDrawing &drawing, QSaveFile &out) const
{
    SvgStream svg(out, drawing, background);
    const bool done = svg.Write(area, scale, MapWidth(), MapHeight(), Width(), legend, progress);
    // A failed file is looked at first, so a false from Write after that is told as a stop.
    if (svg.Failed())
        return Outcome::Failure(NotWritten(out.fileName(), FileErrorReason(out, out.fileName())));
    return done ? Outcome::Success() : Outcome::Failure(Stopped());
}
