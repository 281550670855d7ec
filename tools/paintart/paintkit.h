#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

// Small helpers shared by all the artwork painters.
namespace paintkit {

// The colour that the program leaves out when it draws a picture transparent:
// every transparent bitmap carries it at its bottom-left pixel.
inline const QColor KeyColour(255, 0, 255);

// The colour that half-covered edge pixels of an icon are blended with before
// they become opaque. Icons sit on room pictures, so it is the explored room's
// floor colour.
inline const QColor IconMatte(244, 232, 204);

// A fully transparent ARGB canvas.
QImage canvas(int width, int height);

// Turns a painted ARGB canvas into an opaque key-coloured picture: pixels that
// are less than half covered become the key colour, the rest are blended over
// the matte. No pixel near the key colour is left behind.
QImage keyed(const QImage &argb, const QColor &matte = IconMatte);

// Writes a 24-bit Windows bitmap; throws std::runtime_error on failure.
void saveBmp(const QImage &image, const QString &path);
// Writes a PNG with its alpha channel; throws std::runtime_error on failure.
void savePng(const QImage &image, const QString &path);

// A font with Cyrillic letters, sized in pixels so that the result does not
// depend on the image's resolution.
QFont sansFont(int pixelSize, bool bold = false);
QFont serifFont(int pixelSize, bool bold = false);

} // namespace paintkit
