#include "views/studio/ProminentButton.h"

#include "views/shared/SystemColor.h"

#include <QPushButton>

namespace tavrin {

namespace {
constexpr int kCornerRadius = 5;
constexpr int kVerticalPadding = 4;
constexpr int kHorizontalPadding = 12;
constexpr int kPressedDarker = 120;
constexpr double kDisabledFaceOpacity = 0.12;

QString css(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}
} // namespace

void makeProminent(QPushButton& button) {
    // The style's own button face lightens the accent until white text barely reads on it,
    // so the face is drawn plain.
    const QPalette palette = button.palette();
    const QColor accent = systemColor(SystemColor::accent, palette);
    const QColor disabledText = palette.color(QPalette::Disabled, QPalette::ButtonText);
    const QColor disabledFace =
        withOpacity(systemColor(SystemColor::primary, palette), kDisabledFaceOpacity);
    button.setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                       " border-radius: %2px; padding: %3px %4px; }"
                       "QPushButton:pressed { background-color: %5; }"
                       "QPushButton:disabled { background-color: %6; color: %7; }")
            .arg(css(accent))
            .arg(kCornerRadius)
            .arg(kVerticalPadding)
            .arg(kHorizontalPadding)
            .arg(css(accent.darker(kPressedDarker)), css(disabledFace), css(disabledText)));
}

} // namespace tavrin
