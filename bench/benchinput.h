#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

// Sends a mouse event to a widget as the window system would: a press holds
// its button, a release and a move hold none.
inline void Send(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButton button)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}
