#include "intervalfield.h"

#include "model/platforminteger.h"

#include <QLineEdit>

IntervalField::IntervalField(int minimum, int maximum, int maxLength, QWidget *parent)
    : QAbstractSpinBox(parent), mMinimum(minimum), mMaximum(maximum), mMaxLength(maxLength)
{
    setKeyboardTracking(true);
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
