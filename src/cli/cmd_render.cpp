#include "command.h"

#include "mapfiles/mapfile.h"
#include "window/mapscene.h"

#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <limits>

namespace {

const char *const RenderUsage = "render FILE -o OUT.png [--load-ingredients] [--load-comments]";

constexpr int Margin = 20;

int RunRender(const QStringList &args)
{
    QStringList files;
    QString out;
    Settings settings;
    const int status = CliArgs("render", RenderUsage,
                               "Draws the whole map of FILE with the editor's pictures, cropped to its\n"
                               "rooms with a margin, into a PNG picture. Needs no display.\n")
                           .Option("-o", &out, "a file name")
                           .Switch("--load-ingredients", &settings.loadinfoingrs)
                           .Switch("--load-comments", &settings.loadkomments)
                           .Parse(args, 1, &files);
    if (status >= 0)
        return status;
    if (out.isEmpty())
        return CliUsageError(QStringLiteral("render: -o OUT.png is required"));

    AppState state;
    MapScene scene(CliDataDir());
    QString pictureError;
    QObject::connect(&scene, &MapScene::PictureError, [&](const QString &e) { pictureError = e; });
    const Outcome loaded = LoadMap(state, scene, files.first(), LoadMode::Replace, settings);
    if (!loaded.ok()) {
        CliError(loaded.Error);
        return 1;
    }
    if (!pictureError.isEmpty()) {
        CliError(pictureError);
        return 1;
    }

    // The rooms' extent; icons and the frame stay within a room's square.
    // Counted in 64 bits: a file may place rooms anywhere in 32.
    const TMap &map = *state.CurrentMap;
    qint64 left = 0, top = 0, right = 50, bottom = 50;
    bool first = true;
    for (const TRoom &r : map.Rooms) {
        if (!RoomIsPresent(r, scene))
            continue;
        const qint64 x = qint64(r.X) - 25, y = qint64(r.Y) - 25;
        left = first ? x : qMin(left, x);
        top = first ? y : qMin(top, y);
        right = first ? x + 50 : qMax(right, x + 50);
        bottom = first ? y + 50 : qMax(bottom, y + 50);
        first = false;
    }
    left -= Margin;
    top -= Margin;
    const qint64 width = right - left + Margin, height = bottom - top + Margin;
    auto tooLarge = [&] {
        CliError(QStringLiteral("Не удалось создать рисунок размером %1 × %2 точек").arg(width).arg(height));
        return 1;
    };
    if (width > std::numeric_limits<int>::max() || height > std::numeric_limits<int>::max())
        return tooLarge();
    const QSize size = QSize(int(width), int(height));

    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return tooLarge();
    image.fill(QColor(240, 240, 240));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF shown =
            QRectF(qreal(left), qreal(top), qreal(width), qreal(height)).translated(-scene.Offset());
        scene.setSceneRect(shown);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), shown);
    }
    QImageWriter writer(out, "png");
    if (!writer.write(image)) {
        CliError(QStringLiteral("Не удалось записать рисунок «%1»: %2").arg(out, writer.errorString()));
        return 1;
    }
    return 0;
}

const CliCommand renderCommand("render", RenderUsage, RunRender);

} // namespace
