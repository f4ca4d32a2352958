#include "views/shared/CardDivider.h"

#include "views/shared/Opacity.h"
#include "views/shared/Spacing.h"
#include "views/shared/SystemColor.h"

#include <QPainter>

namespace tavrin {

namespace {
constexpr int kLineWidth = 1;
} // namespace

CardDivider::CardDivider(double inset, QWidget* parent) : QWidget(parent), inset_(inset) {
    setFixedHeight(Spacing::snug + kLineWidth + Spacing::snug);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CardDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor line =
        withOpacity(systemColor(SystemColor::primary, palette()), Opacity::cardDivider);
    const double left = layoutDirection() == Qt::LeftToRight ? inset_ : 0;
    painter.fillRect(QRectF(left, Spacing::snug, width() - inset_, kLineWidth), line);
}

} // namespace tavrin
