#include "views/shared/ProminentButton.h"

#include "views/shared/CornerRadius.h"
#include "views/shared/Opacity.h"
#include "views/shared/SymbolIcon.h"
#include "views/shared/SystemColor.h"
#include "views/shared/SystemFont.h"
#include "views/shared/TypeScale.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace tavrin {

namespace {
// The text's width rounded up: eliding measures it exactly, so a width rounded down would
// cut the last letters off a text that fits.
int textAdvance(const QFont& font, const QString& text) {
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

constexpr int kHorizontalPadding = 12;
constexpr int kVerticalPadding = 5;
constexpr int kSymbolSpacing = 6;
} // namespace

ProminentButton::ProminentButton(const QString& text, QWidget* parent)
    : ProminentButton(QString(), text, parent) {}

ProminentButton::ProminentButton(const QString& symbol, const QString& text, QWidget* parent)
    : QPushButton(text, parent), symbol_(symbol) {
    setFont(systemFont(TypeScale::control, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize ProminentButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int symbolWidth =
        symbol_.isEmpty() ? 0 : symbolPixelSize(TypeScale::control) + kSymbolSpacing;
    return QSize(kHorizontalPadding + symbolWidth + textAdvance(font(), text()) +
                     kHorizontalPadding,
                 kVerticalPadding + metrics.height() + kVerticalPadding);
}

void ProminentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(Opacity::disabled);
    else if (isDown())
        painter.setOpacity(Opacity::pressedProminent);

    const QColor accent = systemColor(SystemColor::accent, palette());
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), CornerRadius::button, CornerRadius::button);
    painter.fillPath(shape, accent);
    if (hasFocus()) {
        painter.setPen(QPen(withOpacity(Qt::white, Opacity::focusRingOnAccent), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), CornerRadius::button - 2,
                                CornerRadius::button - 2);
    }

    // Symbol and text are centred together in the button.
    const QFontMetrics metrics(font());
    const int symbolSide = symbol_.isEmpty() ? 0 : symbolPixelSize(TypeScale::control);
    const int symbolWidth = symbol_.isEmpty() ? 0 : symbolSide + kSymbolSpacing;
    const int textWidth =
        std::min(textAdvance(font(), text()), width() - 2 * kHorizontalPadding - symbolWidth);
    int left = (width() - symbolWidth - textWidth) / 2;
    if (!symbol_.isEmpty()) {
        paintSymbol(painter, QRect(left, 0, symbolSide, height()), symbol_, Qt::white,
                    TypeScale::control);
        left += symbolWidth;
    }
    painter.setFont(font());
    painter.setPen(Qt::white);
    painter.drawText(QRect(left, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text(), Qt::ElideRight, textWidth));
}

} // namespace tavrin
