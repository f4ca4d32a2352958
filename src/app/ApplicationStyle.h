#pragma once

#include <QProxyStyle>

namespace tavrin {

// The application's look: Fusion, with check boxes outlined so that an unchecked box stands
// out from what is behind it (at least 3 : 1) in every palette.
class ApplicationStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The least contrast of a box's outline against the window and the box's own fill.
    static constexpr double kMinimumOutlineContrast = 3.0;

    ApplicationStyle();

    // The outline of a check box in this palette.
    static QColor checkBoxOutline(const QPalette& palette);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace tavrin
