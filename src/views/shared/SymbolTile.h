#pragma once

#include "views/shared/SystemColor.h"

#include <QString>
#include <QWidget>

namespace tavrin {

// The square icon tile that leads a settings row: the symbol in its colour over a faint
// rounded square of the same colour.
class SymbolTile : public QWidget {
    Q_OBJECT
public:
    SymbolTile(const QString& symbol, SystemColor color, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    SystemColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    SystemColor color_;
};

} // namespace tavrin
