#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

class QPainter;

namespace tavrin {

// The icon of a named symbol ("folder", "checkmark.circle.fill") in one colour, at any size:
// the desktop icon theme's matching icon recoloured when the theme has one that draws, else
// the symbol's own simple drawing (SymbolGlyph). Disabled icons are drawn faded.
QIcon symbolIcon(const QString& symbol, const QColor& color);

// Draws the symbol at the size it takes beside text of that point size, centred in area.
void paintSymbol(QPainter& painter, const QRect& area, const QString& symbol, const QColor& color,
                 double points, QIcon::Mode mode = QIcon::Normal);

// The icon theme names that stand for a symbol, best first; empty when none does.
QStringList symbolThemeNames(const QString& symbol);

} // namespace tavrin
