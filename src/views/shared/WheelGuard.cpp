#include "views/shared/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>

namespace tavrin {

namespace {

QAbstractScrollArea* enclosingScrollArea(const QWidget& widget) {
    for (QWidget* ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(ancestor))
            return area;
    }
    return nullptr;
}

// Hands the turn to the column's viewport, which scrolls. Sent events stop at their receiver,
// so passing the event on is not enough for a turn that a test or another widget sent.
// Without a column around it, the turn goes on to the control's parents as if unhandled.
void scrollColumn(const QWidget& control, QWheelEvent& wheel) {
    QAbstractScrollArea* area = enclosingScrollArea(control);
    if (!area) {
        wheel.ignore();
        return;
    }
    QWidget* viewport = area->viewport();
    const QPointF position = viewport->mapFromGlobal(wheel.globalPosition());
    QWheelEvent turned(position, wheel.globalPosition(), wheel.pixelDelta(), wheel.angleDelta(),
                       wheel.buttons(), wheel.modifiers(), wheel.phase(), wheel.inverted(),
                       wheel.source(), wheel.pointingDevice());
    QCoreApplication::sendEvent(viewport, &turned);
}

} // namespace

WheelGuard::WheelGuard(QObject* parent) : QObject(parent) {}

bool WheelGuard::guards(const QWidget& widget) {
    // A scroll bar is a slider too, and the wheel is what it is for.
    if (qobject_cast<const QScrollBar*>(&widget))
        return false;
    return qobject_cast<const QComboBox*>(&widget) ||
           qobject_cast<const QAbstractSlider*>(&widget) ||
           qobject_cast<const QAbstractSpinBox*>(&widget);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Wheel && type != QEvent::Polish)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !guards(*widget))
        return false;
    if (type == QEvent::Polish) {
        // The wheel's focus comes before any filter sees the turn, so it is refused here.
        if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (widget->hasFocus())
        return false;
    scrollColumn(*widget, *static_cast<QWheelEvent*>(event));
    return true;
}

} // namespace tavrin
