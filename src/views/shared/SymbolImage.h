#pragma once

#include "views/shared/SystemColor.h"

#include <QString>
#include <QWidget>

namespace tavrin {

// A symbol drawn at the size it takes beside text of a given point size, in one of the named
// colours (followed through palette changes) at an opacity. Callers may widen its frame; the
// symbol stays centred in it.
class SymbolImage : public QWidget {
    Q_OBJECT
public:
    SymbolImage(const QString& symbol, double points, SystemColor color, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setColor(SystemColor color);
    void setOpacity(double opacity);

    const QString& symbol() const { return symbol_; }
    SystemColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    SystemColor color_;
    double points_;
    double opacity_ = 1;
};

} // namespace tavrin
