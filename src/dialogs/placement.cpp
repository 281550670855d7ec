/*
 * Places a dialog over its owner's window and gives it a starting focus. CentreOnWindow gathers
 * frame widths and the screen, lets CentredFramePosition do the plain geometry, and converts the
 * resulting frame corner back to a client position. FocusFirstField is independent of that and
 * walks the dialog's focus chain.
 */
#include "placement.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

QPoint CentredFramePosition(const QRect &over, const QSize &client, const QMargins &frame,
                            const QRect &screen)
{
    const QSize outer = client.grownBy(frame);
    // Over a window at x 100 and 800 wide, a client of 300 with 8-pixel sides is 316 wide outside
    // and goes to 100 + 242 = 342.
    QPoint at(over.x() + (over.width() - outer.width()) / 2,
              over.y() + (over.height() - outer.height()) / 2);
    if (!screen.isEmpty()) {
        // The left limit is applied last, so it wins when the window is wider than the screen.
        // QRect::right() is the last pixel inside, hence the + 1.
        at.setX(qMax(screen.left(), qMin(at.x(), screen.right() + 1 - outer.width())));
        at.setY(qMax(screen.top(), qMin(at.y(), screen.bottom() + 1 - outer.height())));
    }
    return at;
}

namespace {

// The window system's word on the frame, which a widget may have cached
// before the window manager framed the window.
QMargins FrameOf(const QWidget *window)
{
    // There is no handle until the native window exists; the widget's own geometry serves then.
    if (const QWindow *handle = window->windowHandle())
        return handle->frameMargins();
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

} // namespace

void CentreOnWindow(QWidget *window, const QWidget *onto)
{
    if (!onto)
        return;
    const QWidget *main = onto->window();
    QMargins frame = FrameOf(window);
    // An all-zero frame is taken to mean that the window is not framed yet.
    if (frame.isNull())
        frame = FrameOf(main);
    const QScreen *screen = main->screen();
    const QRect mainFrame = main->geometry().marginsAdded(FrameOf(main));
    const QPoint at = CentredFramePosition(mainFrame, window->size(), frame,
                                           screen ? screen->availableGeometry() : QRect());
    // The client area is placed, so that where its frame goes does not
    // depend on whether the window system has told the frame's size yet.
    window->setGeometry(QRect(at + QPoint(frame.left(), frame.top()), window->size()));
}

namespace {

// Visibility is asked relative to the dialog, so fields on a hidden tab page are passed over even
// if the dialog itself is not on screen yet.
bool TakesTabFocus(const QWidget *w, const QWidget *dialog)
{
    return w != dialog && !w->isWindow() && dialog->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(dialog)
        && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool IsTextField(const QWidget *w)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return !rich->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(w) != nullptr;
}

} // namespace

void FocusFirstField(QWidget *dialog)
{
    QWidget *first = nullptr;
    // The focus chain is a ring, so coming back to the dialog ends the walk.
    for (QWidget *w = dialog->nextInFocusChain(); w && w != dialog; w = w->nextInFocusChain()) {
        if (!TakesTabFocus(w, dialog))
            continue;
        if (IsTextField(w)) {
            first = w;
            break;
        }
        // The first other control is only remembered, as a text field may still follow.
        if (!first)
            first = w;
    }
    if (first)
        first->setFocus(Qt::TabFocusReason);
}
