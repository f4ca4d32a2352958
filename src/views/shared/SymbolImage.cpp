/*
 * A widget that stores a symbol, a named colour and an opacity, and hands them to paintSymbol at
 * each repaint; the setters only store a value and schedule that repaint.
 */
#include "views/shared/SymbolImage.h"

#include "views/shared/SymbolIcon.h"
#include "views/shared/SystemFont.h"

#include <QPainter>

namespace tavrin {

SymbolImage::SymbolImage(const QString& symbol, double points, SystemColor color, QWidget* parent)
    : QWidget(parent), symbol_(symbol), color_(color), points_(points) {
    const int side = symbolPixelSize(points);
    setMinimumSize(side, side);
    // Fixed policies stop a layout from stretching the widget beyond the symbol's size.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(side, side);
}

void SymbolImage::setSymbol(const QString& symbol) {
    symbol_ = symbol;
    update();
}

void SymbolImage::setColor(SystemColor color) {
    color_ = color;
    update();
}

void SymbolImage::setOpacity(double opacity) {
    opacity_ = opacity;
    update();
}

void SymbolImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour is resolved here, not stored, so the current palette counts.
    paintSymbol(painter, rect(), symbol_, withOpacity(systemColor(color_, palette()), opacity_),
                points_, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace tavrin
