#pragma once

#include <QColor>
#include <QPalette>

namespace tavrin {

// The named colours every screen draws with. The accent follows the palette's highlight;
// primary and secondary are the palette's text colour at full and reduced strength; the
// others are fixed hues, a shade brighter on a dark palette so they read on both.
enum class SystemColor {
    accent,
    primary,
    secondary,
    gray,
    blue,
    green,
    orange,
    purple,
    teal,
    red,
    white,
    black,
};

QColor systemColor(SystemColor color, const QPalette& palette);

// The colour with its alpha multiplied by opacity (0 to 1).
QColor withOpacity(QColor color, double opacity);

bool isDarkPalette(const QPalette& palette);

} // namespace tavrin
