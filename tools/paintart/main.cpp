// paintart DATA_DIR RESOURCE_DIR [PREVIEW_PNG]
// paintart --icon ICON_DIR
//
// Paints every picture of the program and writes it: the bitmaps and cursors
// of the data folder into DATA_DIR, the window's built-in PNG glyphs into
// RESOURCE_DIR. The output depends only on this code and the installed fonts.
// Every written file is read back and checked; with PREVIEW_PNG a preview of
// the map as the program draws it is written as well.

#include "cursorfile.h"
#include "iconart.h"
#include "mapart.h"
#include "paintkit.h"
#include "preview.h"
#include "windowart.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <QtEndian>
#include <cstdio>
#include <stdexcept>

namespace {

// Turns a failed condition into the exception that main() reports, so the first failure ends the
// run.
void check(bool ok, const QString &what)
{
    if (!ok)
        throw std::runtime_error(what.toStdString());
}

// Checks the header bytes as well as the decoded picture, because a loaded QImage no longer shows
// reliably how the file stored its pixels.
void verifyBmp(const QString &path, bool transparent)
{
    QFile file(path);
    check(file.open(QIODevice::ReadOnly), "cannot reopen " + path);
    // 30 bytes reach just past the bit count, a 16-bit value at offset 28.
    const QByteArray head = file.read(30);
    check(head.size() == 30 && head.startsWith("BM") && qFromLittleEndian<quint16>(head.constData() + 28) == 24,
          path + " is not a 24-bit bitmap");
    const QImage img(path);
    check(!img.isNull(), path + " does not load");
    if (transparent)
        check(img.pixelColor(0, img.height() - 1) == paintkit::KeyColour,
              path + " has no key colour at its bottom-left pixel");
}

// The names are listed by hand and have to follow those the writers use; a picture missing here
// goes unchecked.
void verifyAll(const QString &data, const QString &res)
{
    // The rooms fill their whole square, so no key colour is expected at the corner.
    for (const char *name : {"room_known", "room_unknown", "room_loaded"})
        verifyBmp(data + name + ".bmp", false);
    for (const char *name : {"n1", "n2", "n3", "n4", "roomselect", "relax", "vost", "luck", "vozb", "vnim",
                             "weakgolem", "stronggolem", "bggolem", "exit", "spec1", "spec2", "spec3", "spec4",
                             "ingrs_good", "ingrs_bad", "ing_0", "ing_1", "ing_2", "ing_3"})
        verifyBmp(data + name + ".bmp", true);
    for (const char *name : {"HANDCURSOR", "ERASECURSOR"}) {
        const QString path = data + name + ".cur";
        // Loading a .cur file relies on Qt's ICO image plugin.
        const QImage img(path);
        // A picture that failed to load has size 0 × 0, so this comparison catches it too.
        check(img.size() == QSize(32, 32), path + " does not load as a 32 x 32 picture");
        const QPoint hot = cursorfile::readHotspot(path);
        // Also catches the (-1, -1) that readHotspot() returns for a file it cannot read or that
        // is not a cursor.
        check(hot.x() >= 0 && hot.x() < 32 && hot.y() >= 0 && hot.y() < 32, path + " has no hotspot");
        std::printf("%s: hotspot %d,%d\n", qPrintable(path), hot.x(), hot.y());
    }
    for (const char *name : {"new", "open", "save", "centre", "wholemap", "hand", "erase", "autonumber", "archive",
                             "compass_button", "legend_relax", "legend_luck", "legend_vnim", "legend_vost",
                             "legend_vozb", "legend_exit", "compass", "compass_rose", "mark1", "mark2", "mark3",
                             "mark4"})
        check(!QImage(res + name + ".png").isNull(), res + name + ".png does not load");
}

} // namespace

int main(int argc, char *argv[])
{
    // Created before any painting, since fonts and image plugins depend on it. It also removes
    // Qt's own options from the arguments counted below.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Has to come before the general case, which would accept three arguments as two folders.
    if (args.size() == 3 && args[1] == QLatin1String("--icon")) {
        try {
            iconart::writeAll(args[2].endsWith('/') ? args[2] : args[2] + '/');
        } catch (const std::exception &e) {
            std::fprintf(stderr, "paintart: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (args.size() < 3 || args.size() > 4) {
        std::fprintf(stderr, "usage: paintart DATA_DIR RESOURCE_DIR [PREVIEW_PNG]\n       paintart --icon ICON_DIR\n");
        // 2 stands for a wrong call, 1 for a failure while painting, writing or checking.
        return 2;
    }
    const QString data = args[1].endsWith('/') ? args[1] : args[1] + '/';
    const QString res = args[2].endsWith('/') ? args[2] : args[2] + '/';
    // All files are written before the first check. The preview comes last because it is given
    // both folders, whose files must be in place by then.
    try {
        mapart::writeAll(data);
        cursorfile::writeAll(data);
        windowart::writeAll(res);
        verifyAll(data, res);
        if (args.size() == 4)
            preview::write(data, res, args[3]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "paintart: %s\n", e.what());
        return 1;
    }
    return 0;
}
