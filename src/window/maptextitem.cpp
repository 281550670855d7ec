#include "maptextitem.h"

#include "render/textlines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <array>

namespace {

// QFontMetricsF(font).height(), remembered for the last few fonts asked
// about: the labels of a map share three fonts. The copies are kept on the
// heap and never freed, as a static font would be destroyed after the
// application it belongs to.
qreal LineHeight(const QFont &font)
{
    struct Known
    {
        QFont *font = nullptr;
        qreal height = 0;
    };
    static std::array<Known, 4> known;
    static size_t next = 0;
    for (const Known &k : known)
        if (k.font && k.font->isCopyOf(font))
            return k.height;
    Known &k = known[next];
    next = (next + 1) % known.size();
    delete k.font;
    k.font = new QFont(font);
    k.height = QFontMetricsF(font).height();
    return k.height;
}

QString WithLineBreaks(const QString &text)
{
    QString lines = text;
    lines.replace(u'\n', QChar::LineSeparator);
    return lines;
}

} // namespace

void MapTextItem::setText(const QString &text)
{
    if (text == mText)
        return;
    mText = text;
    changed();
}

void MapTextItem::setFont(const QFont &font)
{
    if (font == mFont)
        return;
    mFont = font;
    changed();
}

void MapTextItem::setBrush(const QBrush &brush)
{
    if (brush == mBrush)
        return;
    mBrush = brush;
    update();
}

std::optional<QRectF> MapTextItem::GuessBox(const QString &text, const QFont &font)
{
    if (text.isEmpty())
        return QRectF();
    // Letters, digits and signs of the Latin, Greek and Cyrillic scripts
    // are narrower than two lines are high, and no fallback font for them
    // has lines twice as high. Anything else (a tab, a control character,
    // a wide ligature) has no guess: it is laid out and boxed exactly.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u != u'\n' && (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0x4FF))
            return std::nullopt;
    }
    const qreal line = LineHeight(font);
    const qreal width = 2 * line * qreal(text.size()) + 2;
    const qreal height = 2 * line * qreal(1 + text.count(u'\n')) + 2;
    return QRectF(-width / 2, -height / 2, width, height);
}

void MapTextItem::changed()
{
    prepareGeometryChange();
    mLaidOut = false;
    const std::optional<QRectF> guess = GuessBox(mText, mFont);
    mGuess = guess ? *guess : textRect();
}

void MapTextItem::remember(const QSizeF &size) const
{
    mSize = size;
    mLaidOut = true;
}

QRectF MapTextItem::textRect() const
{
    if (mText.isEmpty())
        return QRectF();
    if (!mLaidOut) {
        QTextLayout layout(WithLineBreaks(mText), mFont);
        remember(LayOutLines(layout));
    }
    return QRectF(-qreal(int(mSize.width()) / 2), -qreal(int(mSize.height()) / 2), mSize.width(),
                  mSize.height());
}

QPainterPath MapTextItem::shape() const
{
    QPainterPath path;
    path.addRect(textRect());
    return path;
}

bool MapTextItem::contains(const QPointF &point) const
{
    return textRect().contains(point);
}

void MapTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (mText.isEmpty())
        return;
    QTextLayout layout(WithLineBreaks(mText), mFont);
    remember(LayOutLines(layout));
    painter->setFont(mFont);
    QPen pen;
    pen.setBrush(mBrush);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    layout.draw(painter, textRect().topLeft());
}
