/*
 * A fixed-size square widget that paints a rounded background in a tint of its colour, then the
 * symbol over it in the full colour.
 */
#include "views/shared/SymbolTile.h"

#include "views/shared/CornerRadius.h"
#include "views/shared/Opacity.h"
#include "views/shared/SymbolIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {
constexpr int kSide = 28;
constexpr double kSymbolPoints = 15;
} // namespace

SymbolTile::SymbolTile(const QString& symbol, SystemColor color, QWidget* parent)
    : QWidget(parent), symbol_(symbol), color_(color) {
    setFixedSize(kSide, kSide);
}

void SymbolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolved once per paint, so background and symbol share one base colour from the current
    // palette.
    const QColor color = systemColor(color_, palette());
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), CornerRadius::symbolTile, CornerRadius::symbolTile);
    painter.fillPath(tile, withOpacity(color, Opacity::tint));
    paintSymbol(painter, rect(), symbol_, color, kSymbolPoints);
}

} // namespace tavrin
