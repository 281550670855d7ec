/*
 * Breaks a text layout into lines and stacks them from the top; the size is the widest natural
 * width by the sum of the heights.
 */
#include "textlines.h"

#include <QTextLayout>

QSizeF LayOutLines(QTextLayout &layout)
{
    layout.setCacheEnabled(true);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    qreal width = 0;
    qreal height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        width = qMax(width, line.naturalTextWidth());
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    return {width, height};
}
