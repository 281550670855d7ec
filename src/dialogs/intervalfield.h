#pragma once

#include <QAbstractSpinBox>

// A spin field whose text is kept exactly as typed or set: the text need not
// be a number. Typing is limited to maxLength() characters (text set by the
// program is kept whole). The arrows step the number by 1 within
// [minimum, maximum]; a text that is not a number steps from the minimum.
// On losing the focus, a number outside the range is brought to the nearer
// end; a text that is not a number is left untouched.
//
// The text part is kept wide enough for maxLength digits, taking the room
// from the arrows (which stay usable) when the field is narrow.
class IntervalField : public QAbstractSpinBox
{
    Q_OBJECT
public:
    IntervalField(int minimum, int maximum, int maxLength, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

    // Width in pixels the text part needs to show maxLength digits whole.
    int TextWidthNeeded() const;

    QValidator::State validate(QString &input, int &pos) const override;
    void stepBy(int steps) override;

signals:
    void textChanged(const QString &text);

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int mMinimum;
    int mMaximum;
    int mMaxLength;
};
