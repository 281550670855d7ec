#pragma once

#include "mapitemtag.h"

#include <QGraphicsPixmapItem>

// A picture of the map: a room, an icon or the selection frame.
class MapPixmapItem : public QGraphicsPixmapItem, public MapItemTag
{
public:
    enum { Type = PixmapItemType };
    int type() const override { return Type; }
};
