#include "views/shared/ActivitySpinner.h"

#include "views/shared/Opacity.h"

#include <QPainter>

#include <cmath>

namespace tavrin {

namespace {
constexpr int kSpokes = 8;
constexpr int kStepMs = 90;
constexpr double kInnerRadius = 0.45; // of the outer radius
constexpr double kSpokeWidth = 0.17;  // of the side
} // namespace

ActivitySpinner::ActivitySpinner(SystemColor color, int side, QWidget* parent)
    : QWidget(parent), color_(color) {
    setFixedSize(side, side);
    timer_.setInterval(kStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % kSpokes;
        update();
    });
}

void ActivitySpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start();
}

void ActivitySpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void ActivitySpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    const double outer = side / 2 - side * kSpokeWidth / 2;
    const QColor colour = systemColor(color_, palette());
    painter.translate(width() / 2.0, height() / 2.0);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The spoke at the current step is the strongest; those behind it fade out.
        const int age = (step_ - spoke + kSpokes) % kSpokes;
        const double opacity = 1.0 - (1.0 - Opacity::faintestSpoke) * age / (kSpokes - 1);
        painter.setPen(
            QPen(withOpacity(colour, opacity), side * kSpokeWidth, Qt::SolidLine, Qt::RoundCap));
        const double angle = 2 * M_PI * spoke / kSpokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(direction * outer * kInnerRadius, direction * outer);
    }
}

} // namespace tavrin
