#pragma once

#include <QFont>

// The one typeface of the program's windows, the map's labels and its
// pictures: "Times New Roman" (on systems without it, a serif with the same
// metrics and Cyrillic letters stands in), `pixelSize` pixels high.
inline QFont ProgramFont(int pixelSize)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(pixelSize);
    return font;
}
