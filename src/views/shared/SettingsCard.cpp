#include "views/shared/SettingsCard.h"

#include "views/shared/CornerRadius.h"
#include "views/shared/Opacity.h"
#include "views/shared/Spacing.h"
#include "views/shared/SystemColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrin {

SettingsCard::SettingsCard(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(Spacing::loose, Spacing::loose, Spacing::loose, Spacing::loose);
    layout_->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SettingsCard::addWidget(QWidget* content) {
    layout_->addWidget(content);
}

void SettingsCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is a 1-pixel line, so it runs through the middle of the edge pixels.
    const QRectF outline = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, CornerRadius::card, CornerRadius::card);
    painter.fillPath(shape, withOpacity(palette().color(QPalette::Base), Opacity::cardFill));
    painter.setPen(
        QPen(withOpacity(systemColor(SystemColor::primary, palette()), Opacity::cardOutline), 1));
    painter.drawPath(shape);
}

} // namespace tavrin
