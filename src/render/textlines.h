#pragma once

#include <QSizeF>

class QTextLayout;

// Lays the text of `layout` out one line under the other, a line per line
// break, as the map's number labels stand; returns the width of the widest
// line and the height of all.
QSizeF LayOutLines(QTextLayout &layout);
