#pragma once

#include "mapitemtag.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsItem>
#include <QString>

#include <optional>

// A room's number, centred on the item's place. Its text is laid out only
// when it is painted or a point is tested against it: a window shows a
// few dozen labels of a map at a time, and laying text out was half the
// work of making a label. Until then its box is a generous guess that
// holds the text, which is all that a tile's box and the first sifting of
// a click need. Text of other characters than the usual letters, digits
// and signs is laid out at once, and boxed exactly.
class MapTextItem : public QGraphicsItem, public MapItemTag
{
public:
    enum { Type = TextItemType };
    int type() const override { return Type; }

    const QString &text() const { return mText; }
    void setText(const QString &text);
    const QFont &font() const { return mFont; }
    void setFont(const QFont &font);
    const QBrush &brush() const { return mBrush; }
    void setBrush(const QBrush &brush);

    // Where the text lies in the item's coordinates: its size as laid out,
    // its corner half of that (in whole pixels) above and left of the
    // item's place. Empty for an empty text.
    QRectF textRect() const;
    // The box a label of this text and font is given before its text is
    // laid out, around its place; none for text that is laid out at once.
    static std::optional<QRectF> GuessBox(const QString &text, const QFont &font);

    QRectF boundingRect() const override { return mGuess; }
    QPainterPath shape() const override;
    bool contains(const QPointF &point) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void changed();
    void remember(const QSizeF &size) const;

    QString mText;
    QFont mFont;
    QBrush mBrush;
    QRectF mGuess;
    mutable QSizeF mSize; // as laid out, once mLaidOut
    mutable bool mLaidOut = false;
};
