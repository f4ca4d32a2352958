#include "app/Appearance.h"

#include <QApplication>
#include <QStyle>

namespace tavrin {

namespace {

const QColor kDarkAccent(10, 132, 255);
const QColor kLightAccent(0, 122, 255);

QPalette darkPalette() {
    const QColor window(40, 40, 42);
    const QColor text(236, 236, 236);
    const QColor disabledText(128, 128, 130);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(30, 30, 31));
    palette.setColor(QPalette::AlternateBase, QColor(46, 46, 48));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(62, 62, 64));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(78, 78, 80));
    palette.setColor(QPalette::Midlight, QColor(64, 64, 66));
    palette.setColor(QPalette::Mid, QColor(48, 48, 50));
    palette.setColor(QPalette::Dark, QColor(24, 24, 25));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, kDarkAccent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(64, 156, 255));
    palette.setColor(QPalette::LinkVisited, QColor(160, 120, 255));
    palette.setColor(QPalette::ToolTipBase, QColor(54, 54, 56));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(236, 236, 236, 110));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(70, 70, 72));
    return palette;
}

QPalette lightPalette() {
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, kLightAccent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

} // namespace

std::optional<QPalette> appearancePalette(Preferences::Appearance appearance) {
    switch (appearance) {
    case Preferences::Appearance::light:
        return lightPalette();
    case Preferences::Appearance::system:
        return std::nullopt;
    case Preferences::Appearance::dark:
        break;
    }
    return darkPalette();
}

void applyAppearance(Preferences::Appearance appearance) {
    // A palette that sets no colour gives the application back the desktop's palette, and
    // Qt then follows the desktop's changes again.
    QApplication::setPalette(appearancePalette(appearance).value_or(QPalette()));
}

} // namespace tavrin
