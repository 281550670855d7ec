#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where a window's frame goes so that it is centred on the frame `over`:
// `client` is the window's client size and `frame` the width of its frame
// on each side. Halves are truncated toward zero. Within `screen` (when it
// is not empty) the frame is then moved back onto the screen, its top-left
// corner first where it is larger than the screen.
QPoint CentredFramePosition(const QRect &over, const QSize &client, const QMargins &frame,
                            const QRect &screen = QRect());

// Places the top-level `window` centred, frame on frame, on the window that
// `onto` belongs to, within that window's screen, the same way every time it
// opens. Until the window system has framed `window` once, its frame is
// taken as wide as that of `onto`'s window, which the same window manager
// frames alike. Call it when `window` is shown, once its size is final.
// Without `onto` nothing is moved.
void CentreOnWindow(QWidget *window, const QWidget *onto);

// Puts the keyboard focus on the first field of `dialog` in its tab order:
// the first text the player can type into, or else the first control that
// takes the focus. A dialog that is opened again would otherwise keep the
// focus on the control used last (often its closing button, which a stray
// Space then presses). Call it when the dialog is shown.
void FocusFirstField(QWidget *dialog);
