#pragma once

#include <QString>

// The program's icon for desktop menus: four rooms of a labyrinth map joined
// by corridors, the exit marked, on a parchment tile. One drawing, written
// both as velmar.svg and as velmar-<size>.png for the hicolor sizes.
namespace iconart {
void writeAll(const QString &dir);
}
