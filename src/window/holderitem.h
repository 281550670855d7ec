#pragma once

#include <QGraphicsItem>

// An item that only holds others and paints nothing: the root of every map
// item (deleting it deletes the whole map at once) and the frame's holder.
class HolderItem : public QGraphicsItem
{
public:
    HolderItem() { setFlag(QGraphicsItem::ItemHasNoContents); }
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
};
