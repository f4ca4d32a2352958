#include "views/studio/SymbolButton.h"

#include "views/shared/SymbolIcon.h"
#include "views/shared/SystemFont.h"

#include <QEvent>

namespace tavrin {

SymbolButton::SymbolButton(const QString& symbol, SystemColor color, double points, QWidget* parent)
    : QToolButton(parent), symbol_(symbol), color_(color) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFocusPolicy(Qt::TabFocus);
    const int side = symbolPixelSize(points);
    setIconSize(QSize(side, side));
    applyIcon();
}

void SymbolButton::setSymbol(const QString& symbol) {
    if (symbol == symbol_)
        return;
    symbol_ = symbol;
    applyIcon();
}

void SymbolButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyIcon();
}

void SymbolButton::applyIcon() {
    setIcon(symbolIcon(symbol_, systemColor(color_, palette())));
}

} // namespace tavrin
