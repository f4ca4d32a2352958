#include "views/shared/WindowPlacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace tavrin {

QRect fittedFrame(const QRect& frame, const QSize& minimum, const QRect& available) {
    if (available.contains(frame))
        return frame;
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()).expandedTo(minimum));
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    return fitted;
}

void fitIntoScreen(QWidget& window) {
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QRect frame = window.frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window.screen();
    if (!screen)
        return;
    // The frame (title bar and borders, once the desktop has told them) fits with the window.
    const QRect inside = window.geometry();
    const QMargins border(inside.left() - frame.left(), inside.top() - frame.top(),
                          frame.right() - inside.right(), frame.bottom() - inside.bottom());
    const QSize minimum = window.minimumSize().grownBy(border);
    const QRect fitted = fittedFrame(frame, minimum, screen->availableGeometry());
    if (fitted != frame)
        window.setGeometry(fitted.marginsRemoved(border));
}

} // namespace tavrin
