/*
 * Draws a map file into a PNG or SVG picture without a screen. RunRender reads the options into
 * locals, loads the map into an AppState, and builds a MapDrawing from that map, a MapPictures
 * source and a font. MapExport then writes the drawing at the chosen scale. A failure in loading,
 * pictures or writing prints one line and returns 1; a mistake in the arguments returns 2.
 */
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
                               "Рисует всю карту FILE картинками редактора, по её комнатам с полями, в\n"
                               "рисунок PNG или SVG, если OUT кончается на .svg или указан --svg.\n"
                               "--scale S рисует S точек на каждую точку карты (от 0.01 до 4, по умолчанию 1);\n"
                               "меньше 0.3 комнаты — простые квадраты. Не нужен экран, и памяти нужно мало при\n"
                               "любом размере. PNG больше 17 миллиардов точек не создаётся.\n")
                           .Option("-o", &out, "имя файла")
                           .Option("--scale", &scaleText, "число")
                           .Switch("--svg", &svg)
                           .Switch("--load-ingredients", &settings.loadinfoingrs)
                           .Switch("--load-comments", &settings.loadkomments)
                           .Parse(args, 1, &files);
    if (status >= 0)
        return status;
    // Tests for empty, so both a missing -o and an empty name end here, before the map is loaded.
    if (out.isEmpty())
        return CliUsageError(QStringLiteral("render: нужен ключ -o OUT.png"));
    qreal scale = 1;
    if (!scaleText.isEmpty()) {
        bool ok = false;
        scale = scaleText.toDouble(&ok);
        if (!ok || !(scale >= SmallestScale && scale <= LargestScale))
            return CliUsageError(QStringLiteral("render: после --scale нужно число от %1 до %2")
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
    // Pictures report failures through this callback, not a return value. It keeps the first
    // message, and it refers to pictureError, which therefore has to be declared before pictures.
    MapPictures pictures(CliDataDir(), [&](const QString &e) {
        if (pictureError.isEmpty())
            pictureError = e;
    });
    MapDrawing drawing(*state.CurrentMap, pictures, ProgramFont(11),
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
    // --svg takes precedence over the name: -o map.png --svg writes SVG into map.png.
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
