#include "views/shared/KeyboardNavigation.h"

#include "views/shared/FocusOrder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRadioButton>

namespace tavrin {

namespace {

bool isPlainReturn(const QKeyEvent& key) {
    const bool plain = key.modifiers() == Qt::NoModifier || key.modifiers() == Qt::KeypadModifier;
    return plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

// A click lands on what is under the pointer, already in view. The focus that comes back when
// a window or a popup closes goes where it was, and the user may have scrolled away on purpose.
bool revealsOn(Qt::FocusReason reason) {
    return reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::ActiveWindowFocusReason;
}

// Check boxes and radio buttons keep to their space bar.
bool pressesOnReturn(const QAbstractButton& button) {
    return !qobject_cast<const QCheckBox*>(&button) && !qobject_cast<const QRadioButton*>(&button);
}

// A Return that nothing in `window` took; true when it pressed the focused button.
bool pressFocusedButton(QWidget& window, QKeyEvent& key) {
    if (!isPlainReturn(key) || qobject_cast<QDialog*>(&window))
        return false;
    auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    if (!button || button->window() != &window || !button->isEnabled() || !pressesOnReturn(*button))
        return false;
    if (!key.isAutoRepeat())
        button->animateClick();
    key.accept();
    return true;
}

} // namespace

KeyboardNavigation::KeyboardNavigation(QObject* parent) : QObject(parent) {}

bool KeyboardNavigation::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    if (type == QEvent::FocusIn) {
        if (revealsOn(static_cast<QFocusEvent*>(event)->reason()))
            revealInColumns(*widget);
        return false;
    }
    // A key the focused control leaves alone goes on to its parents and ends at its window.
    if (!widget->isWindow())
        return false;
    return pressFocusedButton(*widget, *static_cast<QKeyEvent*>(event));
}

} // namespace tavrin
