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
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            CliPrintOut(QByteArray("Usage: velmar-cli ") + RenderUsage
                        + "\n\nDraws the whole map of FILE with the editor's pictures, cropped to its\n"
                          "rooms with a margin, into a PNG picture. Needs no display.\n");
            return 0;
        }
        if (arg == QLatin1String("--load-ingredients")) {
            settings.loadinfoingrs = true;
        } else if (arg == QLatin1String("--load-comments")) {
            settings.loadkomments = true;
        } else if (arg == QLatin1String("-o") || arg == QLatin1String("--output")) {
            if (i + 1 >= args.size())
                return CliUsageError(QStringLiteral("render: -o needs a file name"));
            out = args.at(++i);
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return CliUsageError(QStringLiteral("render: unknown option %1").arg(arg));
        } else {
            files.append(arg);
        }
    }
    if (files.size() != 1)
        return CliUsageError(QStringLiteral("render: expected exactly one FILE"));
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
        scene.setSceneRect(source);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(source.size())), QRectF(source));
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
