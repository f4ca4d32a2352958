#include "views/studio/ColorSwatch.h"

#include "media/render/HexColor.h"
#include "views/shared/Opacity.h"
#include "views/shared/SelectableButtonAccessible.h"
#include "views/shared/SystemColor.h"

#include <QPainter>

namespace tavrin {

namespace {
constexpr double kSelectedRingWidth = 2.5;
constexpr double kRingWidth = 1;
} // namespace

ColorSwatch::ColorSwatch(const QString& hex, const QString& colorName, QWidget* parent)
    : QAbstractButton(parent), hex_(hex) {
    // First: naming the swatch announces it, and that makes and keeps its interface.
    SelectableButtonAccessible::install();
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(kDiameter, kDiameter);
    // The colour's name says more to a listener than its hex digits; the tip keeps both.
    setAccessibleName(QStringLiteral("Caption color ") + colorName);
    setToolTip(colorName + QStringLiteral(" (") + hex + QLatin1Char(')'));
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setSelected(bool selected) {
    setChecked(selected);
}

QSize ColorSwatch::sizeHint() const {
    return QSize(kDiameter, kDiameter);
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.setOpacity(Opacity::pressed);
    const QRectF circle = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(hexColor(hex_, 1));
    painter.drawEllipse(circle);

    // The ring is drawn over the fill, centred on the circle's edge.
    const double ringWidth = isSelected() ? kSelectedRingWidth : kRingWidth;
    const QColor ring = isSelected() ? systemColor(SystemColor::accent, palette())
                                     : withOpacity(systemColor(SystemColor::primary, palette()),
                                                   Opacity::swatchRing);
    painter.setPen(QPen(ring, ringWidth));
    painter.setBrush(Qt::NoBrush);
    const double inset = ringWidth / 2;
    painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
}

} // namespace tavrin
