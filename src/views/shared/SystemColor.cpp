#include "views/shared/SystemColor.h"

#include "views/shared/Opacity.h"

namespace tavrin {

namespace {

constexpr int kDarkWindowLightness = 128;

struct Hue {
    QColor light;
    QColor dark;
};

Hue fixedHue(SystemColor color) {
    switch (color) {
    case SystemColor::gray:
        return {QColor(142, 142, 147), QColor(152, 152, 157)};
    case SystemColor::blue:
        return {QColor(0, 122, 255), QColor(10, 132, 255)};
    case SystemColor::green:
        return {QColor(40, 180, 65), QColor(50, 215, 75)};
    case SystemColor::orange:
        return {QColor(245, 140, 0), QColor(255, 159, 10)};
    case SystemColor::purple:
        return {QColor(175, 82, 222), QColor(191, 90, 242)};
    case SystemColor::teal:
        return {QColor(48, 168, 190), QColor(90, 200, 225)};
    case SystemColor::red:
        return {QColor(235, 59, 48), QColor(255, 69, 58)};
    default:
        return {Qt::black, Qt::white};
    }
}

} // namespace

bool isDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < kDarkWindowLightness;
}

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

QColor systemColor(SystemColor color, const QPalette& palette) {
    switch (color) {
    case SystemColor::accent:
        return palette.color(QPalette::Highlight);
    case SystemColor::primary:
        return palette.color(QPalette::WindowText);
    case SystemColor::secondary:
        return withOpacity(palette.color(QPalette::WindowText), Opacity::secondaryText);
    case SystemColor::white:
        return Qt::white;
    case SystemColor::black:
        return Qt::black;
    default: {
        const Hue hue = fixedHue(color);
        return isDarkPalette(palette) ? hue.dark : hue.light;
    }
    }
}

} // namespace tavrin
