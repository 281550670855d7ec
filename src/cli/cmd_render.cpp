#include "command.h"

#include "mapfiles/mapfile.h"
#include "window/mapscene.h"

#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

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
    MapScene scene(state, CliDataDir());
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
    const TMap &map = *state.CurrentMap;
    QRect extent;
    for (const TRoom &r : map.Rooms)
        if (RoomIsPresent(r, scene))
            extent |= QRect(r.X - 25, r.Y - 25, 50, 50);
    if (extent.isNull())
        extent = QRect(0, 0, 50, 50);
    const QRect source = extent.adjusted(-Margin, -Margin, Margin, Margin);

    QImage image(source.size(), QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF shown = QRectF(source).translated(-scene.Offset());
        scene.setSceneRect(shown);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(source.size())), shown);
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
