#pragma once

#include "views/shared/SystemColor.h"

#include <QToolButton>

namespace tavrin {

// A borderless button showing only a symbol in one of the named colours (followed through
// palette changes). Callers give it its help text and accessibility label.
class SymbolButton : public QToolButton {
    Q_OBJECT
public:
    SymbolButton(const QString& symbol, SystemColor color, double points,
                 QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    const QString& symbol() const { return symbol_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyIcon();

    QString symbol_;
    SystemColor color_;
};

} // namespace tavrin
