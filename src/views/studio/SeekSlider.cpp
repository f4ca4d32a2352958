#include "views/studio/SeekSlider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace tavrin {

SeekSlider::SeekSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setSingleStep(kStepsPerSecond / kFramesPerSecond);
    setPageStep(kStepsPerSecond);
}

int SeekSlider::valueAt(const QPoint& point) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The handle's centre follows the time, so the track it can reach is a handle narrower.
    const int travel = groove.width() - handle.width();
    const int offset = point.x() - groove.x() - handle.width() / 2;
    return QStyle::sliderValueFromPosition(minimum(), maximum(), offset, travel, option.upsideDown);
}

void SeekSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QStyle::SubControl hit = style()->hitTestComplexControl(
            QStyle::CC_Slider, &option, event->position().toPoint(), this);
        // A click beside the handle puts the handle under the pointer; the press then
        // grabs it, so the same press can go on as a drag.
        if (hit != QStyle::SC_SliderHandle)
            setValue(valueAt(event->position().toPoint()));
    }
    QSlider::mousePressEvent(event);
}

} // namespace tavrin
