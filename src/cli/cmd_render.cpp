#include "command.h"

#include "mapfiles/mapfile.h"
#include "model/nullmapview.h"
#include "render/mapexport.h"
#include "render/programfont.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

const char *const RenderUsage
    = "render FILE -o OUT.png|OUT.svg [--svg] [--scale S] [--load-ingredients] [--load-comments]";

constexpr qreal SmallestScale = 0.01;
constexpr qreal LargestScale = 4;

int RunRender(const QStringList &args)
{
    QStringList files;
    QString out;
    QString scaleText;
    bool svg = false;
    Settings settings;
    const int status = CliArgs("render", RenderUsage,
                               "Draws the whole map of FILE with the editor's pictures, cropped to its\n"
                               "rooms with a margin, into a PNG picture, or an SVG one when OUT ends in\n"
                               ".svg or --svg is given. --scale S draws S pixels for each pixel of the\n"
                               "map (0.01 to 4, 1 by default); below 0.3 rooms are plain squares.\n"
                               "Needs no display, and little memory at any size.\n")
                           .Option("-o", &out, "a file name")
                           .Option("--scale", &scaleText, "a number")
                           .Switch("--svg", &svg)
                           .Switch("--load-ingredients", &settings.loadinfoingrs)
                           .Switch("--load-comments", &settings.loadkomments)
                           .Parse(args, 1, &files);
    if (status >= 0)
        return status;
    if (out.isEmpty())
        return CliUsageError(QStringLiteral("render: -o OUT.png is required"));
    qreal scale = 1;
    if (!scaleText.isEmpty()) {
        bool ok = false;
        scale = scaleText.toDouble(&ok);
        if (!ok || !(scale >= SmallestScale && scale <= LargestScale))
            return CliUsageError(QStringLiteral("render: --scale must be a number from %1 to %2")
                                     .arg(SmallestScale)
                                     .arg(LargestScale));
    }

    AppState state;
    NullMapView view;
    const Outcome loaded = LoadMap(state, view, files.first(), LoadMode::Replace, settings);
    if (!loaded.ok()) {
        CliError(loaded.Error);
        return 1;
    }
    QString pictureError;
    MapPictures pictures(CliDataDir(), [&](const QString &e) {
        if (pictureError.isEmpty())
            pictureError = e;
    });
    MapDrawing drawing(*state.CurrentMap, &view, pictures, ProgramFont(11),
                       QGuiApplication::palette().color(QPalette::WindowText));
    // Every picture the map shows is read before anything is written: a
    // missing one leaves no file.
    drawing.ReadPictures();
    if (!pictureError.isEmpty()) {
        CliError(pictureError);
        return 1;
    }
    MapExport request;
    request.area = MapExport::WholeMap(drawing);
    request.scale = scale;
    const Outcome written
        = request.Write(drawing, out, svg ? MapExport::Svg : MapExport::FormatOf(out));
    if (!written.ok()) {
        CliError(written.Error);
        return 1;
    }
    return 0;
}

const CliCommand renderCommand("render", RenderUsage, RunRender);

} // namespace
