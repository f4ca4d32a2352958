#include "views/studio/SymbolButton.h"

#include "views/shared/SymbolIcon.h"

#include <QEvent>

namespace tavrin {

SymbolButton::SymbolButton(const QString& symbol, SystemColor color, int side, QWidget* parent)
    : QToolButton(parent), symbol_(symbol), color_(color) {
    setIconSize(QSize(side, side));
    showSymbol();
}

void SymbolButton::setSymbol(const QString& symbol) {
    if (symbol == symbol_)
        return;
    symbol_ = symbol;
    showSymbol();
}

void SymbolButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showSymbol();
}

void SymbolButton::showSymbol() {
    setIcon(symbolIcon(symbol_, systemColor(color_, palette())));
}

} // namespace tavrin
