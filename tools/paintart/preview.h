#pragma once

#include <QString>

// A look at the artwork as the program will show it: a small map on the
// window background built from the files just written (key colour left out),
// the toolbar glyphs, the legend and the compass; and a magnified sheet of
// every picture beside it (same name with "_zoom").
namespace preview {

void write(const QString &dataDir, const QString &resourceDir, const QString &pngPath);

} // namespace preview
