#pragma once

#include <QCursor>
#include <QString>

// A cursor file's picture with its hotspot. Qt reads the picture of a .cur
// file but not its hotspot, which the file's directory entry holds (bytes
// 10 to 13, little-endian). `*ok` is false, and the cursor the default, when
// the file cannot be read as a cursor or an icon.
QCursor ReadCursor(const QString &path, bool *ok);
