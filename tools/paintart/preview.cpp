/*
 * Builds two sheets from picture files on disk, so those files must be written before write is
 * called. mapSheet lays out a fixed sample map in layers, from corridors up to room numbers, then
 * adds the toolbar, the legend and the compasses; zoomSheet puts single pictures into a grid of
 * enlarged cells. Both fetch bitmaps with loadKeyed, which clears the key colour, and PNGs with
 * loadPng, which leaves the alpha channel as it is. A picture that either loader cannot read ends
 * the run with an exception.
 */
#include "preview.h"

#include "paintkit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVector>
#include <stdexcept>

namespace preview {

namespace {

const QColor Window(240, 240, 240);

QImage loadKeyed(const QString &path)
{
    QImage img(path);
    if (img.isNull())
        throw std::runtime_error("cannot read " + path.toStdString());
    img = img.convertToFormat(QImage::Format_ARGB32);
    // The key comes from the picture's own bottom-left pixel, not from KeyColour. Only exact
    // matches are cleared, so a pixel that is merely close to the key stays visible.
    const QRgb key = img.pixel(0, img.height() - 1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == key)
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
    return img;
}

QImage loadPng(const QString &path)
{
    QImage img(path);
    if (img.isNull())
        throw std::runtime_error("cannot read " + path.toStdString());
    return img;
}

// One sample room: x and y are its centre in sheet pixels, and picture is a bitmap name without
// folder or extension. In fountain, golems, treasure and mark, 0 means none and other values count
// from 1, so the name tables below are indexed with the value minus 1.
struct Room {
    int x, y;
    QString picture;
    QString number;
    int fountain = 0, golems = 0, treasure = 0, mark = 0;
    bool exit = false;
};

void drawIcon(QPainter &p, const QImage &icon, int left, int top)
{
    p.drawImage(left, top, icon);
}

QImage mapSheet(const QString &data, const QString &res)
{
    QImage img(700, 500, QImage::Format_ARGB32);
    img.fill(Window);
    QPainter p(&img);

    const QVector<Room> rooms = {
        {245, 215, "room_known", "1", 1, 1, 0, 1, false},
        {245, 145, "room_known", "2", 2, 0, 0, 0, false},
        {315, 145, "room_unknown", "", 0, 0, 0, 0, false},
        {315, 215, "room_known", "105", 0, 2, 0, 0, true},
        {315, 285, "room_loaded", "7", 3, 0, 1, 0, false},
        {245, 285, "room_known", "1234567890", 4, 0, 0, 3, false},
        {175, 285, "room_unknown", "", 0, 0, 0, 0, false},
        {175, 215, "room_loaded", "12", 0, 3, 0, 2, false},
        {175, 145, "room_known", "33", 5, 0, 2, 4, false},
        {385, 215, "room_known", "2-й зал", 0, 0, 0, 0, true},
        {455, 145, "room_unknown", "", 0, 0, 0, 0, false},
        {455, 285, "room_loaded", "40", 1, 0, 2, 0, false},
        {455, 355, "room_loaded", "41", 0, 2, 0, 0, false},
        {525, 285, "room_loaded", "", 0, 0, 0, 0, false},
        {105, 355, "room_known", "9", 0, 0, 0, 0, false},
    };
    struct Link {
        int a, b;
    };
    // Pairs of indexes into rooms, so reordering that list changes the links. Linked rooms are
    // direct neighbours, 70 pixels apart along x, y or both, which lets one corridor picture at
    // the midpoint bridge each gap.
    const QVector<Link> links = {{0, 1}, {0, 2}, {0, 3}, {0, 4},   {0, 5},  {0, 6},   {0, 7},   {0, 8},
                                 {1, 8}, {3, 4}, {3, 9}, {9, 10},  {9, 11}, {11, 12}, {11, 13}, {6, 14},
                                 {7, 8}, {5, 4}, {1, 2}, {2, 3}};

    for (const Link &l : links) {
        const Room &a = rooms[l.a], &b = rooms[l.b];
        const int dx = b.x - a.x, dy = b.y - a.y;
        // y grows downwards, so opposite signs of dx and dy mean north-east/south-west. Rooms 0
        // (245, 215) and 2 (315, 145) give dx = 70 and dy = -70, hence n2.bmp centred on (280,
        // 180).
        const int n = dx == 0 ? 1 : dy == 0 ? 3 : (dx > 0) != (dy > 0) ? 2 : 4;
        const QImage pic = loadKeyed(data + QString("n%1.bmp").arg(n));
        const int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        // Centred in a 50 × 50 box, cut at its edges.
        p.save();
        p.setClipRect(mx - 25, my - 25, 50, 50);
        p.drawImage(mx - pic.width() / 2, my - pic.height() / 2, pic);
        p.restore();
    }
    // Rooms are drawn after the corridors and without a key colour, so they hide the corridor ends
    // that reach under them.
    for (const Room &r : rooms)
        p.drawImage(QRect(r.x - 25, r.y - 25, 50, 50), QImage(data + r.picture + ".bmp"));

    const char *fountains[] = {"relax", "vost", "luck", "vozb", "vnim"};
    const char *golems[] = {"weakgolem", "stronggolem", "bggolem"};
    const char *treasures[] = {"ingrs_good", "ingrs_bad"};
    for (const Room &r : rooms) {
        // Each icon is placed by its right and bottom edges, so icons of different sizes still
        // line up in their quarter of the room. Fountains go to the lower left, golems and
        // treasure to the lower right, the exit to the upper right and marks to the upper left.
        if (r.fountain) {
            const QImage i = loadKeyed(data + fountains[r.fountain - 1] + ".bmp");
            drawIcon(p, i, r.x - i.width() - 5, r.y + 25 - i.height());
        }
        if (r.golems) {
            const QImage i = loadKeyed(data + golems[r.golems - 1] + ".bmp");
            drawIcon(p, i, r.x - i.width() + 22, r.y + 22 - i.height());
        }
        // Treasure uses the same corner as golems and would cover them; no sample room has both.
        if (r.treasure) {
            const QImage i = loadKeyed(data + treasures[r.treasure - 1] + ".bmp");
            drawIcon(p, i, r.x - i.width() + 22, r.y + 22 - i.height());
        }
        if (r.exit) {
            const QImage i = loadKeyed(data + "exit.bmp");
            drawIcon(p, i, r.x - i.width() + 22, r.y - i.height() - 7);
        }
        if (r.mark) {
            const QImage i = loadKeyed(data + QString("spec%1.bmp").arg(r.mark));
            drawIcon(p, i, r.x - i.width() - 5, r.y - i.height() - 7);
        }
    }
    // The frame goes around room 3 at (315, 215). It starts 27 pixels from the centre, 2 pixels
    // outside the room's 50-pixel square.
    p.drawImage(315 - 27, 215 - 27, loadKeyed(data + "roomselect.bmp"));

    for (const Room &r : rooms) {
        // The size depends on the full length, before the cut to ten characters: "105" gets 11
        // pixels, "2-й зал" with its seven characters gets 9.
        const int len = r.number.size();
        QFont f = paintkit::serifFont(len >= 6 ? 9 : 11);
        p.setFont(f);
        const QString text = r.number.left(10);
        const QFontMetrics fm(f);
        const int w = fm.horizontalAdvance(text), h = fm.height();
        p.setPen(Qt::black);
        p.drawText(QRect(r.x - w / 2, r.y - h / 2, w, h), Qt::AlignLeft | Qt::AlignTop, text);
    }

    // Toolbar strip with its glyphs.
    p.fillRect(0, 0, 700, 33, Window);
    p.setPen(QColor(160, 160, 160));
    p.drawLine(0, 32, 700, 32);
    const QVector<QPair<int, QString>> buttons = {
        {4, "new"},     {33, "open"},         {62, "save"},        {91, "wholemap"}, {120, "centre"}, {150, "hand"},
        {180, "erase"}, {236, "autonumber"},  {264, "compass_button"}, {431, "archive"}};
    for (const auto &b : buttons) {
        const QImage g = loadPng(res + b.second + ".png");
        // Centres the glyph in a 23 × 22 button: a 16 × 16 glyph at button x = 4 lands on (7, 7).
        p.drawImage(b.first + (23 - g.width()) / 2, 4 + (22 - g.height()) / 2, g);
    }
    for (int m = 0; m < 4; ++m) {
        const QImage g = loadKeyed(data + QString("ing_%1.bmp").arg(m));
        p.drawImage(293 + m * 26 + 3, 7, g);
    }

    // Legend panel and the compass above its right end.
    const int legendTop = 430;
    p.fillRect(0, legendTop, 700, 70, Window);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(4, legendTop + 4, 690, 62);
    const char *legend[] = {"relax", "vost", "luck", "vozb", "vnim", "exit"};
    const char *captions[] = {"Релаксация", "Выздоровление", "Удача", "Возбуждение", "Внимание", "Выход"};
    p.setFont(paintkit::serifFont(13));
    for (int i = 0; i < 6; ++i) {
        const QImage g = loadPng(res + "legend_" + legend[i] + ".png");
        const int x = 16 + i * 112;
        // The 16-pixel legend icon is stretched to 25 pixels here, while the caption's y below is
        // its text baseline.
        p.drawImage(QRect(x, legendTop + 22, 25, 25), g);
        p.setPen(Qt::black);
        p.drawText(x + 28, legendTop + 40, captions[i]);
    }
    const QImage compass = loadPng(res + "compass.png");
    p.drawImage(700 - compass.width() - 5, legendTop - compass.height() - 5, compass);
    const QImage rose = loadPng(res + "compass_rose.png");
    // A darker grey patch lies under the rose, which has a transparent background, to show how its
    // labels read there.
    p.fillRect(560, 60, 80, 80, QColor(212, 208, 200));
    p.drawImage(QRect(567, 70, 65, 60), rose);
    p.end();
    return img;
}

QImage zoomSheet(const QString &data, const QString &res)
{
    const QStringList bmps = {"room_known", "room_unknown", "room_loaded", "n1",     "n2",         "n3",
                              "n4",         "roomselect",   "relax",       "vost",   "luck",       "vozb",
                              "vnim",       "weakgolem",    "stronggolem", "bggolem", "exit",      "spec1",
                              "spec2",      "spec3",        "spec4",       "ingrs_good", "ingrs_bad", "ing_0",
                              "ing_1",      "ing_2",        "ing_3"};
    const QStringList pngs = {"new",          "open",        "save",         "centre",       "hand",
                              "erase",        "autonumber",  "archive",      "compass_button", "legend_relax",
                              "legend_vost",  "legend_luck", "legend_vozb",  "legend_vnim",  "legend_exit",
                              "mark1",        "mark2",       "mark3",        "mark4",        "compass",
                              "compass_rose"};
    // A cell is 64 × 4 / 2 + 8 = 136 pixels, enough for a 64-pixel picture at double size plus a
    // margin of 4 on each side.
    const int zoom = 4, cell = 64 * zoom / 2 + 8;
    const int columns = 8;
    const int count = bmps.size() + pngs.size();
    // The row count is rounded up: 27 bitmaps and 21 PNGs make 48 pictures, and (48 + 7) / 8 gives
    // 6 rows.
    QImage img(columns * cell, ((count + columns - 1) / columns) * cell, QImage::Format_ARGB32);
    img.fill(QColor(200, 200, 200));
    QPainter p(&img);
    int i = 0;
    auto place = [&](const QImage &pic) {
        const int cx = (i % columns) * cell, cy = (i / columns) * cell;
        // Wide pictures are only doubled so that they fit: the 63-pixel compass becomes 126
        // pixels, whereas four times would be 252.
        const int z = pic.width() > 40 ? 2 : zoom;
        p.fillRect(cx + 2, cy + 2, cell - 4, cell - 4, Window);
        p.drawImage(QRect(cx + 4, cy + 4, pic.width() * z, pic.height() * z), pic);
        ++i;
    };
    for (const QString &b : bmps)
        place(loadKeyed(data + b + ".bmp"));
    for (const QString &n : pngs)
        place(loadPng(res + n + ".png"));
    p.end();
    return img;
}

} // namespace

void write(const QString &dataDir, const QString &resourceDir, const QString &pngPath)
{
    // The sheets join folder and file name by plain concatenation, so the slash has to be there.
    const QString data = dataDir.endsWith('/') ? dataDir : dataDir + '/';
    const QString res = resourceDir.endsWith('/') ? resourceDir : resourceDir + '/';
    if (!mapSheet(data, res).save(pngPath, "PNG"))
        throw std::runtime_error("cannot write " + pngPath.toStdString());
    QString zoomPath = pngPath;
    // "a.png" becomes "a_zoom.png"; a path without that exact lower-case ending gets the suffix at
    // its end. The format is passed to save explicitly, so it does not depend on the extension.
    zoomPath.insert(zoomPath.endsWith(".png") ? zoomPath.size() - 4 : zoomPath.size(), "_zoom");
    if (!zoomSheet(data, res).save(zoomPath, "PNG"))
        throw std::runtime_error("cannot write " + zoomPath.toStdString());
}

} // namespace preview
