#include "intervalfield.h"

#include "model/platforminteger.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOptionComplex>

#include <cmath>

namespace {

// The arrows keep at least this width when they give room to the text.
constexpr int NarrowestArrows = 9;

// The application's style, except that an interval field's text part takes
// the width its longest number needs from the arrows beside it, so that a
// narrow field shows every character typed.
class RoomyTextStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl part, const QWidget *widget) const override
    {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        const auto *field = qobject_cast<const IntervalField *>(widget);
        if (control != CC_SpinBox || !field
            || (part != SC_SpinBoxEditField && part != SC_SpinBoxUp && part != SC_SpinBoxDown))
            return rect;
        const QRect text = QProxyStyle::subControlRect(control, option, SC_SpinBoxEditField, widget);
        const QRect arrows = QProxyStyle::subControlRect(control, option, SC_SpinBoxUp, widget);
        const int extra = qBound(0, field->TextWidthNeeded() - text.width(),
                                 qMax(0, arrows.width() - NarrowestArrows));
        if (part == SC_SpinBoxEditField)
            rect.setRight(rect.right() + extra);
        else
            rect.setLeft(rect.left() + extra);
        return rect;
    }
};

} // namespace

IntervalField::IntervalField(int minimum, int maximum, int maxLength, QWidget *parent)
    : QAbstractSpinBox(parent), mMinimum(minimum), mMaximum(maximum), mMaxLength(maxLength)
{
    setKeyboardTracking(true);
    // A style of the widget's own, made after the application's; the widget
    // is its parent and so it goes with the widget.
    auto *style = new RoomyTextStyle(QApplication::style()->name());
    style->setParent(this);
    setStyle(style);
    connect(lineEdit(), &QLineEdit::textChanged, this, &IntervalField::textChanged);
}

QString IntervalField::text() const
{
    return lineEdit()->text();
}

void IntervalField::setText(const QString &text)
{
    lineEdit()->setText(text);
}

int IntervalField::TextWidthNeeded() const
{
    const QFontMetricsF metrics(lineEdit()->font());
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = qMax(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
    // A line edit keeps 2 pixels clear on each side of its text and one
    // more for the cursor behind the last character.
    const QMargins margins = lineEdit()->textMargins();
    return int(std::ceil(widest * mMaxLength)) + 1 + 4 + margins.left() + margins.right();
}

QValidator::State IntervalField::validate(QString &input, int &) const
{
    return input.size() <= mMaxLength ? QValidator::Acceptable : QValidator::Invalid;
}

void IntervalField::stepBy(int steps)
{
    qint32 value = mMinimum;
    if (!ReadPlatformInteger(text(), &value))
        value = mMinimum;
    const qint64 next = qBound(qint64(mMinimum), qint64(value) + steps, qint64(mMaximum));
    setText(QString::number(next));
}

QAbstractSpinBox::StepEnabled IntervalField::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    qint32 value = 0;
    if (!ReadPlatformInteger(text(), &value))
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (value < mMaximum)
        enabled |= StepUpEnabled;
    if (value > mMinimum)
        enabled |= StepDownEnabled;
    return enabled;
}

void IntervalField::focusOutEvent(QFocusEvent *event)
{
    qint32 value = 0;
    if (ReadPlatformInteger(text(), &value) && (value < mMinimum || value > mMaximum))
        setText(QString::number(qBound(mMinimum, int(value), mMaximum)));
    QAbstractSpinBox::focusOutEvent(event);
}
