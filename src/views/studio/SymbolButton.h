#pragma once

#include "views/shared/SystemColor.h"

#include <QString>
#include <QToolButton>

namespace tavrin {

// A button that shows only a symbol, in one of the named colours; the symbol is drawn again
// when the palette changes, so it follows a switch between dark and light.
class SymbolButton : public QToolButton {
    Q_OBJECT
public:
    SymbolButton(const QString& symbol, SystemColor color, int side, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    const QString& symbol() const { return symbol_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void showSymbol();

    QString symbol_;
    SystemColor color_;
};

} // namespace tavrin
